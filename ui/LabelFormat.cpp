/*
 * Scans a label once from left to right and copies it while filling in values; the label variant
 * escapes the values first and then runs the same scan.
 */
#include "LabelFormat.h"

#include <wx/control.h>

wxString FillPlaceholders(const wxString& format, const std::vector<wxString>& values) {
    size_t next = 0;
    wxString out;
    out.reserve(format.length());
    for (auto it = format.begin(); it != format.end(); ++it) {
        auto after = it;
        // With one value "A", "5%% %s %s" gives "5% A %s". A '%' at the very end has no partner
        // and is copied.
        if (*it != '%' || ++after == format.end()) {
            out += *it;
            continue;
        }
        if (*after == '%') {
            out += '%';
            it = after;
        } else if (*after == 's' && next < values.size()) {
            out += values[next++];
            it = after;
        } else {
            // Only the '%' is written; the next turn copies the character behind it.
            out += *it;  // not ours to interpret: shown as written
        }
    }
    return out;
}

wxString FillLabelPlaceholders(const wxString& format, const std::vector<wxString>& values) {
    std::vector<wxString> escaped;
    escaped.reserve(values.size());
    for (const wxString& v : values) escaped.push_back(wxControl::EscapeMnemonics(v));
    return FillPlaceholders(format, escaped);
}
