/*
 * Checks a time-server name in one pass over its characters, tracking the length of the current
 * label and whether only digits and dots were seen. A text of that numeric kind then goes through
 * a stricter IPv4 parse.
 */
#include "TimeServerRules.h"

#include "WireText.h"

namespace {

bool IsAsciiAlnum(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsIPv4(const wxString& text) {
    int parts = 0;
    size_t i = 0;
    // The bound includes the end so that a trailing dot gets one more round, finds no digits and
    // fails: "1.2.3.4." is refused.
    while (i <= text.length()) {
        size_t digits = 0;
        int value = 0;
        while (i < text.length() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + int(text[i] - '0');
            ++i;
            // Leaving at the fourth digit also keeps `value` from overflowing.
            if (++digits > 3) return false;
        }
        if (digits == 0 || value > 255) return false;
        ++parts;
        if (i == text.length()) break;
        if (text[i] != '.') return false;
        ++i;
    }
    return parts == 4;
}

}  // namespace

TimeServerCheck CheckTimeServerName(const wxString& text) {
    if (text.empty()) return TIME_SERVER_EMPTY;
    if (!WireTextFits(text, TIME_SERVER_MAX_BYTES)) return TIME_SERVER_TOO_LONG;
    bool digitsAndDots = true;
    size_t label = 0;
    wxUniChar previous = '.';
    for (wxUniChar c : text) {
        if (c == '.') {
            // A dot closes a label, which refuses "a..b", ".a" and "a-.b".
            if (label == 0 || previous == '-') return TIME_SERVER_INVALID;
            label = 0;
        } else if (IsAsciiAlnum(c) || c == '-') {
            if (c == '-' && label == 0) return TIME_SERVER_INVALID;  // also the leading '-'
            if (++label > 63) return TIME_SERVER_INVALID;
            if (c < '0' || c > '9') digitsAndDots = false;
        } else {
            return TIME_SERVER_INVALID;
        }
        previous = c;
    }
    // One trailing dot (a fully qualified name) is fine; an empty label elsewhere is not.
    if (previous == '-') return TIME_SERVER_INVALID;
    if (digitsAndDots && !IsIPv4(text)) return TIME_SERVER_INVALID;
    return TIME_SERVER_OK;
}

wxString DefaultTimeServer() { return wxS("pool.ntp.org"); }
