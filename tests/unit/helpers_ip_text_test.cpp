#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "HelpersIpAddress.h"

namespace tavori::test {
namespace {

// One address in both forms the core holds: a number with the first octet in the most
// significant byte, and four bytes with the first octet first.
struct AddressCase {
    uint32_t number;
    uint8_t bytes[4];
    const char* text;
};

TEST(DottedAddressText, NumberAndBytesGiveTheSameText) {
    const AddressCase cases[] = {
        {0x00000000u, {0, 0, 0, 0}, "0.0.0.0"},
        {0xFFFFFFFFu, {255, 255, 255, 255}, "255.255.255.255"},
        {0xC0A80001u, {192, 168, 0, 1}, "192.168.0.1"},
        // Distinct octets: a swapped or host-memory read shows up as "4.3.2.1".
        {0x01020304u, {1, 2, 3, 4}, "1.2.3.4"},
        {0x0A000080u, {10, 0, 0, 128}, "10.0.0.128"},  // high bit of a low octet
        {0x80000001u, {128, 0, 0, 1}, "128.0.0.1"},    // high bit of the number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatIPv4Text(c.number), c.text);
        EXPECT_EQ(FormatIPv4Bytes(c.bytes), c.text);
    }
}

TEST(DottedAddressText, HostPortTextUsesTheNumberForm) {
    EXPECT_EQ(FormatAddressPort(0x01020304u, 80, 554), wxString("1.2.3.4"));
    EXPECT_EQ(FormatAddressPort(0xFFFFFFFFu, 8080, 554), wxString("255.255.255.255:8080"));
}

}  // namespace
}  // namespace tavori::test
