#include "ConfirmCodePage.h"

// Until the code-page table is in, the number itself stands for the name.
wxString ConfirmCodePageName(int codePage) {
    return codePage > 0 ? wxString::Format("%d", codePage) : wxString();
}
