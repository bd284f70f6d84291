/*
 * Loads the dialog from its resource; the event table is empty, leaving clicks to wxDialog.
 */
#include "WarnNoServerDlg.h"

#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CWarnNoServerDlg, wxDialog)
wxEND_EVENT_TABLE()

CWarnNoServerDlg::CWarnNoServerDlg(wxWindow* parent, wxWindowID, const wxString&) {
    LoadXrcDialog(this, parent, "IDD_WARN_NOSERVER");
}
