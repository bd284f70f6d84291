#include "WindowTarget.h"

#include <map>
#include <memory>
#include <mutex>

#include <wx/event.h>

namespace {
std::mutex g_targetsMutex;
// Starts at 1 because serial 0 stands for no window.
uint64_t g_nextSerial = 1;

std::map<wxEvtHandler*, uint64_t>& Targets() {
    static std::map<wxEvtHandler*, uint64_t> targets;
    return targets;
}

bool StandsLocked(const WindowTarget& target) {
    auto found = Targets().find(target.handler);
    return found != Targets().end() && found->second == target.serial;
}
}  // namespace

WindowTarget AttachWindowTarget(wxEvtHandler* handler) {
    if (!handler) return WindowTarget();
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    auto inserted = Targets().emplace(handler, g_nextSerial);
    if (inserted.second) ++g_nextSerial;
    return WindowTarget{handler, inserted.first->second};
}

void DetachWindowTarget(wxEvtHandler* handler) {
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    Targets().erase(handler);
}

bool PostToWindowTarget(const WindowTarget& target, wxEvent* event) {
    std::unique_ptr<wxEvent> owned(event);
    if (!target.handler || !owned) return false;
    // The lock is held while queueing so that DetachWindowTarget cannot return (and the
    // window be destroyed) half-way through.
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    if (!StandsLocked(target)) return false;
    target.handler->QueueEvent(owned.release());
    return true;
}

bool CallOnWindowTarget(const WindowTarget& target, std::function<void()> work) {
    if (!target.handler || !work) return false;
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    if (!StandsLocked(target)) return false;
    target.handler->CallAfter(std::move(work));
    return true;
}
