#include "ShellProgressDialog.h"

#include <wx/progdlg.h>
#include <wx/thread.h>

namespace {

class ProgressWindow : public tavori::shell::ShellProgressWindow {
public:
    ProgressWindow(const wxString& title, const wxString& message)
        : m_dialog(new wxProgressDialog(title, message, kRange, nullptr,
                                        wxPD_AUTO_HIDE | wxPD_APP_MODAL)) {}
    ~ProgressWindow() override {
        m_dialog->Hide();
        m_dialog->Destroy();
    }
    void SetGauge(int value) override {
        m_dialog->Update(value < 0 ? 0 : (value > kRange ? kRange : value));
    }

private:
    static constexpr int kRange = 100;
    wxProgressDialog* m_dialog;
};

}  // namespace

std::unique_ptr<tavori::shell::ShellProgressWindow> ShellProgressDialogs::ShowProgress(
    const wxString& title, const wxString& message) {
    if (!wxThread::IsMain()) return nullptr;
    return std::make_unique<ProgressWindow>(title, message);
}
