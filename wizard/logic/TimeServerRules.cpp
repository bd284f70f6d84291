#include "TimeServerRules.h"

#include "WireText.h"

namespace {

// Blanks of any script and the C0 and C1 control characters, DEL included.
bool IsBlankOrControl(wxUniChar c) {
    static const wxUint32 kBlanks[] = {0x20,   0xA0,   0x1680, 0x2028, 0x2029,
                                       0x202F, 0x205F, 0x3000, 0xFEFF};
    const wxUint32 v = c.GetValue();
    if (v < 0x20 || (v >= 0x7F && v <= 0x9F) || (v >= 0x2000 && v <= 0x200B)) return true;
    for (wxUint32 blank : kBlanks)
        if (v == blank) return true;
    return false;
}

}  // namespace

TimeServerCheck CheckTimeServerName(const wxString& text) {
    if (text.empty()) return TIME_SERVER_EMPTY;
    if (!WireTextFits(text, TIME_SERVER_MAX_BYTES)) return TIME_SERVER_TOO_LONG;
    if (text[0] == '-') return TIME_SERVER_INVALID;
    for (wxUniChar c : text)
        if (IsBlankOrControl(c)) return TIME_SERVER_INVALID;
    return TIME_SERVER_OK;
}

wxString DefaultTimeServer() { return wxS("pool.ntp.org"); }
