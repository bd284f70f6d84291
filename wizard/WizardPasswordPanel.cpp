#include "WizardPasswordPanel.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "PasswordRules.h"
#include "Ravlo_NAS_Dll.h"
#include "WireText.h"
#include "WizardSettings.h"

CWizardPasswordPanel::CWizardPasswordPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_PASSWORD"), wxTRANSLATE("Password")),
      m_strAccountName(wxS("administrator")) {
    m_pOriginal = FindControl<wxCheckBox>(this, "IDC_KZP_PWD_ORIGINAL");
    m_pFirst = FindControl<wxTextCtrl>(this, "IDC_KZP_PWD_FIRST");
    m_pSecond = FindControl<wxTextCtrl>(this, "IDC_KZP_PWD_SECOND");
    if (m_pOriginal)
        m_pOriginal->Bind(wxEVT_CHECKBOX, &CWizardPasswordPanel::OnOriginalClicked, this);
    for (wxTextCtrl* box : {m_pFirst, m_pSecond})
        if (box) box->Bind(wxEVT_TEXT, &CWizardPasswordPanel::OnPasswordChanged, this);
}

CWizardPasswordPanel::~CWizardPasswordPanel() {
    // Overwritten before the memory goes back.
    for (size_t i = 0; i < m_strNewPassword.length(); ++i) m_strNewPassword[i] = ' ';
}

void CWizardPasswordPanel::SetAccountName(const wxString& name) {
    // The limit counts UTF-8 bytes and not characters: twenty two-byte letters make 40 bytes and
    // are cut.
    m_strAccountName = wxString::FromUTF8(TruncateUtf8(std::string(name.utf8_str()), 31));
}

bool CWizardPasswordPanel::KeepsOriginalPassword() const {
    // A missing check box counts as not ticked, so a new password is then required.
    return m_pOriginal && m_pOriginal->GetValue();
}

void CWizardPasswordPanel::OnInitDialog() {
    if (m_pOriginal) m_pOriginal->SetValue(true);
    for (wxTextCtrl* box : {m_pFirst, m_pSecond})
        if (box) box->SetMaxLength(PASSWORD_MAX_CHARS);
    // Setting the check box from code sends no click event, so the entry boxes must be brought
    // into line by hand.
    UpdateBoxes();
}

void CWizardPasswordPanel::UpdateBoxes() {
    const bool edit = !KeepsOriginalPassword();
    for (wxTextCtrl* box : {m_pFirst, m_pSecond})
        if (box) box->Enable(edit);
}

void CWizardPasswordPanel::OnOriginalClicked(wxCommandEvent&) { UpdateBoxes(); }

void CWizardPasswordPanel::OnPasswordChanged(wxCommandEvent&) { SetModified(true); }

bool CWizardPasswordPanel::Validate(bool silent) {
    if (KeepsOriginalPassword()) return true;
    const wxString first = m_pFirst ? m_pFirst->GetValue() : wxString();
    FocusAndSelect(m_pFirst);
    const wxString second = m_pSecond ? m_pSecond->GetValue() : wxString();
    if (IsAcceptableNewPassword(first, second)) {
        m_strNewPassword = first;
        return true;
    }
    if (!silent) ShowMessageBox(PasswordMessage(), _("Error"), wxICON_ERROR, this);
    return false;
}

void CWizardPasswordPanel::StoreInto(WizardSettings& record) {
    // The flag goes along because m_strNewPassword may still hold an entry accepted before the box
    // was ticked again.
    StorePassword(record, m_strAccountName, m_strNewPassword, KeepsOriginalPassword());
}

int CWizardPasswordPanel::SendToDevice(Ravlo_NAS_Dll& core) {
    if (KeepsOriginalPassword()) return DEVICE_SUCCESS;  // nothing to send
    return core.ChangePassword(m_strDeviceKey, m_strAccountName.utf8_str(),
                               m_strNewPassword.utf8_str(), nullptr);
}
