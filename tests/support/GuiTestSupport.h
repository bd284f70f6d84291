#pragma once
// Helpers for tests with real windows: scripted answers to modal dialogs, a log target that
// fails the test on toolkit errors, and event pumping with a bounded wait.
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/string.h>
#include <functional>
#include <string>
#include <vector>

namespace tavori::test {

// Answers modal dialogs in order. Each step sees the dialog and returns the code that ShowModal
// returns (the dialog is not shown). Steps can also drive the dialog (set fields) first.
// With a script active, an unexpected extra modal dialog fails the test.
class ModalScript {
public:
    using Step = std::function<int(wxDialog*)>;
    explicit ModalScript(std::vector<Step> steps);
    ~ModalScript();
    // Titles of every modal dialog seen while the script was active, in order.
    const std::vector<wxString>& Seen() const { return m_seen; }
    size_t Remaining() const { return m_steps.size() - m_next; }

    static bool Active();
    static int Handle(wxDialog* dialog);

    // Steps for dialogs that must really run (timers, real input, answers from threads):
    // the dialog is shown with its own modal loop, which something else has to end.
    static Step RunForReal();
    // As RunForReal, and `whileRunning` is called once from inside the dialog's modal loop
    // (after it has started), e.g. to click its buttons.
    static Step RunForReal(std::function<void(wxDialog*)> whileRunning);
    // Answers with `code` after checking nothing; the dialog is not shown.
    static Step Answer(int code);
    // Expects a message box with this text and caption (a test failure otherwise) and
    // answers it with `code`.
    static Step ExpectMessage(const wxString& text, const wxString& caption, int code = wxID_OK);

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::vector<wxString> m_seen;
};

// wxLogError / wxLogWarning while a test runs fails it; counts are available for tests that
// expect errors.
class FailingLog : public wxLog {
public:
    static int ErrorCount();
    static void Reset();
    static void ExpectErrors(bool expect);  // true: count errors without failing
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;
};

// Where tests leave pictures for people to look at: <build>/artifacts/<name> (the folder is
// made when missing).
std::string ArtifactPath(const std::string& name);

// Standard output of a shell command (the display's tools: xwininfo, xprop, xdotool, import).
std::string RunCapture(const std::string& command);

// The pixels of a rectangle of the screen (screen coordinates), e.g. a window's GetScreenRect().
wxImage CaptureScreen(const wxRect& rect);
// The pixels of a window's client area as it stands on the screen, after its pending
// repaints are done.
wxImage CaptureWindow(wxWindow* window);

// A real mouse click at the middle of `window` (the pointer moved there first), then
// `settleMs` of pumped events.
void ClickOn(wxWindow* window, int settleMs = 100);
// The button event of the control named `xrcName` under `root`, processed by `root` as a click
// on that control would be (no pointer moves).
void ClickButton(wxWindow* root, const char* xrcName);

// For a dialog run with ModalScript::RunForReal whose test steps may have left it open: ends it
// with wxID_CANCEL at once if it is still modal.
void CancelIfStillModal(wxDialog* dialog);
// For a dialog that real input should end: waits up to `timeoutMs` for it to end, then ends it
// with wxID_ABORT, so that the test still stops.
void AbortUnlessEndedWithin(wxDialog* dialog, int timeoutMs);

// Processes pending events and idle handlers until `done` returns true or `timeoutMs` passes.
// Works with or without a running event loop (a temporary one is made active when needed).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// Processes events for about `ms` milliseconds.
void Pump(int ms);

}  // namespace tavori::test
