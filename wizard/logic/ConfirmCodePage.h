#pragma once
// The name the confirmation page shows for a code page.
#include <wx/string.h>

// The code-page table's name of `codePage`; "" for one the table does not hold.
wxString ConfirmCodePageName(int codePage);
