// The one rule for texts that cross the wire (device names, model names, user names, ...).
//
// On the wire a text is bytes. Reading: bytes up to the first NUL (or the field's end) are
// decoded as UTF-8; when they are not valid UTF-8 they are taken as ISO-8859-1, which maps
// every byte, so a name a device sent never turns into an empty string. Writing: typed text
// goes out as UTF-8, and a field's byte limit is checked on the encoded bytes, not on the
// number of characters.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

// Decodes at most `maxBytes` bytes, stopping at the first NUL.
wxString WireTextToString(const char* bytes, size_t maxBytes);
wxString WireTextToString(const std::string& bytes);

// UTF-8 bytes of a typed text (no terminator).
std::string StringToWireText(const wxString& text);

// True when the UTF-8 form of `text` has at most `maxBytes` bytes (terminator not counted).
bool WireTextFits(const wxString& text, size_t maxBytes);

// UTF-8 form in `out` when it has at most `maxBytes` bytes; false (out cleared) otherwise.
bool StringToWireText(const wxString& text, size_t maxBytes, std::string& out);

// Copies the UTF-8 form into a fixed field of `capacity` bytes, terminated. False, with the
// field set to an empty text, when it needs more than capacity - 1 bytes.
bool CopyWireText(const wxString& text, char* field, size_t capacity);

// Cuts UTF-8 bytes to at most `maxBytes` without splitting a character.
std::string TruncateUtf8(const std::string& bytes, size_t maxBytes);
