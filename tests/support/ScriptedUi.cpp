/*
 * Plays the user interface with one dispatcher thread and queues of scripted answers. Post() feeds
 * DispatchLoop(), and two counters let Drain() know when earlier work has finished. Wait and login
 * dialogs run on the calling thread, take the next script entry and write down what happened.
 * m_mutex guards the queues, counters and records, and it is released while posted work runs or a
 * wait dialog is up.
 */
#include "ScriptedUi.h"

#include <chrono>

#include "ProtocolClock.h"

// Answers each showing from the shared login steps. It keeps a reference to the ScriptedUi, which
// has to outlive it, and an index into m_logins, because a reference would dangle when that vector
// grows.
class ScriptedUi::Prompt : public LoginPrompt {
public:
    Prompt(ScriptedUi& ui, size_t record, std::string prefilled)
        : m_ui(ui), m_record(record), m_name(std::move(prefilled)) {}
    int ShowModal() override {
        std::lock_guard<std::mutex> lock(m_ui.m_mutex);
        m_ui.m_logins[m_record].showings++;
        if (m_ui.m_loginSteps.empty()) return 5101;
        LoginStep step = m_ui.m_loginSteps.front();
        m_ui.m_loginSteps.pop_front();
        // Any result but OK leaves the name and password as they were before this showing.
        if (step.result != 5100) return step.result;
        m_name = step.name;
        m_password = step.password;
        return 5100;
    }
    wxString GetUserName() const override { return wxString::FromUTF8(m_name); }
    wxString GetPassword() const override { return wxString::FromUTF8(m_password); }

private:
    ScriptedUi& m_ui;
    size_t m_record;
    std::string m_name, m_password;
};

// The thread starts in the constructor body, when all the members it uses are already initialised.
ScriptedUi::ScriptedUi() { m_dispatcher = std::thread(&ScriptedUi::DispatchLoop, this); }

ScriptedUi::~ScriptedUi() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    m_dispatcher.join();
}

void ScriptedUi::DispatchLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] { return m_stopping || !m_posted.empty(); });
        // Stopping ends the loop only once the queue is empty, so work posted before the
        // destructor still runs.
        if (m_posted.empty()) return;
        auto work = std::move(m_posted.front());
        m_posted.pop_front();
        // Work runs unlocked, so it may call Post() or show dialogs, which take the same mutex.
        lock.unlock();
        work();
        lock.lock();
        ++m_doneCount;
        m_cv.notify_all();
    }
}

void ScriptedUi::Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(std::move(work));
        ++m_postedCount;
    }
    m_cv.notify_all();
}

void ScriptedUi::Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Work posted after this point does not prolong the wait. Don't call this from posted work:
    // the caller is itself counted as posted but not done, so the wait would last the full 30
    // seconds. The return does not tell whether the time ran out.
    const uint64_t target = m_postedCount;
    m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_doneCount >= target; });
}

void ScriptedUi::RunOnGuiThread(std::function<void()> work) {
    Post(std::move(work));
    Drain();
}

void ScriptedUi::BlockGuiThread(int ms) {
    Post([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

int ScriptedUi::ShowWaitDialog(wxWindow*, int timeoutMs,
                               const std::shared_ptr<WaitDialogSignal>& signal) {
    // With no script queued the default stays, and the dialog is never cancelled.
    WaitScript script;
    size_t index;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_waitScripts.empty()) {
            script = m_waitScripts.front();
            m_waitScripts.pop_front();
        }
        WaitRecord record;
        record.timeoutMs = timeoutMs;
        record.shownAtMs = ProtocolNowMs();
        m_waits.push_back(record);
        // An index stays valid if another dialog adds a record while this one waits without
        // m_mutex.
        index = m_waits.size() - 1;
    }
    // The end action stands for "post the end to the GUI thread": here it only wakes us.
    auto state = std::make_shared<std::pair<std::mutex, bool>>();
    auto wake = std::make_shared<std::condition_variable>();
    // The action holds its own shares of state and wake, so they live as long as it does, even
    // beyond this call.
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
            // The order of the checks settles ties: an answer wins over Cancel, and Cancel over
            // time-up. With both limits at 100 ms, Cancel ends the dialog, since it needs 100
            // while time-up needs more than 100.
            if (state->second) {
                byAnswer = true;
                break;
            }
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
            if (script.cancelAfterMs >= 0 && elapsed >= script.cancelAfterMs) {
                byCancel = true;
                break;
            }
            // A timeout of 0 or less means no time limit.
            if (timeoutMs > 0 && elapsed > timeoutMs) {
                byTimeUp = true;
                break;
            }
            wake->wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    signal->Detach();
    // An answer and a time-up both return 5100; the record's flags tell them apart.
    const int result = byCancel ? 5101 : 5100;
    std::lock_guard<std::mutex> lock(m_mutex);
    WaitRecord& record = m_waits[index];
    record.endedAtMs = ProtocolNowMs();
    record.result = result;
    record.byAnswer = byAnswer;
    record.byCancel = byCancel;
    record.byTimeUp = byTimeUp;
    return result;
}

std::unique_ptr<LoginPrompt> ScriptedUi::CreateLoginPrompt(const wxString& serverName,
                                                           const wxString& userName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    LoginRecord record;
    record.serverName = serverName.utf8_str().data();
    // Stays empty when the core gave no name, although the prompt itself then starts with
    // "administrator".
    record.prefilledName = userName.utf8_str().data();
    m_logins.push_back(record);
    // Like the real dialog: the name box starts with "administrator" unless a name is given.
    return std::make_unique<Prompt>(*this, m_logins.size() - 1,
                                    userName.empty() ? "administrator" : record.prefilledName);
}

int ScriptedUi::ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow*) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(
        {std::string(text.utf8_str().data()), std::string(caption.utf8_str().data()), style});
    return 0x0004;  // wxOK
}

void ScriptedUi::QueueWait(WaitScript script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waitScripts.push_back(script);
}

void ScriptedUi::QueueLogin(LoginStep step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginSteps.push_back(std::move(step));
}

std::vector<ScriptedUi::WaitRecord> ScriptedUi::Waits() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waits;
}
std::vector<ScriptedUi::LoginRecord> ScriptedUi::Logins() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}
std::vector<ScriptedUi::MessageRecord> ScriptedUi::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}
int ScriptedUi::LoginShowings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    // Counts showings, not prompts: one prompt shown three times adds 3.
    for (const auto& l : m_logins) n += l.showings;
    return n;
}
