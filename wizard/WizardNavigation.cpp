/*
 * Finds the wizard and page around a window and works on the wizard's buttons. The lookups climb
 * the parent chain, starting with the window itself, and the other functions build on them, so a
 * window outside a wizard leads to null, false or no action.
 */
#include "WizardNavigation.h"

#include <wx/wizard.h>

wxWizard* FindOwningWizard(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent())
        if (wxWizard* wizard = dynamic_cast<wxWizard*>(w)) return wizard;
    return nullptr;
}

wxWizardPage* FindOwningPage(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent())
        if (wxWizardPage* page = dynamic_cast<wxWizardPage*>(w)) return page;
    return nullptr;
}

bool IsCurrentWizardPage(wxWindow* window) {
    wxWizard* wizard = FindOwningWizard(window);
    wxWizardPage* page = FindOwningPage(window);
    return wizard && page && wizard->GetCurrentPage() == page;
}

wxWindow* FindWizardButton(wxWindow* window, int id) {
    wxWizard* wizard = FindOwningWizard(window);
    return wizard ? wizard->FindWindow(id) : nullptr;
}

void ShowWizardNextAndBack(wxWindow* window) {
    bool changed = false;
    for (int id : {int(wxID_FORWARD), int(wxID_BACKWARD)}) {
        wxWindow* button = FindWizardButton(window, id);
        // Show() stands on the left of the or, so the second button is shown even when the first
        // already set changed.
        if (button && !button->IsShown()) changed = button->Show() || changed;
    }
    if (changed) RelayoutWizard(window);
}

void RelayoutWizard(wxWindow* window) {
    if (wxWizard* wizard = FindOwningWizard(window)) wizard->Layout();
}

void EnableWizardNext(wxWindow* window, bool enable) {
    if (wxWindow* next = FindWizardButton(window, wxID_FORWARD)) next->Enable(enable);
}
