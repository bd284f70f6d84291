#pragma once
// The administrator-password panel ("IDD_WIZARD_STEP_PASSWORD"): the check box
// IDC_KZP_PWD_ORIGINAL keeps the device's password; otherwise IDC_KZP_PWD_FIRST and
// IDC_KZP_PWD_SECOND (masked) hold the new one twice. Wizard page CWizardPassword and the
// sheet's "Password" tab; Apply sends command 20 unless the original is kept.
#include "SettingsPanel.h"

class wxCheckBox;
class wxTextCtrl;

class CWizardPasswordPanel : public CSettingsPanel {
public:
    explicit CWizardPasswordPanel(wxWindow* parent);
    ~CWizardPasswordPanel() override;

    // The administrator name (from the device when known; "administrator" otherwise), cut to
    // the record's 31 bytes.
    void SetAccountName(const wxString& name);
    const wxString& GetAccountName() const { return m_strAccountName; }
    bool KeepsOriginalPassword() const;

    // Checks IDC_KZP_PWD_ORIGINAL, limits the boxes to 16 characters, enables them accordingly.
    void OnInitDialog() override;
    // Kept original: true. Else the two entries must be one acceptable password; one message
    // for every refusal.
    bool Validate(bool silent) override;

protected:
    void StoreInto(WizardSettings& record) override;
    int SendToDevice(Ravlo_NAS_Dll& core) override;

private:
    void OnOriginalClicked(wxCommandEvent& event);
    void OnPasswordChanged(wxCommandEvent& event);
    void UpdateBoxes();

    wxString m_strAccountName;
    wxString m_strNewPassword;  // never logged or shown
    wxCheckBox* m_pOriginal = nullptr;
    wxTextCtrl* m_pFirst = nullptr;
    wxTextCtrl* m_pSecond = nullptr;
};
