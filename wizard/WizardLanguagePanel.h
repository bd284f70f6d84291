#pragma once
// The file-name encoding panel ("IDD_WIZARD_STEP_LANGUAGE", read-only combo IDC_CODEPAGE
// listing CodePageTable in order): wizard page CWizardLanguage and the sheet's "Filename
// Encoding" tab. Apply sends command 22.
#include "SettingsPanel.h"

class wxComboBox;

class CWizardLanguagePanel : public CSettingsPanel {
public:
    // Code page := the default for the system language (PanelSystemLanguage()).
    explicit CWizardLanguagePanel(wxWindow* parent);

    // A code page number (the table's, or another: then nothing is selected).
    void SetCodePage(int codePage) { m_nCodePage = codePage; }
    int GetCodePage() const { return m_nCodePage; }
    static int GetDefaultCodePage();

    // Lists the translated names and selects the code page's row; not modified afterwards.
    void OnInitDialog() override;
    // No selection: false without a message. Otherwise code page := the selected row's.
    bool Validate(bool silent) override;

protected:
    void StoreInto(WizardSettings& record) override;
    int SendToDevice(Ravlo_NAS_Dll& core) override;

private:
    void OnCodePageSelected(wxCommandEvent& event);

    int m_nCodePage = 437;
    wxComboBox* m_pCombo = nullptr;
};
