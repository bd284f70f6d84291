/*
 * Holds the Base64 functions, the tokenizer, the Internet checksum and the argument checks of the
 * echo ping to fixed results. Encode and Decode wrap the buffer-based Base64 calls so that tests
 * can compare strings, and Encode takes its buffer size from Base64EncodedCapacity, which is
 * thereby tested too. NextToken remembers its place between calls, so the order of those calls is
 * part of the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HelpersBase64.h"
#include "HelpersIcmp.h"
#include "HelpersTokenizer.h"

namespace tavori::test {
namespace {

// The returned length must equal the length of the terminated text, so the terminator is not
// counted.
std::string Encode(const std::string& in) {
    std::vector<char> out(Base64EncodedCapacity(in.size()));
    const long n = Base64Encode(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                                out.data(), out.size());
    EXPECT_GE(n, 0);
    EXPECT_EQ(std::strlen(out.data()), size_t(n));
    return std::string(out.data());
}

// Decoded data is never longer than its Base64 text, so one byte more than the input leaves room
// for the terminator, even for empty input. A negative result becomes a marker text, because as a
// size_t it would be a huge length.
std::string Decode(const std::string& in, long* count = nullptr) {
    std::vector<unsigned char> out(in.size() + 1);
    const long n = Base64Decode(in.data(), in.size(), out.data(), out.size());
    if (count) *count = n;
    return n < 0 ? std::string("<error>")
                 : std::string(reinterpret_cast<char*>(out.data()), size_t(n));
}

TEST(Base64, KnownVectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Encode(v.first), v.second);
        EXPECT_EQ(Decode(v.second), v.first);
    }
    long n = -9;
    EXPECT_EQ(Decode("", &n), "");
    EXPECT_EQ(n, 0);
}

TEST(Base64, LineBreaksAndSkippedWhitespace) {
    // 57 bytes are 19 groups of three and give 19 * 4 = 76 characters. The line break follows even
    // when no further text does, hence 77.
    const std::string input(57, 'x');  // exactly 76 output characters
    const std::string once = Encode(input);
    ASSERT_EQ(once.size(), 77u);
    EXPECT_EQ(once[76], '\n');
    const std::string longer = Encode(std::string(100, '\x01'));
    EXPECT_EQ(longer.find('\n'), 76u);
    EXPECT_EQ(Decode(longer), std::string(100, '\x01'));
    EXPECT_EQ(Decode(" Zm9v\r\n\tYmFy "), "foobar");
    EXPECT_EQ(Decode("Zg==trailing"), "f");  // the padding ends the groups
}

TEST(Base64, CapacityAndBadInputAreErrors) {
    // The text foo becomes four characters plus a terminator: four bytes are one too few, five
    // just fit. After the error the buffer holds an empty string instead of half a result.
    char small[4];
    EXPECT_EQ(Base64Encode(reinterpret_cast<const unsigned char*>("foo"), 3, small, sizeof(small)),
              -1);
    EXPECT_EQ(small[0], '\0');
    char exact[5];
    EXPECT_EQ(Base64Encode(reinterpret_cast<const unsigned char*>("foo"), 3, exact, sizeof(exact)),
              4);
    unsigned char out[3];
    EXPECT_EQ(Base64Decode("Zm9v", 4, out, sizeof(out)), -1);  // no room for the terminator
    unsigned char room[8];
    EXPECT_EQ(Base64Decode("Zm9v", 4, room, sizeof(room)), 3);
    EXPECT_EQ(Base64Decode("Zm*v", 4, room, sizeof(room)), -1);
    // A single character carries only 6 bits, too few for one byte.
    EXPECT_EQ(Base64Decode("Z", 1, room, sizeof(room)), -1);
    // Null input of length 0 counts as empty text, while an output without room is an error.
    EXPECT_EQ(Base64Decode(nullptr, 0, room, sizeof(room)), 0);
    EXPECT_EQ(Base64Decode("Zg==", 4, nullptr, 0), -1);
}

TEST(Tokenizer, FindCharOrEndAndNextToken) {
    const char* text = "abc,def";
    // A character that is not found gives the position of the terminator, here text + 7, and not
    // null.
    EXPECT_EQ(FindCharOrEnd(text, ','), text + 3);
    EXPECT_EQ(FindCharOrEnd(text, '#'), text + 7);

    // Passing a text starts a scan and passing null continues it. Unlike strtok, two delimiters in
    // a row give an empty token and a finished scan gives an empty string instead of null, so a
    // caller cannot tell the two apart by the result.
    char line[] = "a,b,,c";
    EXPECT_STREQ(NextToken(line, ",;"), "a");
    EXPECT_STREQ(NextToken(nullptr, ",;"), "b");
    EXPECT_STREQ(NextToken(nullptr, ",;"), "");
    EXPECT_STREQ(NextToken(nullptr, ",;"), "c");
    EXPECT_STREQ(NextToken(nullptr, ",;"), "");  // the scan is over
    EXPECT_STREQ(NextToken(nullptr, ",;"), "");

    char other[] = "x;y,z";
    EXPECT_STREQ(NextToken(other, ";,"), "x");  // only the first delimiter counts
    EXPECT_STREQ(NextToken(nullptr, ";,"), "y,z");
    char whole[] = "whole";
    EXPECT_STREQ(NextToken(whole, ""), "whole");
    EXPECT_STREQ(NextToken(nullptr, ""), "");
}

TEST(InternetChecksum, Rfc1071Examples) {
    // The example words of RFC 1071, section 3: sum 0xDDF2, checksum 0x220D.
    const unsigned char words[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    // The four words add up to 0x2DDF0; adding the carry 2 to the low 16 bits gives 0xDDF2, and
    // its complement is the checksum.
    EXPECT_EQ(InternetChecksum(words, sizeof(words)), 0x220D);
    const unsigned char odd[] = {0x01};
    EXPECT_EQ(InternetChecksum(odd, 1), 0xFEFF);  // the odd byte is a high byte
    EXPECT_EQ(InternetChecksum(nullptr, 0), 0xFFFF);
    // A header with its checksum in place sums to zero.
    unsigned char echo[8] = {8, 0, 0, 0, 0x12, 0x34, 0, 1};
    // The checksum field must be zero during this call. The words 0x0800, 0x1234 and 0x0001 add up
    // to 0x1A35, so 0xE5CA is stored, high byte first; with it the sum is 0xFFFF and its
    // complement 0.
    const uint16_t sum = InternetChecksum(echo, sizeof(echo));
    echo[2] = uint8_t(sum >> 8);
    echo[3] = uint8_t(sum);
    EXPECT_EQ(InternetChecksum(echo, sizeof(echo)), 0);
    EXPECT_EQ(HelperStub(), 0);
}

TEST(IcmpEchoPing, RefusesBadArgumentsWithoutTraffic) {
    // Starts as true so that a refusal that reset the flag to false would show.
    bool answered = true;
    EXPECT_EQ(IcmpEchoPing(nullptr, 1, 1, true, &answered), EINVAL);
    EXPECT_EQ(IcmpEchoPing("127.0.0.1", 0, 1, true, &answered), EINVAL);
    EXPECT_EQ(IcmpEchoPing("127.0.0.1", 1, 0, true, &answered), EINVAL);
    EXPECT_TRUE(answered);  // untouched on refusal
}

}  // namespace
}  // namespace tavori::test
