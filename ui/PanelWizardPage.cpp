/*
 * Builds a panel as the child of a wizard page, sizes page and wizard around it, and binds the
 * page's events straight to the panel's methods. The bindings hold the bare panel pointer, so they
 * are removed before the panel is deleted.
 */
#include "PanelWizardPage.h"

#include <wx/sizer.h>

#include "WizardPageEvents.h"

CPanelWizardPage::CPanelWizardPage(wxWizard* wizard,
                                   const std::function<CSettingsPanel*(wxWindow*)>& make)
    : wxWizardPageSimple(wizard) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Runs before any derived page is constructed, so `make` may use the page only as a parent
    // window.
    m_pPanel = make(this);
    sizer->Add(m_pPanel, 0, 0, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    sizer->Fit(this);
    if (wizard) wizard->FitToPage(this);

    Bind(TAVORI_EVT_PAGE_SHOWN, &CSettingsPanel::OnPageShown, m_pPanel);
    Bind(TAVORI_EVT_PAGE_LEAVING, &CSettingsPanel::OnPageLeaving, m_pPanel);
    Bind(wxEVT_WIZARD_CANCEL, &CSettingsPanel::OnWizardCancel, m_pPanel);
    Bind(wxEVT_INIT_DIALOG, &CSettingsPanel::HandleInitDialog, m_pPanel);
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
