// A scripted stand-in for the application's user interface, for tests of the core without a
// display. Posted work runs in order on a dispatcher thread that plays the GUI thread; wait
// dialogs and login dialogs follow a script and record what the core asked for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "UiBridge.h"

class ScriptedUi : public UiBridge {
public:
    // How a wait dialog ends when neither the answer nor the time-up comes first.
    struct WaitScript {
        int cancelAfterMs = -1;  // press Cancel this long after showing (-1: never)
    };
    struct WaitRecord {
        int timeoutMs = 0;      // what the core asked for
        int64_t shownAtMs = 0;  // ProtocolNowMs() at show
        int64_t endedAtMs = 0;
        int result = 0;  // 5100 / 5101
        bool byAnswer = false;
        bool byCancel = false;
        bool byTimeUp = false;
    };
    struct LoginStep {
        int result = 5100;  // 5100 OK, 5101 Cancel/Escape/close box
        std::string name;   // what the user leaves in the name box
        std::string password;
    };
    struct LoginRecord {
        std::string serverName;
        std::string prefilledName;
        int showings = 0;
    };
    struct MessageRecord {
        std::string text, caption;
        long style = 0;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    // ---- UiBridge ----
    void Post(std::function<void()> work) override;
    int ShowWaitDialog(wxWindow* parent, int timeoutMs,
                       const std::shared_ptr<WaitDialogSignal>& signal) override;
    std::unique_ptr<LoginPrompt> CreateLoginPrompt(const wxString& serverName,
                                                   const wxString& userName) override;
    int ShowMessage(const wxString& text, const wxString& caption, long style,
                    wxWindow* parent) override;

    // ---- script ----
    void QueueWait(WaitScript script);  // used by the next wait dialogs, in order
    void QueueLogin(LoginStep step);    // one per showing; none left = Cancel
    // Runs `work` on the dispatcher and waits for it (and everything posted before it).
    void RunOnGuiThread(std::function<void()> work);
    // Blocks the dispatcher ("GUI thread") for this long, from now.
    void BlockGuiThread(int ms);
    // Waits until everything posted so far has run.
    void Drain();
    // The thread that runs posted work.
    bool IsDispatcherThread() const { return std::this_thread::get_id() == m_dispatcher.get_id(); }
    // Dialogs may be shown from the dispatcher and from the thread that made this object
    // (the test's own thread plays the GUI thread for direct calls); other threads are workers.
    bool IsGuiThread() const override {
        return IsDispatcherThread() || std::this_thread::get_id() == m_owner;
    }

    // ---- records ----
    std::vector<WaitRecord> Waits() const;
    std::vector<LoginRecord> Logins() const;
    std::vector<MessageRecord> Messages() const;
    int LoginShowings() const;

private:
    class Prompt;
    void DispatchLoop();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_posted;
    bool m_stopping = false;
    uint64_t m_postedCount = 0, m_doneCount = 0;
    std::deque<WaitScript> m_waitScripts;
    std::deque<LoginStep> m_loginSteps;
    std::vector<WaitRecord> m_waits;
    std::vector<LoginRecord> m_logins;
    std::vector<MessageRecord> m_messages;
    std::thread::id m_owner = std::this_thread::get_id();
    std::thread m_dispatcher;
};
