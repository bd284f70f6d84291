/*
 * Passes the code page to the table's lookup and returns its answer.
 */
#include "ConfirmCodePage.h"

#include "CodePageTable.h"

wxString ConfirmCodePageName(int codePage) {
    wxString name;
    return GetCodePageName(codePage, name);
}
