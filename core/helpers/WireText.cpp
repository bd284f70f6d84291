#include "WireText.h"

#include <cstring>

#include <wx/strconv.h>

wxString WireTextToString(const char* bytes, size_t maxBytes) {
    if (!bytes || maxBytes == 0) return wxString();
    const void* nul = std::memchr(bytes, 0, maxBytes);
    const size_t len = nul ? size_t(static_cast<const char*>(nul) - bytes) : maxBytes;
    if (len == 0) return wxString();
    wxString text = wxString::FromUTF8(bytes, len);
    if (text.empty()) text = wxString(bytes, wxConvISO8859_1, len);
    return text;
}

wxString WireTextToString(const std::string& bytes) {
    return WireTextToString(bytes.data(), bytes.size());
}

std::string StringToWireText(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

bool WireTextFits(const wxString& text, size_t maxBytes) {
    return text.utf8_str().length() <= maxBytes;
}

bool StringToWireText(const wxString& text, size_t maxBytes, std::string& out) {
    out = StringToWireText(text);
    if (out.size() <= maxBytes) return true;
    out.clear();
    return false;
}

bool CopyWireText(const wxString& text, char* field, size_t capacity) {
    if (!field || capacity == 0) return false;
    const std::string utf8 = StringToWireText(text);
    if (utf8.size() + 1 > capacity) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, utf8.data(), utf8.size());
    field[utf8.size()] = '\0';
    return true;
}

std::string TruncateUtf8(const std::string& bytes, size_t maxBytes) {
    if (bytes.size() <= maxBytes) return bytes;
    size_t cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so the cut lands on a character start.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    return bytes.substr(0, cut);
}
