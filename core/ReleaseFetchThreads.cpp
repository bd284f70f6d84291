/*
 * Downloads the firmware and software release lists on worker threads and loads them into their
 * singletons. Starting a fetch attaches the asking window and reads the server name on the calling
 * thread; the worker then requests the list, loads it and posts a success or failure id to that
 * attachment. Both kinds of thread share a stop flag, polled through each request's cancel
 * callback, and a guarded count of fetches at work. StopReleaseFetches raises the flag and waits
 * for the count to reach zero; until ResetReleaseFetchStop clears the flag, later fetches end
 * without posting anything.
 */
#include "ReleaseFetchThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/socket.h>
#include <wx/timer.h>

#include "FirmwareReleaseList.h"
#include "ReleaseFetchHttp.h"
#include "ServerNames.h"
#include "SoftwareReleaseList.h"

wxDEFINE_EVENT(EVT_UPDATE_CHECK_DONE, wxCommandEvent);

const char* const FIRMWARE_LIST_PATH = "/Generic/FirmwareReleaseG.xml";
const char* const SOFTWARE_LIST_PATH = "/SoftwareRelease.xml";

namespace {

std::mutex g_startMutex;  // serialises StartFirmwareInfoThread

// Fetch threads at work, for StopReleaseFetches.
std::mutex g_runningMutex;
std::condition_variable g_runningChanged;
int g_running = 0;
std::atomic<bool> g_stopping{false};

void FetchBegins()
{
    std::lock_guard<std::mutex> lock(g_runningMutex);
    ++g_running;
}

void FetchEnds()
{
    std::lock_guard<std::mutex> lock(g_runningMutex);
    --g_running;
    // Notified with the mutex still held, so a waiter in StopReleaseFetches cannot return and let
    // the program go on ending before notify_all is done.
    g_runningChanged.notify_all();
}

// Counts one fetch for the lifetime of the object.
struct RunningFetch {
    RunningFetch() { FetchBegins(); }
    ~RunningFetch() { FetchEnds(); }
};

// wxHTTP on a worker thread needs the socket layer set up by the main thread first.
void EnsureSocketsInitialized()
{
    if (wxIsMainThread() && !wxSocketBase::IsInitialized())
        wxSocketBase::Initialize();
}

HttpGetRequest MakeRequest(const wxString& host, const char* path, wxThread* thread)
{
    HttpGetRequest request;
    request.host = host;
    request.port = 80;
    request.path = path;
    request.timeoutSeconds = GetReleaseFetchTimeout();
    request.headers.emplace_back("User-Agent", "Tavori");
    // TestDestroy must be called on the thread it belongs to, so the request has to poll this from
    // within that thread's Entry. The raw pointer is good for as long as Entry runs.
    request.cancelled = [thread] { return g_stopping.load() || thread->TestDestroy(); };
    return request;
}

}  // namespace

// ---- firmware release list ----

GetFirmwareInfoThread::GetFirmwareInfoThread(wxEvtHandler* window, int successId, int failureId)
    : wxThread(wxTHREAD_DETACHED), m_window(window), m_successId(successId),
      m_failureId(failureId), m_target(AttachReleaseTarget(window))
{
    // Counted from here to the destructor: a detached thread's destructor runs inside the
    // toolkit's own deletion bookkeeping, which its shutdown waits for.
    FetchBegins();
}

// Matches the FetchBegins of the constructor, so a thread object that never ran is counted out as
// well when it is deleted.
GetFirmwareInfoThread::~GetFirmwareInfoThread() { FetchEnds(); }

