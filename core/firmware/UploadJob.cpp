#include "UploadJob.h"

#include <mutex>

#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "UploadStream.h"

namespace {

std::mutex g_timingLock;
UploadJobTiming g_timing;

// Sleeps `ms` in slices so that a cancel is noticed within 100 ms; false when cancelled.
bool SleepUnlessCancelled(const UploadJob& job, int ms) {
    // A wait of 250 ms becomes slices of 100, 100 and 50. The flag is read again after the last
    // slice, so a cancel during that one counts too.
    for (int left = ms; left > 0; left -= 100) {
        if (job.cancel.load()) return false;
        ProtocolSleepMs(left < 100 ? left : 100);
    }
    return !job.cancel.load();
}

class JobRunner {
public:
    explicit JobRunner(UploadJob& job) : m_job(job), m_timing(GetUploadJobTiming()) {
        // The other commands report into a scratch counter, so they cannot disturb the percentage
        // shown. Only the upload gets job.percent itself, with the share of bytes sent mapped to
        // 10 to 20: half the image gives 15.
        m_silent.percent = &m_scratch;
        m_silent.cancel = &job.cancel;
        m_silent.rangeStart = 0;
        m_silent.rangeEnd = 100;
        m_upload.percent = &job.percent;
        m_upload.cancel = &job.cancel;
        m_upload.rangeStart = 10;
        m_upload.rangeEnd = 20;
    }

    void Run() {
        Ravlo_NAS_Dll& core = *m_job.core;
        const wxString& mac = m_job.key;
        // The job's figure starts here (a download may have shown its own before) and from
        // then on only rises.
        m_job.percent.store(1);
        Set(JOB_CONNECTING, 1);
        int r = Attempts([&] {
            const int opened = core.SetUpdateReceiver(mac, UPLOAD_PORT, &m_silent);
            // Without an answer, or cancelled while waiting for it, the device may still have
            // taken the request.
            if (opened == DEVICE_SUCCESS || opened == DEVICE_NO_ANSWER ||
                opened == DEVICE_CANCELLED)
                m_receiverOpen = true;
            return opened;
        });
        if (r != DEVICE_SUCCESS) return End(r);

        Set(JOB_UPLOADING, 10);
        uint8_t reply = 0;
        r = Attempts([&] {
            reply = 0;
            return core.UploadFirmware(mac, m_job.imagePath, nullptr, UPLOAD_PORT, &reply,
                                       &m_upload);
        });
        if (r != DEVICE_SUCCESS) return End(r);
        // The device took the image and needs no more.
        if (reply == UPLOAD_REPLY_TAKEN) {
            Show(100);
            m_receiverOpen = false;
            return End(DEVICE_SUCCESS);
        }

        Set(JOB_UPDATING, 20);
        r = PollProgress();
        if (r != DEVICE_SUCCESS) return End(r);

        Show(80);
        r = Attempts([&] { return core.SetUpdateReceiver(mac, 0, &m_silent); });
        // A close that was cancelled or went unanswered is sent once more by End.
        if (r == DEVICE_SUCCESS) m_receiverOpen = false;
        if (r != DEVICE_SUCCESS) return End(r);

        Set(JOB_RESTARTING, 90);
        if (!SleepUnlessCancelled(m_job, m_timing.beforeRestartMs)) return End(DEVICE_CANCELLED);
        r = Attempts(
            [&] { return core.RestartAndWait(mac, m_timing.restartWaitMs, false, &m_silent); });
        Set(JOB_RESTARTED, 100);
        End(r);
    }

private:
    void Set(int state, uint32_t percent) {
        Show(percent);
        m_job.state.store(state);
    }
    // The job is the percent's only writer while it runs; the upload raises it through the
    // core, never lowers it.
    void Show(uint32_t percent) {
        if (percent > m_job.percent.load()) m_job.percent.store(percent);
    }
    void End(int result) {
        if (m_receiverOpen) CloseReceiverQuickly();
        m_job.result.store(result);
        m_job.done.store(true);
    }

    // A job that ends between opening the receiver and its normal close leaves no device
    // waiting for an image: one short close, without the job's cancel flag (which is usually
    // what ended the job and would stop the request before it is sent).
    void CloseReceiverQuickly() {
        m_receiverOpen = false;
        PROGRESS_INFO close = m_silent;
        close.cancel = nullptr;
        m_job.core->CloseUpdateReceiverQuickly(m_job.key, &close);
    }

    // Up to retries + 1 tries; a cancelled job sends nothing more (but the short close above).
    template <class Command>
    int Attempts(Command command) {
        int last = DEVICE_CANCELLED;
        for (int i = 0; i <= m_job.retries; ++i) {
            if (m_job.cancel.load()) return DEVICE_CANCELLED;
            m_scratch.store(0);
            last = command();
            if (last == DEVICE_SUCCESS) return last;
            if (m_job.cancel.load()) return DEVICE_CANCELLED;
        }
        return last;
    }

    int PollProgress() {
        Ravlo_NAS_Dll& core = *m_job.core;
        int32_t best = 0;
        int failures = 0, stalls = 0;
        for (;;) {
            if (m_job.cancel.load()) return DEVICE_CANCELLED;
            int32_t p = 0;
            m_scratch.store(0);
            const int r = core.GetUpdateProgress(m_job.key, &p, &m_silent);
            if (r == DEVICE_SUCCESS) {
                failures = 0;
                if (p > best) {
                    best = p;
                    stalls = 0;
                } else if (p < 0) {
                    return DEVICE_UNUSABLE;
                } else {
                    if (!SleepUnlessCancelled(m_job, m_timing.stallPollMs)) return DEVICE_CANCELLED;
                    if (++stalls > m_timing.maxStalls) return DEVICE_NO_ANSWER;
                }
                if (p > 99) return DEVICE_SUCCESS;
            } else if (++failures > m_timing.maxPollFailures) {
                return DEVICE_UNUSABLE;
            }
            if (m_job.cancel.load()) return DEVICE_CANCELLED;
            // 64 bits: a device may report any 32-bit value.
            const int64_t shown = 20 + int64_t(best > 100 ? 100 : best) * 60 / 100;
            Show(uint32_t(shown));
        }
    }

    UploadJob& m_job;
    const UploadJobTiming m_timing;
    std::atomic<uint32_t> m_scratch{0};
    // The device may hold its receiver open: set by the open, cleared by the normal close.
    bool m_receiverOpen = false;
    PROGRESS_INFO m_silent;
    PROGRESS_INFO m_upload;
};

}  // namespace

UploadJobTiming GetUploadJobTiming() {
    std::lock_guard<std::mutex> lock(g_timingLock);
    return g_timing;
}

void SetUploadJobTiming(const UploadJobTiming& timing) {
    std::lock_guard<std::mutex> lock(g_timingLock);
    g_timing = timing;
}

int UploadFirmwareJob(UploadJob& job) {
    if (!job.core) {
        job.result.store(DEVICE_UNUSABLE);
        job.done.store(true);
        return 0;
    }
    JobRunner(job).Run();
    return 0;
}

wxThread::ExitCode wxUploadThread::Entry() {
    if (m_job) UploadFirmwareJob(*m_job);
    return nullptr;
}
