#include "WizardLanguagePanel.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/xrc/xmlres.h>

#include "CodePageTable.h"
#include "ControlLookup.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardSettings.h"

CWizardLanguagePanel::CWizardLanguagePanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_LANGUAGE"), wxTRANSLATE("Filename Encoding")),
      m_nCodePage(GetDefaultCodePage()) {
    // Read-only comes from the resource style (GTK cannot switch it later).
    m_pCombo = FindControl<wxComboBox>(this, "IDC_CODEPAGE");
    if (m_pCombo) m_pCombo->Bind(wxEVT_COMBOBOX, &CWizardLanguagePanel::OnCodePageSelected, this);
}

int CWizardLanguagePanel::GetDefaultCodePage() { return DefaultCodePageFor(PanelSystemLanguage()); }

void CWizardLanguagePanel::OnInitDialog() {
    if (m_pCombo) {
        m_pCombo->Clear();
        for (int row = 0; row < CODE_PAGE_ROWS; ++row) {
            const int at =
                m_pCombo->Insert(wxGetTranslation(CodePageTable[row].displayName), unsigned(row));
            if (at == row && CodePageTable[row].codePage == m_nCodePage)
                m_pCombo->SetSelection(row);
        }
    }
    ResetModified();
}

bool CWizardLanguagePanel::Validate(bool) {
    if (!m_pCombo) return true;
    const int selected = m_pCombo->GetSelection();
    if (selected < 0 || selected >= CODE_PAGE_ROWS) return false;
    m_nCodePage = CodePageTable[selected].codePage;
    return true;
}

void CWizardLanguagePanel::StoreInto(WizardSettings& record) { record.codePage = m_nCodePage; }

int CWizardLanguagePanel::SendToDevice(Ravlo_NAS_Dll& core) {
    return core.SetCodePage(m_strDeviceKey, m_nCodePage, nullptr);
}

void CWizardLanguagePanel::OnCodePageSelected(wxCommandEvent&) { SetModified(true); }
