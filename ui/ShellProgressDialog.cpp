/*
 * Puts the toolkit's progress dialog behind the core's window interface; the caller owns the
 * wrapper, and releasing it takes the dialog down.
 */
#include "ShellProgressDialog.h"

#include <wx/progdlg.h>
#include <wx/thread.h>

namespace {

class ProgressWindow : public tavori::shell::ShellProgressWindow {
public:
    ProgressWindow(const wxString& title, const wxString& message)
        : dialog_(new wxProgressDialog(title, message, kRange, nullptr,
                                       wxPD_AUTO_HIDE | wxPD_APP_MODAL))
    {
    }
    ~ProgressWindow() override
    {
        // Destroy may put off the deletion until the event loop is idle, so the dialog is hidden
        // first.
        dialog_->Hide();
        dialog_->Destroy();
    }
    void SetGauge(int value) override
    {
        // Clipped to the dialog's range: -5 becomes 0 and 130 becomes 100, which also hides it.
        dialog_->Update(value < 0 ? 0 : (value > kRange ? kRange : value));
    }

private:
    static constexpr int kRange = 100;
    wxProgressDialog* dialog_;
};

}  // namespace

std::unique_ptr<tavori::shell::ShellProgressWindow> ShellProgressDialogs::ShowProgress(
    const wxString& title, const wxString& message)
{
    // Toolkit windows may be created on the main thread only.
    if (!wxThread::IsMain())
        return nullptr;
    return std::make_unique<ProgressWindow>(title, message);
}
