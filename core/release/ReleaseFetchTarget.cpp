#include "ReleaseFetchTarget.h"

#include <wx/event.h>

wxEvent* MakeReleaseEvent(wxEventType type, int id) {
    static const wxClassInfo* const commandEventClass = wxClassInfo::FindClass("wxCommandEvent");
    if (commandEventClass) {
        if (wxEvent* event = wxDynamicCast(commandEventClass->CreateObject(), wxEvent)) {
            event->SetEventType(type);
            event->SetId(id);
            return event;
        }
    }
    return new wxThreadEvent(type, id);
}

bool PostToReleaseTarget(const WindowTarget& target, wxEventType type, int id) {
    if (!target.handler) return false;
    return PostToWindowTarget(target, MakeReleaseEvent(type, id));
}
