#include "WizardPageEvents.h"

// Defined in this order on purpose: SHOWN takes its number from the toolkit before LEAVING.
wxDEFINE_EVENT(TAVORI_EVT_PAGE_SHOWN, wxCommandEvent);
wxDEFINE_EVENT(TAVORI_EVT_PAGE_LEAVING, wxCommandEvent);

void PostPageEvent(wxEvtHandler* page, wxEventType type) {
    if (!page) return;
    wxCommandEvent event(type, 0);
    page->AddPendingEvent(event);
}
