#include "HelpersValidators.h"

#include <cstring>

namespace {

int Report(int* code, int value) {
    if (code) *code = value;
    return value == 0 ? 1 : 0;
}

bool IsAsciiLetter(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

int CheckTextLimit(const char* text, int* code, size_t limit) {
    if (!text || !*text) return Report(code, -1);
    if (std::strlen(text) > limit) return Report(code, -2);
    if (std::strpbrk(text, ":^")) return Report(code, -3);
    return Report(code, 0);
}

}  // namespace

int CheckServerName(const wxString& name, int* code) {
    if (name.empty()) return Report(code, -1);
    if (name.length() >= 15) return Report(code, -2);
    bool allDigits = true;
    for (wxUniChar c : name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '-') return Report(code, -3);
        if (!IsAsciiDigit(c)) allDigits = false;
    }
    if (allDigits) return Report(code, -4);
    if (name[0] == '-') return Report(code, -5);
    return Report(code, 0);
}

int CheckServerName(const char* name, int* code) {
    if (!name) return Report(code, -1);
    // Byte length first, so a multi-byte text is measured as it is stored.
    if (std::strlen(name) >= 15) return Report(code, *name ? -2 : -1);
    return CheckServerName(wxString::From8BitData(name), code);
}

int CheckPassword(const char* password, int* code) {
    if (!password || !*password) return Report(code, -1);
    if (std::strlen(password) > 16) return Report(code, -2);
    return Report(code, 0);
}

int CheckPassword(const wxString& password, int* code) {
    if (password.empty()) return Report(code, -1);
    if (password.length() > 16) return Report(code, -2);
    return Report(code, 0);
}

int CheckText20(const char* text, int* code) { return CheckTextLimit(text, code, 20); }
int CheckText15(const char* text, int* code) { return CheckTextLimit(text, code, 15); }

bool IsHexDigit(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
