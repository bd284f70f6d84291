#include "ReleaseFetchTarget.h"

#include <map>
#include <mutex>

#include <wx/event.h>

namespace {
std::mutex g_targetsMutex;
uint64_t g_nextSerial = 1;

std::map<wxEvtHandler*, uint64_t>& Targets()
{
    static std::map<wxEvtHandler*, uint64_t> targets;
    return targets;
}
}  // namespace

ReleaseTarget AttachReleaseTarget(wxEvtHandler* handler)
{
    if (!handler)
        return ReleaseTarget();
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    auto inserted = Targets().emplace(handler, g_nextSerial);
    if (inserted.second)
        ++g_nextSerial;
    return ReleaseTarget{handler, inserted.first->second};
}

void DetachReleaseTarget(wxEvtHandler* handler)
{
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    Targets().erase(handler);
}

wxEvent* MakeReleaseEvent(wxEventType type, int id)
{
    static const wxClassInfo* const commandEventClass = wxClassInfo::FindClass("wxCommandEvent");
    if (commandEventClass) {
        if (wxEvent* event = wxDynamicCast(commandEventClass->CreateObject(), wxEvent)) {
            event->SetEventType(type);
            event->SetId(id);
            return event;
        }
    }
    return new wxThreadEvent(type, id);
}

bool PostToReleaseTarget(const ReleaseTarget& target, wxEventType type, int id)
{
    if (!target.handler)
        return false;
    // The lock is held while queueing so that DetachReleaseTarget cannot return (and the
    // window be destroyed) half-way through.
    std::lock_guard<std::mutex> lock(g_targetsMutex);
    auto found = Targets().find(target.handler);
    if (found == Targets().end() || found->second != target.serial)
        return false;
    target.handler->QueueEvent(MakeReleaseEvent(type, id));
    return true;
}
