// An event handler for tests that records what release-list threads post to it, from any
// thread, and lets the test wait for it without an event loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <wx/event.h>

class ReleaseEventRecorder : public wxEvtHandler {
public:
    struct Posted {
        wxEventType type;
        int id;
        wxString className;  // the event object's class, e.g. "wxCommandEvent"
        std::chrono::steady_clock::time_point when;
    };

    void QueueEvent(wxEvent* event) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back({event->GetEventType(), event->GetId(),
                            event->GetClassInfo()->GetClassName(),
                            std::chrono::steady_clock::now()});
        delete event;
        m_changed.notify_all();
    }

    // Waits until `count` events arrived or `limit` passed; returns whether they did.
    bool WaitFor(size_t count, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_posted.size() >= count; });
    }

    std::vector<Posted> Events() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted;
    }
    // The id of the first event, 0 before any arrived.
    int FirstId() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted.empty() ? 0 : m_posted[0].id;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Posted> m_posted;
};
