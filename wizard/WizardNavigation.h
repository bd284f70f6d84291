#pragma once
// The wizard around a page's panel and its navigation buttons. A page shown on its own (tests,
// screenshots) has no wizard: every function then does nothing.
class wxWindow;
class wxWizard;
class wxWizardPage;

// The wizard that holds `window` (through its page), or null.
wxWizard* FindOwningWizard(wxWindow* window);
// The page that holds `window`, or null.
wxWizardPage* FindOwningPage(wxWindow* window);
// True when the page holding `window` is the wizard's current page.
bool IsCurrentWizardPage(wxWindow* window);
// The wizard's button with this id (wxID_FORWARD, wxID_BACKWARD, ...), or null.
wxWindow* FindWizardButton(wxWindow* window, int id);
// Shows Next and Back, which an earlier page may have hidden.
void ShowWizardNextAndBack(wxWindow* window);
// Lays the wizard out again after its buttons were shown or hidden.
void RelayoutWizard(wxWindow* window);
// Enables or disables Next.
void EnableWizardNext(wxWindow* window, bool enable);
