#pragma once
// The one message every resource-loaded window shows when its resource is missing from
// "Ravlo_Nas.xrc". Untranslated on purpose: it names a developer fault, not a user action.
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/xrc/xmlres.h>

#include "MessageBox.h"

inline const wxString& XrcMissingMessage() {
    static const wxString text = wxS("Missing wxXmlResource::Get()->Load() in OnInit()?");
    return text;
}

// Message box "Missing wxXmlResource::Get()->Load() in OnInit()?" captioned "Message", OK only.
inline void ShowXrcMissing() { ShowMessageBox(XrcMissingMessage(), wxS("Message"), wxOK); }

// Loads dialog resource `name` into `dlg`; reports a missing resource and returns false.
// A dialog whose resource is missing is still created (empty), so the caller can go on with
// it: setting a title or showing a window that was never created would crash.
inline bool LoadXrcDialog(wxDialog* dlg, wxWindow* parent, const wxString& name) {
    if (wxXmlResource::Get()->LoadDialog(dlg, parent, name)) return true;
    if (!dlg->GetHandle()) dlg->Create(parent, wxID_ANY, wxEmptyString);
    ShowXrcMissing();
    return false;
}

// Same for a panel resource.
inline bool LoadXrcPanel(wxPanel* panel, wxWindow* parent, const wxString& name) {
    if (wxXmlResource::Get()->LoadPanel(panel, parent, name)) return true;
    if (!panel->GetHandle()) panel->Create(parent, wxID_ANY);
    ShowXrcMissing();
    return false;
}
