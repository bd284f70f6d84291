#include "LoginCheckDlg.h"

#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "LabelFormat.h"
#include "ModalEnd.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CLoginCheckDlg, wxDialog)
    EVT_TEXT_ENTER(XRCID("IDC_EDIT_ADMINPASS"), CLoginCheckDlg::OnOK)
    EVT_BUTTON(wxID_OK, CLoginCheckDlg::OnOK)
    EVT_INIT_DIALOG(CLoginCheckDlg::OnInitDialog)
wxEND_EVENT_TABLE()

CLoginCheckDlg::CLoginCheckDlg(wxWindow* parent, wxWindowID, const wxString&, const wxPoint&,
                               const wxSize&, long) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_LOGINCHECK"));
    m_resourceTitle = GetTitle();
    m_pName = FindControl<wxTextCtrl>(this, "IDC_EDIT_ADMINNAME");
    m_pPassword = FindControl<wxTextCtrl>(this, "IDC_EDIT_ADMINPASS");
    if (m_pName) {
        m_pName->SetMaxLength(kMaxTextLength);
        m_pName->ChangeValue(_("administrator"));
    }
    if (m_pPassword) {
        m_pPassword->SetMaxLength(kMaxTextLength);
        m_pPassword->ChangeValue(wxEmptyString);
    }
}

void CLoginCheckDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    // The length limit holds for typing only; texts put in from outside are cut to it too.
    if (m_pName && !m_strUserName.empty()) m_pName->ChangeValue(m_strUserName.Left(kMaxTextLength));
    if (m_pPassword && !m_strPassword.empty())
        m_pPassword->ChangeValue(m_strPassword.Left(kMaxTextLength));
    if (m_pPassword) m_pPassword->SetFocus();
    if (!m_strServerName.empty())
        SetTitle(FillPlaceholders(_("%s [%s]"), {m_resourceTitle, m_strServerName}));
}

void CLoginCheckDlg::OnOK(wxCommandEvent&) {
    if (m_pName) m_strUserName = m_pName->GetValue();
    if (m_pPassword) m_strPassword = m_pPassword->GetValue();
    EndModalOrSetReturnCode(*this, wxID_OK);
}
