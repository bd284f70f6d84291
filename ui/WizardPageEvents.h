#pragma once
// Tavori's own two wizard page events. The toolkit has wizard events of similar meaning and
// name (wxEVT_WIZARD_PAGE_SHOWN, EVT_WIZARD_PAGE_SHOWN): these are different types with
// different C++ names so that neither can be bound in place of the other.
//
// The wizard posts them (AddPendingEvent, so they arrive after the page change is complete):
//   TAVORI_EVT_PAGE_SHOWN    to the page that has become current;
//   TAVORI_EVT_PAGE_LEAVING  to the page that is being left (forward or back).
// Both travel as a wxCommandEvent with id 0 and no payload. The page wrapper
// (PanelWizardPage.h) forwards them to its panel's OnPageShown / OnPageLeaving.
#include <wx/event.h>

wxDECLARE_EVENT(TAVORI_EVT_PAGE_SHOWN, wxCommandEvent);
wxDECLARE_EVENT(TAVORI_EVT_PAGE_LEAVING, wxCommandEvent);

// Queues one of the two events (or any command event type) with id 0 to `page`.
void PostPageEvent(wxEvtHandler* page, wxEventType type);
