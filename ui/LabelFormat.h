#pragma once
// Fills "%s" placeholders of a label taken from the resource file or a catalog. The label is
// never handed to printf: a stray "%d" or "%n" in a translation stays visible text instead of
// reading arguments that are not there.
#include <wx/string.h>
#include <vector>

// Replaces the first "%s" with the first value, the next with the next, and so on; "%%"
// becomes "%". Placeholders beyond the values, and every other "%" sequence, stay as they are.
// Values are inserted verbatim (a value holding "%s" is not filled again).
wxString FillPlaceholders(const wxString& format, const std::vector<wxString>& values);

// As above for the label of a static text or button: '&' in the values is doubled so that the
// toolkit shows it instead of taking it as a mnemonic marker.
wxString FillLabelPlaceholders(const wxString& format, const std::vector<wxString>& values);
