// What the configuring worker and the GUI timer share. The worker writes the step, the percent
// and questions; the GUI reads them on each tick, answers questions, and stops or pauses the
// worker. Numbers are atomics; the question texts sit behind a lock and are published before
// the pending flag is raised.
//
// Stopping and pausing wake every wait at once, so neither side ever sits out a sleep.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <wx/string.h>

#include "DeviceResult.h"

// Step results.
constexpr int STEP_DONE = 4;
constexpr int STEP_FAILED = 8;
constexpr int STEP_ABORT = 16;
constexpr int STEP_STOPPED = -1;

// Current-step markers beside the indexes 0..8.
constexpr int CONFIG_STEP_STOPPING = -1;  // a step saw the stop during a question
constexpr int CONFIG_STEP_END = 255;      // the run has ended
constexpr int CONFIG_STEP_SHOWN = 256;    // the GUI has shown the end

// Message-box answers as the toolkit numbers them, and the withdrawn marker.
constexpr int CONFIG_ANSWER_NONE = 0;
constexpr int CONFIG_ANSWER_YES = 2;
constexpr int CONFIG_ANSWER_WITHDRAWN = 3;
constexpr int CONFIG_ANSWER_OK = 4;
constexpr int CONFIG_ANSWER_NO = 8;
constexpr int CONFIG_ANSWER_CANCEL = 16;

struct ConfigQuestion {
    int failedResult = 0;
    wxString caption;
    wxString message;
    bool yesNoCancel = false;  // Yes/No/Cancel with the error icon; else OK only
    bool login = false;        // the command was refused for want of a login
};

class ConfigRunState {
public:
    std::atomic<int> currentStep{0};
    std::atomic<uint32_t> currentPercent{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> questionPending{false};
    std::atomic<bool> loginPending{false};
    std::atomic<int> answer{CONFIG_ANSWER_NONE};

    // A progress record naming the percent and the stop flag (or a scratch percent).
    PROGRESS_INFO Progress();
    PROGRESS_INFO ScratchProgress(std::atomic<uint32_t>& scratch);

    // Worker side. Asks and blocks until answered, withdrawn or stopped; 16 when stopped
    // (also when the stop was set before asking: nothing is then published).
    int AskUser(int failedResult, const wxString& caption, const wxString& message,
                bool yesNoCancel);
    // Sleeps a logical `ms` (the protocol time seam applies); returns at once on a stop.
    // False when the run is being stopped. Waits at the pause gate first and after.
    bool Sleep(int64_t ms);
    // Blocks while paused; false when the run is being stopped. Called before every command.
    bool PassGate();
    bool Stopping() const { return stop.load(); }

    // GUI side.
    // A copy of the pending question (meaningful while questionPending is set).
    ConfigQuestion PendingQuestion() const;
    // Stores the answer, clears both pending flags and wakes the worker.
    void Answer(int value);
    void Withdraw() { Answer(CONFIG_ANSWER_WITHDRAWN); }
    void RequestStop();
    void ClearStop() { stop.store(false); }
    void Pause();
    void Resume();
    bool Paused() const;

    // Figures: the logical ms the worker was asked to sleep, and how long it really slept.
    int64_t FixedWaitMs() const { return m_fixedWaitMs.load(); }
    int64_t SleptRealMs() const { return m_sleptRealMs.load(); }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_paused = false;
    ConfigQuestion m_question;
    std::atomic<int64_t> m_fixedWaitMs{0};
    std::atomic<int64_t> m_sleptRealMs{0};
};
