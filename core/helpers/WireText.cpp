#include "WireText.h"

#include <cstdint>
#include <cstring>

#include <wx/strconv.h>

namespace {

// Strict UTF-8: the toolkit's decoder also takes encoded surrogates (ED A0 80), which are
// no text GTK can show, so those bytes take the ISO-8859-1 road like any other non-UTF-8.
bool IsStrictUtf8(const unsigned char* p, size_t size) {
    size_t i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1Fu, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0Fu, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07u, min = 0x10000;
        } else {
            return false;
        }
        if (size - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

wxString WireTextToString(const char* bytes, size_t maxBytes) {
    if (!bytes || maxBytes == 0) return wxString();
    const void* nul = std::memchr(bytes, 0, maxBytes);
    const size_t len = nul ? size_t(static_cast<const char*>(nul) - bytes) : maxBytes;
    if (len == 0) return wxString();
    wxString text;
    if (IsStrictUtf8(reinterpret_cast<const unsigned char*>(bytes), len))
        text = wxString::FromUTF8(bytes, len);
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
    // Step back over continuation bytes (10xxxxxx) so the cut lands on a character start; a
    // character has at most three of them, so more are no UTF-8 (ISO-8859-1 text of a
    // device) and the cut stays where it is rather than emptying the text.
    while (cut > 0 && maxBytes - cut < 3 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    if ((static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) cut = maxBytes;
    return bytes.substr(0, cut);
}
