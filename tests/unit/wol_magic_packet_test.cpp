// Magic packet layout and the address texts a wake accepts (no traffic: see tests/net).
#include <gtest/gtest.h>

#include "MagicPacket.h"

namespace tavori::test {
namespace {

TEST(MagicPacketTest, Layout) {
    const wol::MagicPacket p = wol::BuildMagicPacket({0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F});
    // Six bytes of 0xFF, sixteen copies of the address (96 bytes) and six zero bytes make 108.
    ASSERT_EQ(p.size(), 108u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p[i], 0xFF);
    for (size_t r = 0; r < 16; ++r) {
        const uint8_t expect[6] = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F};
        // Byte i of copy r lies at 6 + r * 6 + i; the last one, r = 15 and i = 5, is at 101, just
        // before the zero bytes.
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p[6 + r * 6 + i], expect[i]) << r << "/" << i;
    }
    for (size_t i = 102; i < 108; ++i) EXPECT_EQ(p[i], 0x00);
}

TEST(MagicPacketTest, ParseHexByte) {
    struct Case {
        const char* text;
        int value;
    };
    // One or two hex digits are read and everything else gives 0. The result alone therefore
    // cannot tell "00" from a refused text, so check the digits before relying on the value.
    const Case cases[] = {{"00", 0}, {"ff", 255}, {"FF", 255}, {"7", 7},   {"1a", 26},
                          {"", 0},   {"G1", 0},   {"1G", 0},   {"123", 0}, {"-1", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseHexByte(wxString::FromUTF8(c.text)), c.value) << c.text;
}

TEST(MagicPacketTest, OnlyTwelveHexDigitsAreAnAddress) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Twelve digits pass either without separators or with hyphens, and spaces around the text are
    // ignored. Colons are refused, as are eleven digits and seven pairs.
    const Case cases[] = {{"1A-2B-3C-4D-5E-6F", true},     {"1a2b3c4d5e6f", true},
                          {" 1A-2B-3C-4D-5E-6F ", true},   {"1A-2B-3C-4D-5E", false},
                          {"1A-2B-3C-4D-5E-6F-70", false}, {"1A:2B:3C:4D:5E:6F", false},
                          {"1A-2B-3C-4D-5E-6G", false},    {"", false},
                          {"1A-2B-3C-4D-5E-6", false}};
    for (const Case& c : cases) {
        std::array<uint8_t, 6> mac{};
        EXPECT_EQ(wol::ParseMacAddress(wxString::FromUTF8(c.text), mac), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(mac, (std::array<uint8_t, 6>{0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F})) << c.text;
        }
    }
}

TEST(MagicPacketTest, SplitAddressList) {
    using V = std::vector<wxString>;
    EXPECT_EQ(wol::SplitAddressList(wxS("00-11-22-33-44-55")), (V{wxS("00-11-22-33-44-55")}));
    EXPECT_EQ(wol::SplitAddressList(wxS("00-11-22-33-44-55, 66-77-88-99-AA-BB")),
              (V{wxS("00-11-22-33-44-55"), wxS("66-77-88-99-AA-BB")}));
    EXPECT_EQ(wol::SplitAddressList(wxS("00-11-22-33-44-55, ")),
              (V{wxS("00-11-22-33-44-55")}));  // no empty tail
    // An empty text gives no items at all, not one empty item.
    EXPECT_EQ(wol::SplitAddressList(wxS("")), V{});
    EXPECT_EQ(wol::SplitAddressList(wxS("a, b, c")), (V{wxS("a"), wxS("b"), wxS("c")}));
    // After the first ", " separators are found by the comma alone, and two characters skipped.
    EXPECT_EQ(wol::SplitAddressList(wxS("a, b,xc")), (V{wxS("a"), wxS("b"), wxS("c")}));
    // Without a single ", " in the text nothing is split, so a bare comma stays inside the one
    // item.
    EXPECT_EQ(wol::SplitAddressList(wxS("a,b")), (V{wxS("a,b")}));
}

TEST(MagicPacketTest, RefusedAddressesAreReportedWithoutAnySocket) {
    const auto results = SendMagicPacket({wxS("1A-2B"), wxS("not a mac")});
    ASSERT_EQ(results.size(), 2u);
    // Each refused text still gets its own result.
    for (const auto& r : results) EXPECT_EQ(r.status, wol::WakeStatus::NotAnAddress);
    EXPECT_FALSE(wol::AllSent(results));
    // AllSent is true for an empty list, so a caller has to check separately that there was
    // something to send.
    EXPECT_TRUE(wol::AllSent({}));
}

}  // namespace
}  // namespace tavori::test
