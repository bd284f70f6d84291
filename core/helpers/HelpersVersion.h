// Firmware version texts: the text of a device's version tag and the comparison of texts such
// as "3.2.1 (0512)".
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

// 0 equal, 1 the first is newer, 2 the second is newer, 3 not comparable (different numbers
// of dot-separated parts, or a number too large to compare). Null texts count as empty.
int CompareVersion(const char* first, const char* second);
int CompareVersion(const wxString& first, const wxString& second);

// Version text of tag 2 (value bytes, value length, plain = trailer word is not 1).
std::string FormatVersionText(const uint8_t* value, int length, bool plain);
