#pragma once
// The one place where the wizard gets its configuring page (page id 5017), so that the page
// can be exchanged without touching the page list.
class CPanelWizardPage;
class wxWizard;

CPanelWizardPage* CreateConfiguringPage(wxWizard* wizard);
