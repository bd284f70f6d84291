#include "WizardFinishPanel.h"

#include <wx/checkbox.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>

#include "WizardNavigation.h"
#include "WizardSettings.h"

CWizardFinishPanel::CWizardFinishPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_FINISH"), wxTRANSLATE("Finish")) {}

void CWizardFinishPanel::OnInitDialog() {
    if (wxWindow* failed = FindWindow(XRCID("IDC_STATIC_NG"))) failed->Hide();
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(XRCID("IDC_CHECK_FURTHER_ACTION")));
    if (box && m_pSettings) box->SetValue(m_pSettings->furtherAction != 0);
    Layout();
}

void CWizardFinishPanel::OnPageShown(wxCommandEvent& event) {
    for (int id : {int(wxID_CANCEL), int(wxID_BACKWARD)})
        if (wxWindow* button = FindWizardButton(this, id)) button->Hide();
    if (m_pSettings && m_pSettings->configuringResult != 0) {
        wxWindow* ok = FindWindow(XRCID("IDC_STATIC_OK"));
        wxWindow* failed = FindWindow(XRCID("IDC_STATIC_NG"));
        if (ok && failed) ok->SetLabel(failed->GetLabel());
        Layout();
    }
    CSettingsPanel::OnPageShown(event);
}

bool CWizardFinishPanel::StoreSettings() {
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(XRCID("IDC_CHECK_FURTHER_ACTION")));
    const bool value = box && box->IsShown() && box->GetValue();
    if (m_pSettings) m_pSettings->furtherAction = value ? 1 : 0;
    return true;
}

void CWizardFinishPanel::OnWizardCancel(wxWizardEvent& event) { event.Skip(); }
