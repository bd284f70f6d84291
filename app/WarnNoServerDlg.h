#pragma once
// Tells the user that a search found no device ("IDD_WARN_NOSERVER"); its buttons end it
// through the toolkit's dialog defaults.
#include <wx/dialog.h>

class CWarnNoServerDlg : public wxDialog {
public:
    // Only the parent is used.
    explicit CWarnNoServerDlg(wxWindow* parent, wxWindowID id = 100,
                              const wxString& title = wxS("Orvanta"));
    ~CWarnNoServerDlg() override = default;

private:
    wxDECLARE_EVENT_TABLE();
};
