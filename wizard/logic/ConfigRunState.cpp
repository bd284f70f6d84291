#include "ConfigRunState.h"

#include <chrono>

#include <wx/intl.h>

#include "ProtocolClock.h"

namespace {
// How long AskUser waits between looks at the pending flag (a wake comes sooner).
constexpr int kAskPollMs = 1000;
}  // namespace

PROGRESS_INFO ConfigRunState::Progress() {
    PROGRESS_INFO info;
    info.percent = &currentPercent;
    info.cancel = &stop;
    return info;
}

PROGRESS_INFO ConfigRunState::ScratchProgress(std::atomic<uint32_t>& scratch) {
    PROGRESS_INFO info;
    info.percent = &scratch;
    info.cancel = &stop;
    return info;
}

bool ConfigRunState::PassGate() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return !m_paused || stop.load(); });
    return !stop.load();
}

bool ConfigRunState::Sleep(int64_t ms) {
    if (!PassGate()) return false;
    m_fixedWaitMs += ms;
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(ProtocolScaledMs(ms));
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait_until(hold, until, [this] { return stop.load(); });
    }
    m_sleptRealMs += std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
    return PassGate();
}

int ConfigRunState::AskUser(int failedResult, const wxString& caption, const wxString& message,
                            bool yesNoCancel) {
    ConfigQuestion q;
    q.failedResult = failedResult;
    q.login = failedResult == DEVICE_LOGIN_REJECTED;
    q.caption = caption.empty() ? _("Error") : caption;
    q.message = message.empty() ? DeviceRetryMessage(failedResult) : message;
    q.yesNoCancel = yesNoCancel;

    std::unique_lock<std::mutex> hold(m_lock);
    // A question asked after the user quit would only be withdrawn again.
    if (stop.load()) return CONFIG_ANSWER_CANCEL;
    m_question = q;
    answer.store(CONFIG_ANSWER_NONE);
    loginPending.store(q.login);
    questionPending.store(true);
    while (questionPending.load()) {
        if (stop.load()) return CONFIG_ANSWER_CANCEL;
        m_wake.wait_for(hold, std::chrono::milliseconds(kAskPollMs),
                        [this] { return !questionPending.load() || stop.load(); });
    }
    if (stop.load()) return CONFIG_ANSWER_CANCEL;
    return answer.load();
}

ConfigQuestion ConfigRunState::PendingQuestion() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_question;
}

void ConfigRunState::Answer(int value) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        answer.store(value);
        loginPending.store(false);
        questionPending.store(false);
    }
    m_wake.notify_all();
}

void ConfigRunState::RequestStop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        stop.store(true);
    }
    m_wake.notify_all();
}

void ConfigRunState::Pause() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_paused = true;
}

void ConfigRunState::Resume() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_paused = false;
    }
    m_wake.notify_all();
}

bool ConfigRunState::Paused() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_paused;
}
