#pragma once
// Ends a dialog with `code`: EndModal while it runs modally, otherwise only the return code is
// kept (a second EndModal, or one on a dialog shown modeless, asserts).
#include <wx/dialog.h>

inline void EndModalOrSetReturnCode(wxDialog& dlg, int code) {
    if (dlg.IsModal())
        dlg.EndModal(code);
    else
        dlg.SetReturnCode(code);
}
