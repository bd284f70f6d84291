#pragma once
// Result of the check for a newer Tavori: the update layout ("IDD_RUN_SOFTWARE_UPDATE") names
// the newer version and its OK opens the download address; the no-update layout
// ("IDD_NO_SOFTWARE_UPDATE") only says so.
#include <wx/dialog.h>

struct SoftwareReleaseEntry;
class UrlOpener;

class CUpdateTavoriDlg : public wxDialog {
public:
    // Title and style are not used: the resource gives them.
    CUpdateTavoriDlg(wxWindow* parent, bool updateAvailable, const wxString& title = wxS("Orvanta"),
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~CUpdateTavoriDlg() override = default;

    // The newer release (not owned; must outlive the dialog's run).
    void SetReleaseInfo(const SoftwareReleaseEntry* entry);
    // The entry's first download address without surrounding white space; "" without one.
    wxString GetDownloadUrl() const;

    bool IsUpdateAvailable() const { return m_bUpdateAvailable; }
    wxWindow* GetVersionLabel() const { return m_pVersion; }
    // Where OK sends the download address (the system's opener unless a test sets one).
    void SetUrlOpener(UrlOpener* opener) { m_pOpener = opener; }

    void OnOK(wxCommandEvent& event);

private:
    bool m_bUpdateAvailable;
    wxWindow* m_pVersion = nullptr;
    const SoftwareReleaseEntry* m_pEntry = nullptr;
    UrlOpener* m_pOpener = nullptr;

    wxDECLARE_EVENT_TABLE();
};
