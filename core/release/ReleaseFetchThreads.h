// The two threads that fetch the release lists and tell a window the outcome.
//
//   firmware list:  GetFirmwareInfoThread (joinable), started by StartFirmwareInfoThread,
//                   which also owns it in a WorkerThread (the caller never deletes or waits
//                   for it);
//                   posts a wxCommandEvent of type wxEVT_TIMER with the success id (the list's
//                   text arrived: see CFirmwareReleaseList::IsLoaded for whether it parsed)
//                   or the failure id.
//   software list:  CheckTavoriUpdateThread (joinable, owned by the main dialog in a
//                   WorkerThread, which creates and runs it); posts a
//                   wxCommandEvent of type EVT_UPDATE_CHECK_DONE with ID_UPDATE_CHECK_OK or
//                   ID_UPDATE_CHECK_FAILED.
//
// The firmware-list event is a wxCommandEvent although its type is wxEVT_TIMER: bind it with
// EVT_COMMAND(id, wxEVT_TIMER, handler taking wxCommandEvent&), not with EVT_TIMER, whose
// handlers expect a wxTimerEvent. (A program without the GUI library, such as a core test,
// gets wxThreadEvents instead: see MakeReleaseEvent.)
//
// Both are HTTP/1.0 GETs on port 80 with a 10-second time-out (connect, and any wait
// without a byte; a minute for the whole exchange) to the servers of
// ServerNames.h. The receiving window must call DetachWindowTarget(this) at the start of its
// destructor (ReleaseFetchTarget.h); a thread then posts nothing to it.
//
// Start-up: wxSocketBase::Initialize() must run on the main thread before any fetch starts;
// the application does it in OnInit (the starters here also do it when they run on the main
// thread). Exit: the application calls StopReleaseFetches() before the toolkit shuts down,
// so that no fetch thread outlives the toolkit's thread and socket support.
#pragma once

#include <atomic>

#include <wx/event.h>
#include <wx/thread.h>

#include "ReleaseFetchTarget.h"

// Ids of EVT_UPDATE_CHECK_DONE.
enum {
    ID_UPDATE_CHECK_OK = 32804,      // the software release list was received
    ID_UPDATE_CHECK_FAILED = 32805,  // the connection or the request failed
};

// Tavori's own event type for the end of an update check.
wxDECLARE_EVENT(EVT_UPDATE_CHECK_DONE, wxCommandEvent);

// Request paths on the maker's servers.
extern const char* const FIRMWARE_LIST_PATH;  // "/Generic/FirmwareReleaseG.xml"
extern const char* const SOFTWARE_LIST_PATH;  // "/SoftwareRelease.xml"

class GetFirmwareInfoThread : public wxThread {
public:
    // Joinable, so that its end can be waited for at exit; StartFirmwareInfoThread keeps it
    // in a WorkerThread and deletes it once it has ended (at the next start, or in
    // StopReleaseFetches).
    GetFirmwareInfoThread(wxEvtHandler* window, int successId, int failureId);
    ~GetFirmwareInfoThread() override;

    // Whether the fetch is over (Entry returns right after).
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }

protected:
    // 0 after posting the success id, 1 after the failure id (or when stopped).
    ExitCode Entry() override;

private:
    ExitCode Fetch();

    int m_successId;
    int m_failureId;
    WindowTarget m_target;  // the window (not owned), reached only through the guard
    std::atomic<bool> m_done{false};
};

// Creates and runs a GetFirmwareInfoThread for `window`. 1 when it runs; -1 when it could
// not be created or started ("Can't create the thread!" is logged as an error).
// GUI thread. Starts are serialised; fetches may overlap.
int StartFirmwareInfoThread(wxEvtHandler* window, int successId, int failureId);

class CheckTavoriUpdateThread : public wxThread {
public:
    // Joinable. The owner creates and runs it when it starts (WorkerThread::Start), waits for
    // it and deletes it. Constructed on the GUI thread.
    explicit CheckTavoriUpdateThread(wxEvtHandler* window);
    ~CheckTavoriUpdateThread() override;

protected:
    // Always 0.
    ExitCode Entry() override;

private:
    void PostResult(int id);

    WindowTarget m_target;  // the window (not owned), reached only through the guard
};

// Exit: asks every running fetch to stop and waits for them to end, at most
// `timeoutMs` (a fetch sees the request within about 100 ms, whatever it waits for), then joins and
// deletes the firmware-list threads that have ended. Returns whether none is left. Fetches
// started afterwards end at once without posting. GUI thread.
bool StopReleaseFetches(long timeoutMs = 2000);
// Number of fetch threads between the start of their work and their end.
int RunningReleaseFetches();
// Lets fetches run again after StopReleaseFetches (tests).
void ResetReleaseFetchStop();
