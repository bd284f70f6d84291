// Bytes written as hex text and back, for tests that set wire bytes beside what they expect.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavori::test {

// Two digits a byte; blanks anywhere are passed over (so bytes can be grouped).
inline std::vector<uint8_t> HexToBytes(const std::string& hex) {
    std::string digits;
    for (char c : hex)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Lower-case digits, two a byte, no separators.
inline std::string ToHex(const uint8_t* bytes, size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

}  // namespace tavori::test
