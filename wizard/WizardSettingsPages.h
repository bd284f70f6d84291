#pragma once
// The wizard pages of the four simple settings panels (page ids of the wizard's page list).
//   auto* page = new CWizardTime(wizard);
//   page->GetPanel()->SetDeviceKey(mac);
//   page->GetPanel()->SetSettings(&settings);
//   page->GetPanel()->SetModel(model);
#include "PanelWizardPage.h"
#include "WizardLanguagePanel.h"
#include "WizardPasswordPanel.h"
#include "WizardServerNamePanel.h"
#include "WizardTimePanel.h"

class CWizardServerName : public CPanelWizardPageOf<CWizardServerNamePanel> {
public:
    static constexpr int kPageId = 5007;
    using CPanelWizardPageOf::CPanelWizardPageOf;
};

class CWizardPassword : public CPanelWizardPageOf<CWizardPasswordPanel> {
public:
    static constexpr int kPageId = 5008;
    using CPanelWizardPageOf::CPanelWizardPageOf;
};

// Its panel's OnPageShown restarts the clock and OnPageLeaving stops it (both bound by the
// common wrapper).
class CWizardTime : public CPanelWizardPageOf<CWizardTimePanel> {
public:
    static constexpr int kPageId = 5009;
    using CPanelWizardPageOf::CPanelWizardPageOf;
};

class CWizardLanguage : public CPanelWizardPageOf<CWizardLanguagePanel> {
public:
    static constexpr int kPageId = 5014;
    using CPanelWizardPageOf::CPanelWizardPageOf;
};
