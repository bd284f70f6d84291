#include "ReleaseFetchThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/socket.h>
#include <wx/timer.h>

#include "FirmwareReleaseList.h"
#include "ReleaseFetchHttp.h"
#include "ServerNames.h"
#include "SoftwareReleaseList.h"
#include "WorkerThread.h"

wxDEFINE_EVENT(EVT_UPDATE_CHECK_DONE, wxCommandEvent);

const char* const FIRMWARE_LIST_PATH = "/Generic/FirmwareReleaseG.xml";
const char* const SOFTWARE_LIST_PATH = "/SoftwareRelease.xml";

namespace {

using FirmwareThread = WorkerThread<GetFirmwareInfoThread>;

// Serialises StartFirmwareInfoThread and guards the firmware-list threads it keeps.
std::mutex g_startMutex;
// Never destroyed on purpose: threads still kept when the process ends are not joined and
// deleted by static destruction, after the toolkit's thread support is gone.
std::vector<FirmwareThread>& FirmwareThreads() {
    static auto* threads = new std::vector<FirmwareThread>;
    return *threads;
}

// Takes the kept firmware-list threads that have ended out of the list. Caller holds
// g_startMutex. The holders returned join and delete their threads when they go: let them
// go without g_startMutex, as the toolkit's join takes locks of its own.
std::vector<FirmwareThread> TakeEndedFirmwareThreads() {
    std::vector<FirmwareThread> ended;
    auto& threads = FirmwareThreads();
    for (auto it = threads.begin(); it != threads.end();) {
        if ((*it)->IsDone()) {
            ended.push_back(std::move(*it));
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
    return ended;
}

// Fetch threads at work, for StopReleaseFetches.
std::mutex g_runningMutex;
std::condition_variable g_runningChanged;
int g_running = 0;
std::atomic<bool> g_stopping{false};

void FetchBegins() {
    std::lock_guard<std::mutex> lock(g_runningMutex);
    ++g_running;
}

void FetchEnds() {
    std::lock_guard<std::mutex> lock(g_runningMutex);
    --g_running;
    g_runningChanged.notify_all();
}

// Counts one fetch while its body runs.
struct RunningFetch {
    RunningFetch() { FetchBegins(); }
    ~RunningFetch() { FetchEnds(); }
};

// Main-thread set-up before a fetch thread starts. wxHTTP on a worker needs the socket
// layer initialised by the main thread. And the toolkit makes the lock of its per-thread
// data (used by every log call on a worker) lazily, on the first worker that logs; one
// short helper thread, joined here, makes it first, so that the fetch threads all start
// after it exists (without that, the race detector sees one fetch make it while another
// uses it).
void PrepareForFetchThreads() {
    if (!wxIsMainThread()) return;
    if (!wxSocketBase::IsInitialized()) wxSocketBase::Initialize();
    static const bool threadDataReady = [] {
        std::thread([] { wxLog::SetThreadActiveTarget(nullptr); }).join();
        return true;
    }();
    (void)threadDataReady;
}

HttpGetRequest MakeRequest(const wxString& host, const char* path, wxThread* thread) {
    HttpGetRequest request;
    request.host = host;
    request.port = 80;
    request.path = path;
    request.timeoutSeconds = GetReleaseFetchTimeout();
    request.headers.emplace_back("User-Agent", "Tavori");
    request.cancelled = [thread] { return g_stopping.load() || thread->TestDestroy(); };
    return request;
}

}  // namespace

// ---- firmware release list ----

GetFirmwareInfoThread::GetFirmwareInfoThread(wxEvtHandler* window, int successId, int failureId)
    : wxThread(wxTHREAD_JOINABLE),
      m_successId(successId),
      m_failureId(failureId),
      m_target(AttachWindowTarget(window)) {}

GetFirmwareInfoThread::~GetFirmwareInfoThread() = default;

wxThread::ExitCode GetFirmwareInfoThread::Entry() {
    FetchBegins();
    const ExitCode code = Fetch();
    // Done before it stops counting, so that StopReleaseFetches finds it ready to join.
    m_done.store(true, std::memory_order_release);
    FetchEnds();
    return code;
}

wxThread::ExitCode GetFirmwareInfoThread::Fetch() {
    HttpGetRequest request = MakeRequest(GetDownloadServerName(), FIRMWARE_LIST_PATH, this);
    request.headers.emplace_back("Connection", "Keep-Alive");
    request.headers.emplace_back("Cache-Control", "no-cache");
    request.headers.emplace_back("Pragma", "no-cache");

    const HttpGetResult result = HttpGetBounded(request);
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

int StartFirmwareInfoThread(wxEvtHandler* window, int successId, int failureId) {
    {
        std::vector<FirmwareThread> ended;
        {
            std::lock_guard<std::mutex> lock(g_startMutex);
            ended = TakeEndedFirmwareThreads();
        }
    }  // joined and deleted here

    std::lock_guard<std::mutex> lock(g_startMutex);
    PrepareForFetchThreads();
    GetDownloadServerName();  // read the settings here rather than on the worker
    FirmwareThread thread;
    if (!thread.Start(std::make_unique<GetFirmwareInfoThread>(window, successId, failureId))) {
        wxLogError(_("Can't create the thread!"));
        return -1;
    }
    FirmwareThreads().push_back(std::move(thread));
    return 1;
}

// ---- software release list ----

CheckTavoriUpdateThread::CheckTavoriUpdateThread(wxEvtHandler* window)
    : wxThread(wxTHREAD_JOINABLE), m_target(AttachWindowTarget(window)) {
    PrepareForFetchThreads();
    GetUpdateServerName();
}

CheckTavoriUpdateThread::~CheckTavoriUpdateThread() = default;

void CheckTavoriUpdateThread::PostResult(int id) {
    PostToReleaseTarget(m_target, EVT_UPDATE_CHECK_DONE, id);
}

wxThread::ExitCode CheckTavoriUpdateThread::Entry() {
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
    return reinterpret_cast<ExitCode>(0);
}

// ---- exit ----

bool StopReleaseFetches(long timeoutMs) {
    g_stopping.store(true);
    bool none;
    {
        std::unique_lock<std::mutex> lock(g_runningMutex);
        none = g_runningChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [] { return g_running == 0; });
    }
    bool allEnded;
    {
        std::vector<FirmwareThread> ended;
        {
            std::lock_guard<std::mutex> lock(g_startMutex);
            ended = TakeEndedFirmwareThreads();
            allEnded = FirmwareThreads().empty();
        }
    }  // joined and deleted here
    return none && allEnded;
}

int RunningReleaseFetches() {
    std::lock_guard<std::mutex> lock(g_runningMutex);
    return g_running;
}

void ResetReleaseFetchStop() { g_stopping.store(false); }
