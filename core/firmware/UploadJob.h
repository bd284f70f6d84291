// One device's firmware update on a thread of its own: open the receiver (command 27), stream
// the image, poll the device's progress (command 34), close the receiver, restart and wait.
// The dialog polls the job's fields once a second; every field has one writer.
#pragma once

#include <atomic>
#include <cstdint>

#include <wx/string.h>
#include <wx/thread.h>

class Ravlo_NAS_Dll;

// Job states as the dialog shows them.
enum UPLOAD_JOB_STATE : int {
    JOB_NOT_STARTED = 0,
    JOB_CONNECTING = 1,   // opening the device's firmware receiver
    JOB_DOWNLOADING = 2,  // the image is being downloaded (automatic mode)
    JOB_UPLOADING = 3,
    JOB_UPDATING = 4,  // the device writes the image; then the receiver is closed
    JOB_RESTARTING = 5,
    JOB_RESTARTED = 6,
};

// Results of a job beyond the core's DEVICE_RESULT: -1 also for a negative device progress or
// more than ten failed progress queries in a row, -3 for a device whose progress stopped.
struct UploadJob {
    wxString key;        // the device's MAC text
    wxString imagePath;  // written before the thread starts, read by it
    int row = 0;
    int retries = 2;  // further attempts of each device command
    Ravlo_NAS_Dll* core = nullptr;

    std::atomic<bool> cancel{false};  // the dialog's
    std::atomic<bool> done{false};    // the job's (the dialog's for a job never started)
    std::atomic<int> state{JOB_NOT_STARTED};
    std::atomic<uint32_t> percent{0};
    std::atomic<int> result{0};
};

// Timing of the job's own waits (logical milliseconds through the protocol clock).
struct UploadJobTiming {
    int stallPollMs = 100;     // between progress polls that brought nothing new
    int maxStalls = 1200;      // polls without progress before the job gives up (-3)
    int maxPollFailures = 10;  // failed progress queries in a row before -1
    int beforeRestartMs = 2000;
    int restartWaitMs = 240000;
};
UploadJobTiming GetUploadJobTiming();
void SetUploadJobTiming(const UploadJobTiming& timing);  // test seam

// Runs the job to its end on the calling thread; the outcome is in result and done. A job
// without a core ends at once with -1. Returns 0.
int UploadFirmwareJob(UploadJob& job);

// The thread of one job: joinable, created and run together by Start, waited for by Join.
class wxUploadThread : public wxThread {
public:
    explicit wxUploadThread(UploadJob* job) : wxThread(wxTHREAD_JOINABLE), m_job(job) {}
    ~wxUploadThread() override = default;

protected:
    ExitCode Entry() override;

private:
    UploadJob* m_job;
};
