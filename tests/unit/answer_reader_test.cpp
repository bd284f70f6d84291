// The bounded answer reader: cursor reads and tag reads never pass the answer's end, texts end
// inside their field, and a read that fails leaves its destination as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AnswerReader.h"
#include "HexBytes.h"

namespace tavori::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Header of a discovery answer from 00:11:22:33:44:55 (sequence 1, trailer 0x0425).
const char* kHeader = "001122334455 0000 0100 0100 0000 2504";

// An exact heap copy, so that ASan sees any read past the end.
struct Exact {
    explicit Exact(const std::string& hex) : bytes(HexToBytes(hex)) {
        data.reset(new uint8_t[bytes.size() + !bytes.size()]);
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    AnswerReader Reader() const { return AnswerReader(data.get(), int(bytes.size())); }
    Bytes bytes;
    std::unique_ptr<uint8_t[]> data;
};

TEST(AnswerReader, CursorReadsStopAtTheEndAndLeaveTheirTarget) {
    const Exact a(std::string(kHeader) + "0a0b0c0d 414243");
    AnswerReader r = a.Reader();
    PACKET_HEADER header;
    ASSERT_TRUE(r.ReadHeader(header));
    EXPECT_EQ(header.command, 1);
    EXPECT_EQ(header.sequence, 1);
    int32_t v = 0;
    ASSERT_TRUE(r.ReadInt(v));
    EXPECT_EQ(uint32_t(v), 0x0d0c0b0au);
    EXPECT_EQ(r.Remaining(), 3);
    char field[3] = {'x', 'x', 'x'};
    EXPECT_FALSE(r.ReadText(field, sizeof field, 4));  // four asked, three left
    EXPECT_EQ(field[0], 'x');
    ASSERT_TRUE(r.ReadText(field, sizeof field, 3));  // cut to the field, terminated
    EXPECT_STREQ(field, "AB");
    EXPECT_EQ(r.Remaining(), 0);
    uint8_t b = 7;
    EXPECT_FALSE(r.ReadBytes(&b, 1));
    EXPECT_EQ(b, 7);
    EXPECT_FALSE(r.ReadInt(v));

    AnswerReader shortOne(a.data.get(), 15);
    EXPECT_FALSE(shortOne.HasHeader());
    EXPECT_FALSE(shortOne.ReadHeader(header));
    AnswerReader none(nullptr, 40);
    EXPECT_EQ(none.size(), 0);
    EXPECT_FALSE(none.ReadBytes(&b, 1));
}

TEST(AnswerReader, TagReadsTakeTheFirstEntryAndCheckItsSize) {
    // Tag 1 "office", tag 5 empty, tag 32 one byte, tag 201 four bytes, extended tag 552 "cloud".
    const Exact a(std::string(kHeader) + "01 06 6f6666696365  05 00  20 01 00  c9 04 00020103" +
                  "ca 0a 28020000 05 636c6f7564  01 03 787878");
    const AnswerReader r = a.Reader();
    char name[5] = "----";
    EXPECT_TRUE(r.TagText(1, name));
    EXPECT_STREQ(name, "offi");  // cut to the field
    char empty[4] = "abc";
    EXPECT_FALSE(r.TagText(5, empty));  // present but empty: untouched
    EXPECT_STREQ(empty, "abc");
    EXPECT_FALSE(r.TagText(99, empty));
    char cloud[16] = {};
    EXPECT_TRUE(r.TagText(552, cloud));
    EXPECT_STREQ(cloud, "cloud");

    uint8_t four[4] = {9, 9, 9, 9};
    EXPECT_FALSE(r.TagExact(32, four, 4));  // one byte is not four
    EXPECT_EQ(four[0], 9);
    EXPECT_TRUE(r.TagExact(201, four, 4));
    EXPECT_EQ(four[3], 3);
    uint32_t level = 0;
    EXPECT_EQ(r.TagUInt(201, level), 4);
    EXPECT_EQ(level, 0x03010200u);
    int32_t flag = 0x7f7f7f00;
    EXPECT_EQ(r.TagInt(32, flag), 1);
    EXPECT_EQ(flag, 0x7f7f7f00);  // only the low byte replaced (it was 0)
    EXPECT_EQ(r.TagBytes(1, nullptr, 0), 0);
}

TEST(AnswerReader, AMalformedEntryHidesEverythingAfterIt) {
    // Tag 1 claims 9 bytes where 3 remain: nothing after the header is read.
    const Exact a(std::string(kHeader) + "20 01 01  01 09 414243");
    const AnswerReader r = a.Reader();
    uint8_t flag = 0;
    EXPECT_EQ(r.TagBytes(32, &flag, 1), 1);  // before the bad entry
    char name[8] = "keep";
    EXPECT_FALSE(r.TagText(1, name));
    EXPECT_STREQ(name, "keep");
}

}  // namespace
}  // namespace tavori::test
