#pragma once
// The device-name panel ("IDD_WIZARD_STEP_SERVER_NAME", box IDC_KZP_SVRNAME): wizard page
// CWizardServerName and the sheet's "Server Name" tab. Apply sends command 19.
#include "SettingsPanel.h"

class wxTextCtrl;

class CWizardServerNamePanel : public CSettingsPanel {
public:
    explicit CWizardServerNamePanel(wxWindow* parent);

    // The owners set the device's name before the init-dialog event.
    void SetServerName(const wxString& name) { m_strServerName = name; }
    const wxString& GetServerName() const { return m_strServerName; }

    // Box := name, at most 14 characters typed; not modified afterwards.
    void OnInitDialog() override;
    // Name := box; a refused name shows its message (caption "Error") and focuses the box.
    bool Validate(bool silent) override;

protected:
    void StoreInto(WizardSettings& record) override;
    int SendToDevice(Ravlo_NAS_Dll& core) override;

private:
    void OnNameChanged(wxCommandEvent& event);

    wxString m_strServerName;
    wxTextCtrl* m_pName = nullptr;
};
