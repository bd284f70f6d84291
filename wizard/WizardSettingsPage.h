#pragma once
// A page of the wizard's page list holding one panel of the given kind, with its page id.
//   using CWizardServerName = CWizardSettingsPage<CWizardServerNamePanel, 5007>;
#include "PanelWizardPage.h"

template <class Panel, int PageId>
class CWizardSettingsPage : public CPanelWizardPageOf<Panel> {
public:
    static constexpr int kPageId = PageId;
    using CPanelWizardPageOf<Panel>::CPanelWizardPageOf;
};
