#pragma once
// The application's side of the core's user-interface interface: the modal wait dialog, the
// login dialog, message boxes and running work on the GUI thread.
#include "UiBridge.h"

class GuiBridge : public UiBridge {
public:
    // Queues `work` for the GUI thread's event loop (wxApp::CallAfter, which is safe from any
    // thread). Dropped when there is no application object any more.
    void Post(std::function<void()> work) override;

    // The modal CWaitProgressDlg. An answer (from any thread) ends it as OK on the GUI thread,
    // and only while it still runs: the first of answer, time-up and Cancel wins.
    int ShowWaitDialog(wxWindow* parent, int timeoutMs,
                       const std::shared_ptr<WaitDialogSignal>& signal) override;

    // A CLoginCheckDlg without parent, kept for the whole login.
    std::unique_ptr<LoginPrompt> CreateLoginPrompt(const wxString& serverName,
                                                   const wxString& userName) override;

    int ShowMessage(const wxString& text, const wxString& caption, long style,
                    wxWindow* parent) override;

    wxWindow* GetMainDialog() override { return m_mainDialog; }
    // The application sets this once its main dialog exists (and null when it goes).
    void SetMainDialog(wxWindow* dialog) { m_mainDialog = dialog; }

private:
    wxWindow* m_mainDialog = nullptr;
};
