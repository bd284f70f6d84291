// The text rule: wire bytes -> wxString (UTF-8, else ISO-8859-1), typed text -> UTF-8 with the
// byte limit checked after encoding.
#include <gtest/gtest.h>

#include <cstring>

#include "WireText.h"

namespace tavori::test {
namespace {

TEST(WireText, DecodeTable) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t maxBytes;
        const wchar_t* expected;
    } cases[] = {
        {"ascii", "NAS-01", 64, L"NAS-01"},
        {"utf-8", "B\xC3\xBCro", 64, L"B\u00FCro"},
        {"latin-1 fallback", "B\xFCro", 64, L"B\u00FCro"},
        {"lone continuation byte", "\x80\x41", 64, L"\u0080A"},
        {"stops at the first NUL", std::string("ab\0cd", 5), 64, L"ab"},
        {"unterminated, cut at the field", "abcdef", 3, L"abc"},
        {"utf-8 cut inside a character falls back", "\xC3\xBC\xC3\xBC", 3, L"\u00C3\u00BC\u00C3"},
        // The toolkit's decoder takes these; GTK cannot show them.
        {"surrogate encoded as utf-8 falls back", "\xED\xA0\x80", 64, L"\u00ED\u00A0\u0080"},
        {"overlong form falls back", "\xC0\xAF", 64, L"\u00C0\u00AF"},
        {"empty", "", 64, L""},
    };
    for (const Case& c : cases) {
        const wxString s = WireTextToString(c.bytes.data(), std::min(c.maxBytes, c.bytes.size()));
        EXPECT_EQ(s, wxString(c.expected)) << c.what;
    }
    EXPECT_EQ(WireTextToString(std::string("\xE9t\xE9")), wxString(L"\u00E9t\u00E9"));
    EXPECT_TRUE(WireTextToString(nullptr, 10).empty());
}

TEST(WireText, NameNeverBecomesEmpty) {
    // Every non-empty byte sequence without NUL decodes to a non-empty string.
    for (int b = 1; b < 256; ++b) {
        // 0xFF never occurs in UTF-8, so the two-byte call has to take the fallback for every b.
        const char one[2] = {char(b), char(0xFF)};
        EXPECT_FALSE(WireTextToString(one, 2).empty()) << b;
        EXPECT_FALSE(WireTextToString(one, 1).empty()) << b;
    }
}

TEST(WireText, EncodeChecksBytesNotCharacters) {
    const wxString umlauts(L"\u00FC\u00FC\u00FC");  // 3 characters, 6 bytes
    EXPECT_EQ(StringToWireText(umlauts), "\xC3\xBC\xC3\xBC\xC3\xBC");
    EXPECT_TRUE(WireTextFits(umlauts, 6));
    EXPECT_FALSE(WireTextFits(umlauts, 5));
    std::string out = "old";
    EXPECT_FALSE(StringToWireText(umlauts, 5, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(StringToWireText(umlauts, 6, out));
    EXPECT_EQ(out.size(), 6u);

    // A field of 16 bytes takes 15 bytes plus the terminator.
    char field[16];
    std::memset(field, '#', sizeof field);
    EXPECT_TRUE(CopyWireText(wxString(L"\u00FCber-server123"), field, sizeof field));  // 15 bytes
    EXPECT_STREQ(field,
                 "\xC3\xBC"
                 "ber-server123");
    EXPECT_FALSE(CopyWireText(wxString(L"\u00FCber-server1234"), field, sizeof field));
    EXPECT_STREQ(field, "");
    // And back again.
    EXPECT_EQ(WireTextToString(StringToWireText(wxString(L"\u65E5\u672C"))),
              wxString(L"\u65E5\u672C"));
}

TEST(WireText, TruncateKeepsWholeCharacters) {
    const std::string s = "a\xC3\xBC\xE2\x82\xAC";  // a, u-umlaut (2), euro (3)
    EXPECT_EQ(TruncateUtf8(s, 10), s);
    EXPECT_EQ(TruncateUtf8(s, 6), s);
    EXPECT_EQ(TruncateUtf8(s, 5), "a\xC3\xBC");
    EXPECT_EQ(TruncateUtf8(s, 4), "a\xC3\xBC");
    EXPECT_EQ(TruncateUtf8(s, 2), "a");
    EXPECT_EQ(TruncateUtf8(s, 0), "");
    // ISO-8859-1 bytes that look like a run of continuation bytes are cut where asked, not
    // stepped back to nothing.
    const std::string latin(200, '\xA9');
    EXPECT_EQ(TruncateUtf8(latin, 127), latin.substr(0, 127));
    EXPECT_EQ(TruncateUtf8("\x80\x80", 1), "\x80");
    EXPECT_EQ(TruncateUtf8("ab\xF0\x9F\x98\x80", 5), "ab");  // four-byte character
}

}  // namespace
}  // namespace tavori::test
