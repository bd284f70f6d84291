#include "DottedAddress.h"

#include "HelpersIpAddress.h"

void ParseDottedAddress(const char* text, uint8_t out[4]) {
    if (!text || !out) return;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = (*p++ == '-');
        // Only the low 8 bits count, so the value is kept modulo 256 while it is read: no
        // overflow however long the digit run.
        unsigned value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) value = (value * 10u + unsigned(*p - '0')) & 0xFFu;
        out[i] = uint8_t(negative ? (0x100u - value) & 0xFFu : value);
        while (*p && *p != '.') ++p;
        if (!*p) return;
        ++p;
    }
}

std::string FormatDottedAddress(const uint8_t address[4]) { return FormatIPv4Bytes(address); }

bool IsZeroAddress(const uint8_t address[4]) {
    return address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
}
