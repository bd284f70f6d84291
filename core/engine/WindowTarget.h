// The one guard for posting from a worker thread to a window that may be gone.
//
// A thread holds a WindowTarget taken when its work starts (AttachWindowTarget). The window
// calls DetachWindowTarget(this) first thing in its destructor: after that call returns, no
// thread posts to it, even one still running. A later window at the same address gets a new
// attachment, so work started for the old one is dropped.
#pragma once

#include <cstdint>
#include <functional>

class wxEvent;
class wxEvtHandler;

// One attachment of a window, as a thread holds it.
struct WindowTarget {
    wxEvtHandler* handler = nullptr;
    uint64_t serial = 0;  // 0: no window
};

// Attaches `handler` unless it is attached already and returns its attachment. Null: none.
WindowTarget AttachWindowTarget(wxEvtHandler* handler);
// Ends the attachment of `handler`. Blocks while a thread is posting to it.
void DetachWindowTarget(wxEvtHandler* handler);
// Queues `event` (owned from now on) on the target's handler while that attachment stands;
// otherwise deletes it. Returns whether it was queued. Any thread.
bool PostToWindowTarget(const WindowTarget& target, wxEvent* event);
// Runs `work` on the GUI thread through the target's handler while that attachment stands
// (dropped with the window's pending events when the window goes first). Any thread.
bool CallOnWindowTarget(const WindowTarget& target, std::function<void()> work);
