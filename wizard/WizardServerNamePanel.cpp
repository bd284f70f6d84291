#include "WizardServerNamePanel.h"

#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "ServerNameRules.h"

CWizardServerNamePanel::CWizardServerNamePanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_SERVER_NAME"), wxTRANSLATE("Server Name")) {
    m_pName = FindControl<wxTextCtrl>(this, "IDC_KZP_SVRNAME");
    if (m_pName) m_pName->Bind(wxEVT_TEXT, &CWizardServerNamePanel::OnNameChanged, this);
}

void CWizardServerNamePanel::OnInitDialog() {
    if (m_pName) {
        // GTK drops a text longer than the box's limit and cuts the box's text when a limit is
        // set: a device name that is too long is shown whole, without a limit, and Validate
        // refuses it; the user never sees a name silently cut.
        m_pName->SetMaxLength(0);
        m_pName->ChangeValue(m_strServerName);
        if (m_strServerName.length() <= SERVER_NAME_MAX_CHARS)
            m_pName->SetMaxLength(SERVER_NAME_MAX_CHARS);
    }
    ResetModified();
}

bool CWizardServerNamePanel::Validate(bool silent) {
    if (m_pName) m_strServerName = m_pName->GetValue();
    const int code = ServerNameCode(m_strServerName);
    if (code == 0) return true;
    const wxString message = ServerNameMessage(code);
    if (!silent && !message.empty()) ShowMessageBox(message, _("Error"), wxICON_ERROR, this);
    FocusAndSelect(m_pName);
    return false;
}

void CWizardServerNamePanel::StoreInto(WizardSettings& record) {
    StoreServerName(record, m_strServerName);
}

int CWizardServerNamePanel::SendToDevice(Ravlo_NAS_Dll& core) {
    return core.SetServerName(m_strDeviceKey, m_strServerName.utf8_str(), nullptr);
}

void CWizardServerNamePanel::OnNameChanged(wxCommandEvent&) { SetModified(true); }
