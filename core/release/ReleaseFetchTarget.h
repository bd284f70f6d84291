// Where the release-list threads post their results, through the window guard (WindowTarget.h)
// so that a thread never posts to a window that is gone.
//
// The receiving window (the main dialog) is attached automatically when a fetch is started
// for it (StartFirmwareInfoThread, CheckTavoriUpdateThread's constructor). The window must
// call DetachWindowTarget(this) first thing in its destructor: after that call returns, no
// fetch thread posts to it, even one that is still running. A later window at the same
// address gets a new attachment, so results of fetches started for the old one are dropped.
#pragma once

#include <cstdint>

#include <wx/event.h>

#include "WindowTarget.h"

class wxEvent;

// Queues an event of `type` with `id`, carrying nothing else, on the target's handler when
// that attachment still stands. Returns whether it was queued. Any thread.
//
// The event is a wxCommandEvent whenever the program links the toolkit's GUI library (the
// core itself links only the base library, so it makes the object through the toolkit's
// class registry); a program without it, such as a core test, gets a wxThreadEvent.
bool PostToReleaseTarget(const WindowTarget& target, wxEventType type, int id);
// The event PostToReleaseTarget queues (owned by the caller).
wxEvent* MakeReleaseEvent(wxEventType type, int id);
