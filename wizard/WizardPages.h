#pragma once
// Every page class the setup wizard's page list can hold.
#include "WizardConfiguringPanel.h"
#include "WizardConfirmPanel.h"
#include "WizardDiskPanels.h"
#include "WizardFinishPanel.h"
#include "WizardNetworkPanel.h"
#include "WizardSettingsPages.h"
#include "WizardUpdatePanel.h"
#include "WizardUploadPanels.h"
#include "WizardWelcomePanel.h"
