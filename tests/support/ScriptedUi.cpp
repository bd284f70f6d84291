/*
 * Replaces the user and the GUI thread for tests. A dispatcher thread runs posted functions one at
 * a time, in order, while dialogs and messages are answered on the thread that calls them, from
 * queued scripts. What was shown is recorded and handed out as copies. mutex_ guards the queues,
 * records and counters, and it is released while posted work runs or a wait dialog stands, so
 * other threads can go on using the object.
 */
#include "ScriptedUi.h"

#include <chrono>

#include "ProtocolClock.h"

// Refers to its record by index, because logins_ may move its elements as it grows. It keeps a
// reference to the ScriptedUi and must not outlive it.
class ScriptedUi::Prompt : public LoginPrompt {
public:
    Prompt(ScriptedUi& ui, size_t record, std::string prefilled)
        : ui_(ui), record_(record), name_(std::move(prefilled)) {}
    int ShowModal() override {
        std::lock_guard<std::mutex> lock(ui_.mutex_);
        ui_.logins_[record_].showings++;
        // Steps belong to the ScriptedUi, not to one prompt: each showing takes the next one,
        // whichever prompt is shown. With none left the showing ends with 5101.
        if (ui_.loginSteps_.empty()) return 5101;
        LoginStep step = ui_.loginSteps_.front();
        ui_.loginSteps_.pop_front();
        // On a result other than 5100 the name and password keep their earlier values.
        if (step.result != 5100) return step.result;
        name_ = step.name;
        password_ = step.password;
        return 5100;
    }
    wxString GetUserName() const override { return wxString::FromUTF8(name_); }
    wxString GetPassword() const override { return wxString::FromUTF8(password_); }

private:
    ScriptedUi& ui_;
    size_t record_;
    std::string name_, password_;
};

// Started in the body, when all members are constructed, because DispatchLoop uses them at once.
ScriptedUi::ScriptedUi() { dispatcher_ = std::thread(&ScriptedUi::DispatchLoop, this); }

ScriptedUi::~ScriptedUi() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the dispatcher cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    cv_.notify_all();
    dispatcher_.join();
}

void ScriptedUi::DispatchLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [&] { return stopping_ || !posted_.empty(); });
        // Checks the queue rather than stopping_, so work posted before destruction still runs
        // before the thread ends.
        if (posted_.empty()) return;
        auto work = std::move(posted_.front());
        posted_.pop_front();
        // Work runs unlocked so that it can call Post() or the record getters without deadlock.
        lock.unlock();
        work();
        lock.lock();
        // Counted only after the work has returned, so Drain() cannot see it as done too early.
        ++doneCount_;
        cv_.notify_all();
    }
}

void ScriptedUi::Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posted_.push_back(std::move(work));
        ++postedCount_;
    }
    cv_.notify_all();
}

void ScriptedUi::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Fixes the goal at entry: with 3 posted and 1 done it waits for 3, and a fourth posted
    // meanwhile does not prolong it. After 30 seconds it returns without a sign. Do not call it
    // from posted work, which cannot count as done until it returns.
    const uint64_t target = postedCount_;
    cv_.wait_for(lock, std::chrono::seconds(30), [&] { return doneCount_ >= target; });
}

void ScriptedUi::RunOnGuiThread(std::function<void()> work) {
    Post(std::move(work));
    Drain();
}

// Returns at once; work posted later waits behind the sleep.
void ScriptedUi::BlockGuiThread(int ms) {
    Post([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

int ScriptedUi::ShowWaitDialog(wxWindow*, int timeoutMs,
                               const std::shared_ptr<WaitDialogSignal>& signal) {
    WaitScript script;
    size_t index;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!waitScripts_.empty()) {
            script = waitScripts_.front();
            waitScripts_.pop_front();
        }
        WaitRecord record;
        record.timeoutMs = timeoutMs;
        record.shownAtMs = ProtocolNowMs();
        waits_.push_back(record);
        // Remembered as an index, since another thread may add records while this dialog is
        // waiting.
        index = waits_.size() - 1;
    }
    // The end action stands for "post the end to the GUI thread": here it only wakes us.
    auto state = std::make_shared<std::pair<std::mutex, bool>>();
    // Shared with the end action, so both objects stay alive for as long as the action is held,
    // even past this call.
    auto wake = std::make_shared<std::condition_variable>();
    signal->Attach([state, wake] {
        std::lock_guard<std::mutex> lock(state->first);
        state->second = true;
        wake->notify_all();
    });
    const auto start = std::chrono::steady_clock::now();
    bool byAnswer = false, byCancel = false, byTimeUp = false;
    {
        std::unique_lock<std::mutex> lock(state->first);
        for (;;) {
            // An answer wins over a cancel, and a cancel over the time limit. With both limits at
            // 50 ms, an elapsed time of 50 already cancels, while timing out needs 51. A negative
            // cancelAfterMs or a timeoutMs of 0 or less turns that ending off.
            if (state->second) { byAnswer = true; break; }
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start).count();
            if (script.cancelAfterMs >= 0 && elapsed >= script.cancelAfterMs) { byCancel = true; break; }
            if (timeoutMs > 0 && elapsed > timeoutMs) { byTimeUp = true; break; }
            // An answer wakes the wait early; the 5 ms step is there to notice the two time
            // limits.
            wake->wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    signal->Detach();
    // Running out of time gives 5100 just like an answer, so tests must tell them apart by
    // byAnswer and byTimeUp.
    const int result = byCancel ? 5101 : 5100;
    std::lock_guard<std::mutex> lock(mutex_);
    WaitRecord& record = waits_[index];
    record.endedAtMs = ProtocolNowMs();
    record.result = result;
    record.byAnswer = byAnswer;
    record.byCancel = byCancel;
    record.byTimeUp = byTimeUp;
    return result;
}

std::unique_ptr<LoginPrompt> ScriptedUi::CreateLoginPrompt(const wxString& serverName,
                                                           const wxString& userName) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoginRecord record;
    record.serverName = serverName.utf8_str().data();
    // Records the name as passed, so an empty one stays empty here although the prompt shows the
    // default.
    record.prefilledName = userName.utf8_str().data();
    logins_.push_back(record);
    // Like the real dialog: the name box starts with "administrator" unless a name is given.
    return std::make_unique<Prompt>(*this, logins_.size() - 1,
                                    userName.empty() ? "administrator" : record.prefilledName);
}

int ScriptedUi::ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow*) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({std::string(text.utf8_str().data()), std::string(caption.utf8_str().data()), style});
    return 0x0004;  // wxOK
}

void ScriptedUi::QueueWait(WaitScript script) {
    std::lock_guard<std::mutex> lock(mutex_);
    waitScripts_.push_back(script);
}

void ScriptedUi::QueueLogin(LoginStep step) {
    std::lock_guard<std::mutex> lock(mutex_);
    loginSteps_.push_back(std::move(step));
}

// A dialog that is still standing is already in the copy, but its result and end time are not
// filled in yet.
std::vector<ScriptedUi::WaitRecord> ScriptedUi::Waits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_;
}
std::vector<ScriptedUi::LoginRecord> ScriptedUi::Logins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logins_;
}
std::vector<ScriptedUi::MessageRecord> ScriptedUi::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}
// Adds up showings over all prompts: one shown twice and one shown once give 3, though Logins()
// holds two records.
int ScriptedUi::LoginShowings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& l : logins_) n += l.showings;
    return n;
}
