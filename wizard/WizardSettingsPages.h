#pragma once
// The wizard pages of the four simple settings panels (page ids of the wizard's page list).
//   auto* page = new CWizardTime(wizard);
//   page->GetPanel()->SetDeviceKey(mac);
//   page->GetPanel()->SetSettings(&settings);
//   page->GetPanel()->SetModel(model);
#include "WizardLanguagePanel.h"
#include "WizardPasswordPanel.h"
#include "WizardServerNamePanel.h"
#include "WizardSettingsPage.h"
#include "WizardTimePanel.h"

using CWizardServerName = CWizardSettingsPage<CWizardServerNamePanel, 5007>;
using CWizardPassword = CWizardSettingsPage<CWizardPasswordPanel, 5008>;
// Its panel's OnPageShown restarts the clock and OnPageLeaving stops it (both bound by the
// common wrapper).
using CWizardTime = CWizardSettingsPage<CWizardTimePanel, 5009>;
using CWizardLanguage = CWizardSettingsPage<CWizardLanguagePanel, 5014>;
