// Checks shared by the fuzz targets: what a text that left a parser must look like.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <wx/string.h>

namespace fuzzcheck {

[[noreturn]] inline void Fail() { __builtin_trap(); }
inline void Require(bool ok) {
    if (!ok) Fail();
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL.
inline bool IsCleanUtf8(const char* text, size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + n >= size) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

inline void RequireUtf8(const std::string& text, size_t maxBytes) {
    Require(text.size() <= maxBytes);
    Require(IsCleanUtf8(text.data(), text.size()));
}

// A text the windows get: no NUL inside, its UTF-8 form is clean and reads back the same.
inline void RequireWx(const wxString& text, size_t maxChars) {
    Require(text.length() <= maxChars);
    Require(text.find(wxUniChar(0)) == wxString::npos);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Require(text.empty() || utf8.length() > 0);
    Require(IsCleanUtf8(utf8.data(), utf8.length()));
    Require(wxString::FromUTF8(utf8.data(), utf8.length()) == text);
}

// A fixed field that holds its terminator.
template <size_t N>
void RequireTerminated(const char (&field)[N]) {
    Require(std::memchr(field, 0, N) != nullptr);
}

}  // namespace fuzzcheck
