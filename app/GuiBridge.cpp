#include "GuiBridge.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "LoginCheckDlg.h"
#include "WaitProgressDlg.h"

namespace {

// Shared between the dialog's run and the end actions posted for it; both only touch it on
// the GUI thread. Cleared before the dialog goes, so a late action finds nothing to end.
struct WaitDialogSlot {
    CWaitProgressDlg* dialog = nullptr;
};

class GuiLoginPrompt : public LoginPrompt {
public:
    GuiLoginPrompt(const wxString& serverName, const wxString& userName)
        : m_dialog(nullptr, 5002, wxS("Orvanta")) {
        m_dialog.SetServerName(serverName);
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
    auto slot = std::make_shared<WaitDialogSlot>();
    slot->dialog = &dialog;
    if (signal) {
        // Runs on the answering thread: it only queues the end for the GUI thread.
        signal->Attach([slot] {
            if (!wxTheApp) return;
            wxTheApp->CallAfter([slot] {
                if (slot->dialog) slot->dialog->OnOK();
            });
        });
    }
    const int result = dialog.ShowModal();
    if (signal) signal->Detach();
    slot->dialog = nullptr;
    return result;
}

std::unique_ptr<LoginPrompt> GuiBridge::CreateLoginPrompt(const wxString& serverName,
                                                          const wxString& userName) {
    return std::make_unique<GuiLoginPrompt>(serverName, userName);
}

int GuiBridge::ShowMessage(const wxString& text, const wxString& caption, long style,
                           wxWindow* parent) {
    return wxMessageBox(text, caption, style, parent);
}
