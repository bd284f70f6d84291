#pragma once
// The page wrapper: every wizard page is a wxWizardPageSimple holding one settings panel.
// The page lays the panel out, fits the wizard to itself and forwards to the panel:
//   TAVORI_EVT_PAGE_SHOWN   -> panel->OnPageShown   (core's parent window := the panel)
//   TAVORI_EVT_PAGE_LEAVING -> panel->OnPageLeaving (nothing unless the panel overrides it)
//   wxEVT_WIZARD_CANCEL     -> panel->OnWizardCancel (the quit question; No vetoes)
//   wxEVT_INIT_DIALOG       -> panel->OnInitDialog  (fill the controls)
// The wizard posts the two page events and the init-dialog event to the page (any id).
//
//   class CWizardServerName : public CPanelWizardPageOf<CWizardServerNamePanel> { ... };
//   auto* page = new CWizardServerName(wizard);
//   page->GetPanel()->SetDeviceKey(mac);
//   page->GetPanel()->SetSettings(&record);
#include <functional>

#include <wx/wizard.h>

#include "SettingsPanel.h"

class CPanelWizardPage : public wxWizardPageSimple {
public:
    // Creates the panel with `make(this)` (the page is its parent) and wires it up.
    CPanelWizardPage(wxWizard* wizard, const std::function<CSettingsPanel*(wxWindow*)>& make);
    // Deletes the panel, then the page goes.
    ~CPanelWizardPage() override;

    CSettingsPanel* GetSettingsPanel() const { return m_pPanel; }
    // Takes the size the panel needs now (after its contents changed before the wizard runs)
    // and makes the wizard's page area at least as large.
    void FitToPanel();

private:
    CSettingsPanel* m_pPanel = nullptr;
};

// The same with the panel's own type.
template <class Panel>
class CPanelWizardPageOf : public CPanelWizardPage {
public:
    explicit CPanelWizardPageOf(wxWizard* wizard)
        : CPanelWizardPage(wizard,
                           [](wxWindow* page) -> CSettingsPanel* { return new Panel(page); }) {}
    Panel* GetPanel() const { return static_cast<Panel*>(GetSettingsPanel()); }
};
