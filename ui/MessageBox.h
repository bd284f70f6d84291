#pragma once
// The one way Tavori's windows show a message box. It is the toolkit's modal message box (a
// real dialog that the modal dialog hook sees) unless a test replaced it through
// PanelServices' messageBox for a scope. GUI thread only.
#include <wx/string.h>

class wxWindow;

// `style` takes the toolkit's wxOK/wxYES_NO/wxCANCEL/wxICON_*/wxCENTRE flags; returns the
// toolkit's answer (wxOK, wxYES, wxNO, wxCANCEL).
int ShowMessageBox(const wxString& text, const wxString& caption, long style,
                   wxWindow* parent = nullptr);
