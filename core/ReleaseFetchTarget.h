// Where the release-list threads post their results, guarded so that a thread never posts
// to a window that is gone.
//
// The receiving window (the main dialog) is attached automatically when a fetch is started
// for it (StartFirmwareInfoThread, CheckTavoriUpdateThread's constructor). The window must
// call DetachReleaseTarget(this) first thing in its destructor: after that call returns, no
// fetch thread posts to it, even one that is still running. A later window at the same
// address gets a new attachment, so results of fetches started for the old one are dropped.
#pragma once

#include <cstdint>

class wxEvent;
class wxEvtHandler;

// One attachment of a window, as a thread holds it.
struct ReleaseTarget {
    wxEvtHandler* handler = nullptr;
    uint64_t serial = 0;  // 0: no window
};

// Attaches `handler` unless it is attached already and returns its attachment. Null → none.
ReleaseTarget AttachReleaseTarget(wxEvtHandler* handler);
// Ends the attachment of `handler`. Blocks while a thread is posting to it.
void DetachReleaseTarget(wxEvtHandler* handler);
// Queues a copy of `event` on the target's handler when that attachment still stands.
// Returns whether it was queued. Any thread.
bool PostToReleaseTarget(const ReleaseTarget& target, const wxEvent& event);
