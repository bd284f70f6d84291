#include "PanelWizardPage.h"

#include <wx/sizer.h>

#include "WizardPageEvents.h"

CPanelWizardPage::CPanelWizardPage(wxWizard* wizard,
                                   const std::function<CSettingsPanel*(wxWindow*)>& make)
    : wxWizardPageSimple(wizard) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pPanel = make(this);
    // The panel fills the page area, which is as large as the largest page.
    sizer->Add(m_pPanel, 1, wxEXPAND, 0);
    SetSizer(sizer);
    FitToPanel();

    Bind(TAVORI_EVT_PAGE_SHOWN, &CSettingsPanel::OnPageShown, m_pPanel);
    Bind(TAVORI_EVT_PAGE_LEAVING, &CSettingsPanel::OnPageLeaving, m_pPanel);
    Bind(wxEVT_WIZARD_CANCEL, &CSettingsPanel::OnWizardCancel, m_pPanel);
    Bind(wxEVT_INIT_DIALOG, &CSettingsPanel::HandleInitDialog, m_pPanel);
}

void CPanelWizardPage::FitToPanel() {
    SetMinSize(wxDefaultSize);
    m_pPanel->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
    GetSizer()->Fit(this);
    if (auto* wizard = dynamic_cast<wxWizard*>(GetParent())) wizard->FitToPage(this);
}

CPanelWizardPage::~CPanelWizardPage() {
    // Unbound first: the panel goes before the page's own event handling stops.
    Unbind(TAVORI_EVT_PAGE_SHOWN, &CSettingsPanel::OnPageShown, m_pPanel);
    Unbind(TAVORI_EVT_PAGE_LEAVING, &CSettingsPanel::OnPageLeaving, m_pPanel);
    Unbind(wxEVT_WIZARD_CANCEL, &CSettingsPanel::OnWizardCancel, m_pPanel);
    Unbind(wxEVT_INIT_DIALOG, &CSettingsPanel::HandleInitDialog, m_pPanel);
    // A deleted child leaves its parent's child list, so the page's base destructor does not
    // delete it again.
    delete m_pPanel;
    m_pPanel = nullptr;
}
