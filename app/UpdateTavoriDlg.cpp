/*
 * Shows the outcome of a version check in one of two XRC layouts and, for an available update,
 * opens the download address on OK. SetReleaseInfo has to run before OK is pressed, because OnOK
 * takes the address from the entry stored there.
 */
#include "UpdateTavoriDlg.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "BundleVersion.h"
#include "LabelFormat.h"
#include "MainListRules.h"
#include "SoftwareReleaseList.h"
#include "SystemUrlOpener.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CUpdateTavoriDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CUpdateTavoriDlg::OnOK)
wxEND_EVENT_TABLE()

CUpdateTavoriDlg::CUpdateTavoriDlg(wxWindow* parent, bool updateAvailable, const wxString&, long)
    : m_bUpdateAvailable(updateAvailable) {
    LoadXrcDialog(this, parent,
                  updateAvailable ? wxS("IDD_RUN_SOFTWARE_UPDATE") : wxS("IDD_NO_SOFTWARE_UPDATE"));
    if (wxWindow* text = FindWindow(XRCID("IDC_STATIC_CHECK_UPDATTE_TEXT")))
        text->SetLabel(wxS("Tavori ") + GetOwnVersionString());
}

void CUpdateTavoriDlg::SetReleaseInfo(const SoftwareReleaseEntry* entry) {
    m_pEntry = entry;
    m_pVersion = FindWindow(XRCID("IDC_STATIC_VERSION"));
    // Without an entry the label keeps its text and GetDownloadUrl returns an empty string.
    if (!m_pEntry || !m_pVersion) return;
    // The label's "%s" is filled as text; the label itself is never a printf format.
    const wxString version = m_pEntry->version + "." + m_pEntry->buildNumber;
    // Version "2.1" with build "345" fills in as "2.1.345".
    m_pVersion->SetLabel(FillLabelPlaceholders(m_pVersion->GetLabel(), {version}));
    // The filled text can need a different width, so the dialog is sized again.
    if (GetSizer()) GetSizer()->Fit(this);
}

wxString CUpdateTavoriDlg::GetDownloadUrl() const {
    if (!m_pEntry || m_pEntry->downloadURLs.IsEmpty()) return wxString();
    wxString url = m_pEntry->downloadURLs[0];
    url.Trim(true).Trim(false);
    return url;
}

void CUpdateTavoriDlg::OnOK(wxCommandEvent&) {
    if (m_bUpdateAvailable) {
        // Only a web address goes to the browser; the list comes from a server.
        const wxString url = GetDownloadUrl();
        // A rejected address opens nothing, yet the dialog still closes.
        if (IsWebDownloadUrl(url)) (m_pOpener ? *m_pOpener : GetSystemUrlOpener()).OpenUrl(url);
    }
    // EndModal is valid only while a modal loop runs; a modeless dialog is just hidden.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}
