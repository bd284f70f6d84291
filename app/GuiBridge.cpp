#include "GuiBridge.h"

#include <wx/app.h>

#include "LoginCheckDlg.h"
#include "MessageBox.h"
#include "WaitProgressDlg.h"
#include "WindowTarget.h"

namespace {

class GuiLoginPrompt : public LoginPrompt {
public:
    GuiLoginPrompt(const wxString& serverName, const wxString& userName)
        : m_dialog(nullptr, 5002, wxS("Orvanta")) {
        m_dialog.SetServerName(serverName);
        // An empty name leaves whatever the dialog shows by itself.
        if (!userName.empty()) m_dialog.SetUserName(userName);
    }
    int ShowModal() override { return m_dialog.ShowModal(); }
    wxString GetUserName() const override { return m_dialog.GetUserName(); }
    wxString GetPassword() const override { return m_dialog.GetPassword(); }

private:
    CLoginCheckDlg m_dialog;
};

}  // namespace

void GuiBridge::Post(std::function<void()> work) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(work));
}

int GuiBridge::ShowWaitDialog(wxWindow* parent, int timeoutMs,
                              const std::shared_ptr<WaitDialogSignal>& signal) {
    CWaitProgressDlg dialog(parent, timeoutMs, 0, 0, 0, 134, wxS("Orvanta"));
    if (signal) {
        // Runs on the answering thread: it only queues the end for the dialog, and nothing
        // once the dialog is detached (an end queued before goes with the dialog).
        const WindowTarget target = AttachWindowTarget(&dialog);
        signal->Attach(
            [target, shown = &dialog] { CallOnWindowTarget(target, [shown] { shown->OnOK(); }); });
    }
    const int result = dialog.ShowModal();
    if (signal) {
        // The signal holds a raw pointer to this local dialog, so both ties are cut before it
        // leaves scope: first the signal, then the window target.
        signal->Detach();
        DetachWindowTarget(&dialog);
    }
    return result;
}

std::unique_ptr<LoginPrompt> GuiBridge::CreateLoginPrompt(const wxString& serverName,
                                                          const wxString& userName) {
    return std::make_unique<GuiLoginPrompt>(serverName, userName);
}

int GuiBridge::ShowMessage(const wxString& text, const wxString& caption, long style,
                           wxWindow* parent) {
    return ShowMessageBox(text, caption, style, parent);
}
