#include "MessageBox.h"

#include <wx/msgdlg.h>

#include "PanelServices.h"

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    const PanelServices& s = GetPanelServices();
    if (s.messageBox) return s.messageBox(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}
