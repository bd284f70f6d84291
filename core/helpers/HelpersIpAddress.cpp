#include "HelpersIpAddress.h"

#include <cstdio>
#include <cstring>

namespace {

// One field [begin, end): blanks, an optional '+', then only digits, value at most 255.
// Digits are accumulated with an early stop so long runs cannot wrap around.
bool ReadField(const char* begin, const char* end, unsigned char& value) {
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    if (p == end) return false;
    unsigned v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + unsigned(*p - '0');
        if (v > 255) return false;
    }
    value = static_cast<unsigned char>(v);
    return true;
}

bool ParseInto(const char* text, unsigned char* out) {
    if (!text) return false;
    int dots = 0;
    for (const char* p = text; *p; ++p) dots += (*p == '.');
    if (dots != 3) return false;
    const char* start = text;
    for (int i = 0; i < 4; ++i) {
        const char* dot = std::strchr(start, '.');
        const char* end = dot ? dot : start + std::strlen(start);
        unsigned char v = 0;
        if (!ReadField(start, end, v)) return false;
        if (out) out[i] = v;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool IsValidIPAddress(const char* text) { return ParseInto(text, nullptr); }

bool IsValidIPAddress(const wxString& text) {
    return IsValidIPAddress(static_cast<const char*>(text.utf8_str()));
}

bool ParseIPAddress(const char* text, unsigned char* out) {
    if (!out) return false;
    return ParseInto(text, out);
}

bool ParseIPAddress(const wxString& text, unsigned char* out) {
    if (!out) return false;
    return ParseInto(static_cast<const char*>(text.utf8_str()), out);
}

std::string FormatIPv4Text(uint32_t address) {
    const uint8_t bytes[4] = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                              uint8_t(address)};
    return FormatIPv4Bytes(bytes);
}

std::string FormatIPv4Bytes(const uint8_t address[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(address[0]), unsigned(address[1]),
                  unsigned(address[2]), unsigned(address[3]));
    return text;
}

wxString FormatHostPort(const wxString& host, unsigned long webPort, unsigned long streamPort) {
    if (streamPort != 554) return wxString::Format("%s:%lu/%lu", host, webPort, streamPort);
    if (webPort != 80) return wxString::Format("%s:%lu", host, webPort);
    return host;
}

wxString FormatHostPorts(const wxString& firstHost, unsigned long firstWebPort,
                         const wxString& secondHost, unsigned long secondWebPort,
                         unsigned long firstStreamPort, unsigned long secondStreamPort) {
    const wxString first =
        firstHost.empty() ? wxString() : FormatHostPort(firstHost, firstWebPort, firstStreamPort);
    const wxString second = secondHost.empty()
                                ? wxString()
                                : FormatHostPort(secondHost, secondWebPort, secondStreamPort);
    if (second.empty()) return first;
    if (first.empty()) return wxString();
    return first + "; " + second;
}

wxString FormatAddressPort(uint32_t address, unsigned long webPort, unsigned long streamPort) {
    return FormatHostPort(wxString(FormatIPv4Text(address)), webPort, streamPort);
}