wxThread::ExitCode GetFirmwareInfoThread::Entry()
{
    HttpGetRequest request = MakeRequest(GetDownloadServerName(), FIRMWARE_LIST_PATH, this);
    request.headers.emplace_back("Connection", "Keep-Alive");
    request.headers.emplace_back("Cache-Control", "no-cache");
    request.headers.emplace_back("Pragma", "no-cache");

    const HttpGetResult result = HttpGetBounded(request);
    // The flag is read again because a stop can arrive after the request has already ended with a
    // result; the list is then neither loaded nor announced.
    if (result.status == HttpGetStatus::Cancelled || g_stopping.load())
        return reinterpret_cast<ExitCode>(1);  // Tavori is ending: nobody to tell
    if (result.status == HttpGetStatus::Ok) {
        // The text arrived: success, whether or not it parses (the loaded flag tells).
        wxMemoryInputStream body(result.body.data(), result.body.size());
        CFirmwareReleaseList::GetInstance()->Load(body);
        PostToReleaseTarget(m_target, wxEVT_TIMER, m_successId);
        return reinterpret_cast<ExitCode>(0);
    }
    PostToReleaseTarget(m_target, wxEVT_TIMER, m_failureId);
    return reinterpret_cast<ExitCode>(1);
}

int StartFirmwareInfoThread(wxEvtHandler* window, int successId, int failureId)
{
    std::lock_guard<std::mutex> lock(g_startMutex);
    EnsureSocketsInitialized();
    GetDownloadServerName();  // read the settings here rather than on the worker
    auto* thread = new GetFirmwareInfoThread(window, successId, failureId);
    if (thread->Create() != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR) {
        wxLogError(_("Can't create the thread!"));
        // A detached wxThread frees itself only after it has run, so a failed start must delete it
        // here. After a successful Run the pointer may already be dangling and is not touched
        // again.
        delete thread;
        return -1;
    }
    return 1;
}

// ---- software release list ----

CheckTavoriUpdateThread::CheckTavoriUpdateThread(wxEvtHandler* window)
    : wxThread(wxTHREAD_JOINABLE), m_window(window), m_target(AttachReleaseTarget(window))
{
    EnsureSocketsInitialized();
    GetUpdateServerName();
    // Run() is left to the owner, who must also wait for this joinable thread before destroying
    // it.
    Create();
}

CheckTavoriUpdateThread::~CheckTavoriUpdateThread() = default;

void CheckTavoriUpdateThread::PostResult(int id)
{
    PostToReleaseTarget(m_target, EVT_UPDATE_CHECK_DONE, id);
}

wxThread::ExitCode CheckTavoriUpdateThread::Entry()
{
    // Counts the run of Entry only, unlike the detached thread: a joinable object stays with its
    // owner after the work is done and would otherwise hold up StopReleaseFetches.
    RunningFetch counted;
    const HttpGetRequest request = MakeRequest(GetUpdateServerName(), SOFTWARE_LIST_PATH, this);
    const HttpGetResult result = HttpGetBounded(request);
    if (result.status == HttpGetStatus::Cancelled || g_stopping.load())
        return reinterpret_cast<ExitCode>(0);
    if (result.status == HttpGetStatus::Ok) {
        wxMemoryInputStream body(result.body.data(), result.body.size());
        CSoftwareReleaseList::GetInstance()->Load(body);
        PostResult(ID_UPDATE_CHECK_OK);
    } else {
        PostResult(ID_UPDATE_CHECK_FAILED);
    }
    // The exit code is 0 on each path; the outcome travels in the posted id alone.
    return reinterpret_cast<ExitCode>(0);
}

// ---- exit ----

bool StopReleaseFetches(long timeoutMs)
{
    // Raised before the wait so that running requests see it at their next poll. With no fetch at
    // work the wait returns true at once; false means some were still running after timeoutMs.
    g_stopping.store(true);
    std::unique_lock<std::mutex> lock(g_runningMutex);
    return g_runningChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [] { return g_running == 0; });
}

int RunningReleaseFetches()
{
    std::lock_guard<std::mutex> lock(g_runningMutex);
    return g_running;
}

void ResetReleaseFetchStop() { g_stopping.store(false); }
