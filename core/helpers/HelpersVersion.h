// Comparison of firmware version texts such as "3.2.1 (0512)".
#pragma once

#include <wx/string.h>

// 0 equal, 1 the first is newer, 2 the second is newer, 3 not comparable (different numbers
// of dot-separated parts, or a number too large to compare). Null texts count as empty.
int CompareVersion(const char* first, const char* second);
int CompareVersion(const wxString& first, const wxString& second);
