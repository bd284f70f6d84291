#pragma once
// The ten file-name code pages a device can use, with their display names (English catalog
// keys: translate when showing, the table itself is built before any catalog is loaded).
#include <wx/string.h>

struct CodePageRow {
    int codePage;
    const char* displayName;  // shown (after translation)
    const char* secondName;   // travels with the row, shown nowhere
};

constexpr int CODE_PAGE_ROWS = 10;
extern const CodePageRow CodePageTable[CODE_PAGE_ROWS];

// The row of a code page, or -1 when the table does not hold it.
int CodePageRowOf(int codePage);
// The code page for a system language (the toolkit's wxLANGUAGE_* id; see PanelLanguage.h).
int DefaultCodePageFor(int language);
// out := the translated display name of the code page, or empty when it is not in the table.
wxString GetCodePageName(int codePage, wxString& out);
