#pragma once
// The wizard's last page (page id 5005), reached from the configuring page: the success text,
// or the failure text when the configuring run was aborted, and the further-action box. Only
// Finish is left: Cancel and Back are hidden when it is shown.
#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"

class CWizardFinishPanel : public CSettingsPanel {
public:
    explicit CWizardFinishPanel(wxWindow* parent);

    // Hides the failure text; the box checked exactly when the record asks for it.
    void OnInitDialog() override;
    void OnPageShown(wxCommandEvent& event) override;
    // The box's state into the record; always true.
    bool StoreSettings() override;
    // Nothing to ask: the run is over.
    void OnWizardCancel(wxWizardEvent& event) override;
};

using CWizardFinish = CWizardSettingsPage<CWizardFinishPanel, 5005>;
