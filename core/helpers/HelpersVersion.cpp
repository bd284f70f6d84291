#include "HelpersVersion.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads a decimal integer from the start of [begin, end): leading blanks, one sign, then
// digits up to the first non-digit; no digits gives 0. False when the number overflows.
bool ReadLeadingInt(const char* begin, const char* end, long long& value) {
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = (*p == '-');
        ++p;
    }
    long long v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) return false;
    }
    value = negative ? -v : v;
    return true;
}

struct SplitVersion {
    std::vector<long long> parts;
    long long build = 0;
    bool ok = true;
};

SplitVersion Split(const char* text) {
    SplitVersion out;
    if (!text) text = "";
    const char* end = text + std::strlen(text);
    const char* paren = std::strchr(text, '(');
    if (paren) {
        const char* buildEnd = paren + 1;
        for (int i = 0; i < 8 && buildEnd < end; ++i) ++buildEnd;
        out.ok = ReadLeadingInt(paren + 1, buildEnd, out.build);
        end = paren;
    }
    const char* start = text;
    for (;;) {
        const char* dot = static_cast<const char*>(std::memchr(start, '.', size_t(end - start)));
        const char* partEnd = dot ? dot : end;
        long long v = 0;
        if (!ReadLeadingInt(start, partEnd, v)) out.ok = false;
        out.parts.push_back(v);
        if (!dot) break;
        start = dot + 1;
    }
    return out;
}

}  // namespace

int CompareVersion(const char* first, const char* second) {
    const SplitVersion a = Split(first);
    const SplitVersion b = Split(second);
    if (!a.ok || !b.ok || a.parts.size() != b.parts.size()) return 3;
    for (size_t i = 0; i < a.parts.size(); ++i) {
        if (a.parts[i] != b.parts[i]) return a.parts[i] > b.parts[i] ? 1 : 2;
    }
    if (a.build != b.build) return a.build > b.build ? 1 : 2;
    return 0;
}

int CompareVersion(const wxString& first, const wxString& second) {
    return CompareVersion(static_cast<const char*>(first.utf8_str()),
                          static_cast<const char*>(second.utf8_str()));
}

std::string FormatVersionText(const uint8_t* value, int length, bool plain) {
    if (!value || length <= 0) return {};
    const int major = value[0] >> 4, minor = value[0] & 0x0F;
    const int sub = length >= 2 ? value[1] : 0;
    char text[64];
    if (length == 8) {
        char tail[7] = {};
        for (int i = 0; i < 6 && value[2 + i]; ++i) tail[i] = char(value[2 + i]);
        const char* w = plain ? "" : "w";
        if (sub == 254)
            std::snprintf(text, sizeof text, "%s%d.%d.%s", w, major, minor, tail);
        else
            std::snprintf(text, sizeof text, "%s%d.%d%d%s", w, major, minor, sub, tail);
    } else if (sub == 254) {
        std::snprintf(text, sizeof text, "%d.%d", major, minor);
    } else {
        std::snprintf(text, sizeof text, "%d.%d%d", major, minor, sub);
    }
    return text;
}
