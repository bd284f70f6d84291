// The small interface through which the core reaches the user interface. The core links no
// GUI library: the application implements this with its real dialogs (wait dialog, login
// dialog, message boxes, posting to the GUI thread); core tests use a scripted version.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <wx/string.h>
#include <wx/thread.h>

class wxWindow;

// Links one waiting request to the modal wait dialog that shows it. The answer arrives on the
// core's receiver thread; the dialog must only be ended on the GUI thread. The dialog side
// attaches an "end as OK" action that posts itself to the GUI thread and, when it runs, ends
// the dialog only if it is still showing (the first of answer, time-up and Cancel wins).
class WaitDialogSignal {
public:
    // Dialog side, on the GUI thread, once the dialog is about to run. When the answer is
    // already in, the action is invoked at once (it still posts, so the dialog ends right
    // after it starts).
    void Attach(std::function<void()> endAsOk) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = std::move(endAsOk);
        if (m_answered && !m_endSent && m_end) {
            m_endSent = true;
            m_end();
        }
    }
    // Dialog side, before the dialog goes away: no end action is invoked after this returns.
    void Detach() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = nullptr;
    }
    // Answer path, any thread. Ends the dialog at most once.
    void NotifyAnswer() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answered = true;
        if (m_end && !m_endSent) {
            m_endSent = true;
            m_end();
        }
    }
    bool Answered() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answered;
    }

private:
    mutable std::mutex m_mutex;
    std::function<void()> m_end;
    bool m_answered = false;
    bool m_endSent = false;
};

// One login dialog kept for the whole login: shown again while the name is left empty, with
// the texts typed before; destroyed with this object.
class LoginPrompt {
public:
    virtual ~LoginPrompt() = default;
    // 5100 (OK or Enter) or 5101 (Cancel, Escape, close box).
    virtual int ShowModal() = 0;
    virtual wxString GetUserName() const = 0;
    virtual wxString GetPassword() const = 0;
};

class UiBridge {
public:
    virtual ~UiBridge() = default;

    // Runs `work` later on the GUI thread, in the order of posting. Any thread.
    virtual void Post(std::function<void()> work) = 0;

    // GUI thread: shows the modal wait dialog with this time-out (ms; 0 = no limit) under
    // `parent` (null: the dialog's own fallback). Returns 5100 for an answer or a time-up and
    // 5101 for Cancel. The dialog attaches to `signal` while it runs.
    virtual int ShowWaitDialog(wxWindow* parent, int timeoutMs,
                               const std::shared_ptr<WaitDialogSignal>& signal) = 0;

    // GUI thread: the login dialog for one device (no parent), its name box pre-filled with
    // `userName` when that is not empty.
    virtual std::unique_ptr<LoginPrompt> CreateLoginPrompt(const wxString& serverName,
                                                           const wxString& userName) = 0;

    // GUI thread: a message box; `style` takes the toolkit's wxOK/wxICON_*/wxCENTRE flags.
    // Returns the toolkit's answer code (wxOK, wxYES, ...). The application shows it through
    // the same message box as its windows.
    virtual int ShowMessage(const wxString& text, const wxString& caption, long style,
                            wxWindow* parent) = 0;

    // The application's main dialog, when there is one.
    virtual wxWindow* GetMainDialog() { return nullptr; }

    // True on the thread that may show dialogs. A request without a PROGRESS_INFO shows the
    // wait dialog only there; anywhere else it waits without one.
    virtual bool IsGuiThread() const { return wxThread::IsMain(); }
};
