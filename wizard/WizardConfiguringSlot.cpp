#include "WizardConfiguringSlot.h"

#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettings.h"

namespace {

// PLACEHOLDER until the configuring page is merged: it sends nothing and, when shown, marks
// the run as not done, so the finish page never reports a setup that did not happen.
class CWizardConfiguringPendingPanel : public CSettingsPanel {
public:
    explicit CWizardConfiguringPendingPanel(wxWindow* parent)
        : CSettingsPanel(parent, wxS("IDD_WIZARD_CONFIGURING_PENDING"), wxTRANSLATE("Configuring")) {}
    void OnPageShown(wxCommandEvent& event) override {
        if (m_pSettings) m_pSettings->configuringResult = -1;
        CSettingsPanel::OnPageShown(event);
    }
    bool StoreSettings() override { return true; }
};

}  // namespace

CPanelWizardPage* CreateConfiguringPage(wxWizard* wizard) {
    return new CPanelWizardPageOf<CWizardConfiguringPendingPanel>(wizard);
}
