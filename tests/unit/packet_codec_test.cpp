// Datagram codec: header, add limits, serialisation and the readers on well-formed and
// malformed input. Inputs are written as raw hex bytes beside the expected result.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "Packet.h"

namespace tavori::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Input strings group their bytes with blanks for reading, so the helper behind this shorthand has
// to skip spaces between byte pairs.
Bytes Hex(const std::string& hex) { return tavori::test::HexToBytes(hex); }

// An answer header (device MAC, no client marker, command 1) followed by the given payload.
const char* kAnswerHeader = "001122334455 0000 0100 0100 0000 2504";

// Joins header text and payload text before decoding, so the first tag entry starts at offset 16.
// Answer("0103 414243") is 16 + 5 = 21 bytes.
Bytes Answer(const std::string& payloadHex) { return Hex(std::string(kAnswerHeader) + payloadHex); }

// Copies a datagram into a heap block of exactly its size so ASan sees any read past the end.
struct ExactBuffer {
    explicit ExactBuffer(const Bytes& b)
        : data(new uint8_t[b.size() ? b.size() : 1]), size(int(b.size())) {
        if (!b.empty()) std::memcpy(data.get(), b.data(), b.size());
    }
    std::unique_ptr<uint8_t[]> data;
    int size;
};

// A discovery request is a bare header: the return value is the length written, with no tag
// entries behind it.
TEST(PacketHeader, DiscoveryRequestIsTheSixteenFixedBytes) {
    uint8_t buf[PACKET_BUFFER_SIZE];
    ASSERT_EQ(BuildDiscoveryRequest(buf, sizeof buf), 16);
    // In wire order: six zero address bytes, the client marker 436c, sequence 0, command 1 as
    // 0100, status 0 and the trailer 2504.
    EXPECT_EQ(ToHex(buf, 16), "000000000000436c0000010000002504");
}

TEST(PacketHeader, BuildPacketWritesFieldsLittleEndianAndCopiesPayload) {
    const uint8_t mac[6] = {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5};
    uint8_t prefix[8];
    MakeRequestPrefix(mac, prefix);
    const uint8_t payload[] = {0xFF, 0x04, 1, 2, 3, 4};
    uint8_t buf[64];
    ASSERT_EQ(BuildPacket(buf, sizeof buf, prefix, 0x1234, 9999, 0, payload, 6), 22);
    EXPECT_EQ(ToHex(buf, 22),
              "a0b1c2d3e4f5436c0f2734120000"
              "2504"
              "ff0401020304");

    PACKET_HEADER h;
    ASSERT_TRUE(ReadPacketHeader(buf, 22, h));
    EXPECT_EQ(h.sequence, 9999);
    EXPECT_EQ(h.command, 0x1234);
    EXPECT_EQ(h.trailer, 0x0425);
    EXPECT_TRUE(IsClientRequest(buf, 22));
    uint8_t again[16];
    WritePacketHeader(h, again);
    EXPECT_EQ(0, std::memcmp(again, buf, 16));
}

TEST(PacketHeader, BuildPacketCapacityLimits) {
    uint8_t buf[PACKET_BUFFER_SIZE + 1];
    std::vector<uint8_t> payload(PACKET_BUFFER_SIZE, 0x11);
    uint8_t prefix[8] = {};
    struct Case {
        int capacity;
        int payloadLength;
        int expected;
    } cases[] = {
        {15, 0, 0},
        {16, 0, 16},
        {16, 1, 0},
        {PACKET_BUFFER_SIZE, PACKET_BUFFER_SIZE - 16, PACKET_BUFFER_SIZE},
        {PACKET_BUFFER_SIZE, PACKET_BUFFER_SIZE - 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPacket(buf, c.capacity, prefix, 1, 0, 0, payload.data(), c.payloadLength),
                  c.expected)
            << "capacity " << c.capacity << " payload " << c.payloadLength;
    // An absent payload with a length is an empty payload.
    EXPECT_EQ(BuildPacket(buf, 64, prefix, 1, 0, 0, nullptr, 10), 16);
}

// Twelve bytes are four short of a header. The read fails and leaves the caller's struct as it
// was, which the preset command 77 shows.
TEST(PacketHeader, ShortDatagramHasNoHeader) {
    const Bytes b = Hex("001122334455436c00000100");
    PACKET_HEADER h;
    h.command = 77;
    EXPECT_FALSE(ReadPacketHeader(b.data(), int(b.size()), h));
    EXPECT_EQ(h.command, 77);
    // The marker occupies offsets 6 and 7, so at least 8 bytes are needed; with 7 the answer is no
    // although the first marker byte is there.
    EXPECT_FALSE(IsClientRequest(b.data(), 7));
}

TEST(PacketAdd, EntriesAsOnTheWire) {
    PACKET_TAG_LIST list{};
    ASSERT_EQ(AddTagString(list, 11, "admin"), 1);
    ASSERT_EQ(AddTagInt(list, 255, -2), 1);
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(AddTagBytes(list, 12, mac, 6), 1);
    ASSERT_EQ(AddExtTagInt(list, 401, 3), 1);
    ASSERT_EQ(AddExtTagString(list, 552, "ab"), 1);
    const int32_t ints[] = {1, 0x01020304};
    ASSERT_EQ(AddExtTagInts(list, 0x12345678, ints, 2), 1);
    ASSERT_EQ(AddExtTagInts(list, 600, ints, 0), 1);
    ASSERT_EQ(AddTagBytes(list, 7, nullptr, 0), 1);
    EXPECT_EQ(list.count, 8);
    EXPECT_TRUE(TagListComplete(list));

    uint8_t out[PACKET_BUFFER_SIZE];
    const int n = SerializeTags(list, out, sizeof out);
    EXPECT_EQ(ToHex(out, n),
              "0b06"
              "61646d696e00"
              "ff04"
              "feffffff"
              "0c06"
              "010203040506"
              "ca09"
              "91010000"
              "04"
              "03000000"
              "ca08"
              "28020000"
              "03"
              "616200"
              "ca0d"
              "78563412"
              "08"
              "01000000"
              "04030201"
              "ca05"
              "58020000"
              "00"
              "0700");
}

TEST(PacketAdd, LimitsOfEachAddFunction) {
    const std::string s127(127, 'x'), s128(128, 'x'), s122(122, 'y'), s123(123, 'y');
    const std::vector<uint8_t> b128(128, 0xAB), b129(129, 0xAB), b123(123, 0xCD), b124(124, 0xCD);
    struct Case {
        const char* what;
        int (*add)(PACKET_TAG_LIST&, const void*);
        const void* arg;
        int expected;
        int lengthByte;  // second byte of the entry when accepted
    };
    const Case cases[] = {
        {"AddTagString 127 chars",
         [](PACKET_TAG_LIST& l, const void* a) {
             return AddTagString(l, 1, static_cast<const char*>(a));
         },
         s127.c_str(), 1, 128},
        {"AddTagString 128 chars",
         [](PACKET_TAG_LIST& l, const void* a) {
             return AddTagString(l, 1, static_cast<const char*>(a));
         },
         s128.c_str(), 0, 0},
        {"AddExtTagString 122 chars",
         [](PACKET_TAG_LIST& l, const void* a) {
             return AddExtTagString(l, 552, static_cast<const char*>(a));
         },
         s122.c_str(), 1, 128},
        {"AddExtTagString 123 chars",
         [](PACKET_TAG_LIST& l, const void* a) {
             return AddExtTagString(l, 552, static_cast<const char*>(a));
         },
         s123.c_str(), 0, 0},
        {"AddTagBytes 128",
         [](PACKET_TAG_LIST& l, const void* a) { return AddTagBytes(l, 2, a, 128); }, b128.data(),
         1, 128},
        {"AddTagBytes 129",
         [](PACKET_TAG_LIST& l, const void* a) { return AddTagBytes(l, 2, a, 129); }, b129.data(),
         0, 0},
        {"AddTagBytes negative",
         [](PACKET_TAG_LIST& l, const void* a) { return AddTagBytes(l, 2, a, -1); }, b128.data(), 0,
         0},
        {"AddExtTagBytes 123",
         [](PACKET_TAG_LIST& l, const void* a) { return AddExtTagBytes(l, 402, a, 123); },
         b123.data(), 1, 128},
        {"AddExtTagBytes 124",
         [](PACKET_TAG_LIST& l, const void* a) { return AddExtTagBytes(l, 402, a, 124); },
         b124.data(), 0, 0},
        {"AddTagString null",
         [](PACKET_TAG_LIST& l, const void*) { return AddTagString(l, 1, nullptr); }, nullptr, 0,
         0},
    };
    for (const Case& c : cases) {
        PACKET_TAG_LIST list{};
        EXPECT_EQ(c.add(list, c.arg), c.expected) << c.what;
        EXPECT_EQ(list.count, c.expected) << c.what;
        EXPECT_EQ(TagListComplete(list), c.expected == 1) << c.what;
        if (c.expected) {
            EXPECT_EQ(list.entries[0].bytes[1], c.lengthByte) << c.what;
            uint8_t out[200];
            EXPECT_EQ(SerializeTags(list, out, sizeof out), 2 + c.lengthByte) << c.what;
        }
    }
}

// The largest extended value uses the slot to its last byte: 2 + 5 + 123 = 130.
TEST(PacketAdd, ExtBytesOf123FillTheWhole130ByteSlot) {
    PACKET_TAG_LIST list{};
    std::vector<uint8_t> v(123);
    // Rising values make a shifted or repeated byte visible in the comparison.
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i);
    ASSERT_EQ(AddExtTagBytes(list, 0x01020304, v.data(), 123), 1);
    uint8_t out[PACKET_BUFFER_SIZE];
    ASSERT_EQ(SerializeTags(list, out, sizeof out), 130);
    // The outer length 0x80 is 128, the number 0x01020304 is stored low byte first, and the inner
    // length 0x7b is 123.
    EXPECT_EQ(ToHex(out, 7), "ca80040302017b");
    EXPECT_EQ(0, std::memcmp(out + 7, v.data(), 123));
}

// Unlike the byte and string functions, the integer form shortens an oversized count and still
// reports success, so a caller cannot tell from the result that values were left out.
TEST(PacketAdd, AddExtTagIntsCutsTheCountTo30) {
    std::vector<int32_t> ints(40, 7);
    PACKET_TAG_LIST list{};
    ASSERT_EQ(AddExtTagInts(list, 700, ints.data(), 40), 1);
    // Thirty integers take 120 bytes, so the inner length at offset 6 is 120 and the outer one
    // 125. A 31st would need 129 and pass the 128 limit.
    EXPECT_EQ(list.entries[0].bytes[1], 4 * 30 + 5);
    EXPECT_EQ(list.entries[0].bytes[6], 120);
    // A negative count is handled as 0 and gives an entry with number and inner length only.
    ASSERT_EQ(AddExtTagInts(list, 700, ints.data(), -3), 1);
    EXPECT_EQ(list.entries[1].bytes[1], 5);
}

// Each add function has to check the entry limit for itself, so all of them run against a full
// list.
TEST(PacketAdd, The181stAddIsRefusedWhateverTheFunction) {
    // Static storage lets the captureless lambdas below use these arrays.
    static const uint8_t b[1] = {9};
    static const int32_t ints[1] = {1};
    int (*adds[])(PACKET_TAG_LIST&) = {
        [](PACKET_TAG_LIST& l) { return AddTagBytes(l, 1, b, 1); },
        [](PACKET_TAG_LIST& l) { return AddTagInt(l, 1, 5); },
        [](PACKET_TAG_LIST& l) { return AddTagString(l, 1, "a"); },
        [](PACKET_TAG_LIST& l) { return AddExtTagBytes(l, 300, b, 1); },
        [](PACKET_TAG_LIST& l) { return AddExtTagInt(l, 300, 5); },
        [](PACKET_TAG_LIST& l) { return AddExtTagInts(l, 300, ints, 1); },
        [](PACKET_TAG_LIST& l) { return AddExtTagString(l, 300, "a"); },
    };
    for (auto add : adds) {
        PACKET_TAG_LIST list{};
        for (int i = 0; i < PACKET_TAG_MAX_ENTRIES; ++i) ASSERT_EQ(add(list), 1) << i;
        EXPECT_TRUE(TagListComplete(list));
        // Snapshot of the last slot, compared after the refused add to show that nothing was
        // overwritten.
        const PACKET_TAG_ENTRY last = list.entries[179];
        EXPECT_EQ(add(list), 0);
        EXPECT_EQ(list.count, 180);
        // A full list was still complete; only the entry that found no room changes that.
        EXPECT_FALSE(TagListComplete(list));
        EXPECT_EQ(0, std::memcmp(&last, &list.entries[179], sizeof last));
    }
}

// Serialisation never hands out part of a list: three 6-byte entries need 18 bytes, and with 17
// the result is 0.
TEST(PacketSerialize, AllOrNothing) {
    PACKET_TAG_LIST list{};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AddTagInt(list, uint8_t(i), i), 1);  // 6 bytes each
    uint8_t out[32];
    EXPECT_EQ(SerializeTags(list, out, 18), 18);
    EXPECT_EQ(SerializeTags(list, out, 17), 0);
    // An empty or negative count also returns 0, so 0 alone does not tell an empty list from one
    // that did not fit.
    EXPECT_EQ(SerializeTags(list.entries, 0, out, 17), 0);
    EXPECT_EQ(SerializeTags(list.entries, -1, out, 17), 0);
    // A slot whose length byte claims more than the slot holds is not serialised.
    list.entries[1].bytes[1] = 200;
    // Large enough that lack of room cannot be the reason for the 0 expected next.
    uint8_t big[1024];
    EXPECT_EQ(SerializeTags(list, big, sizeof big), 0);
}

TEST(PacketSerialize, Full180EntryListFitsTheSendBuffer) {
    PACKET_TAG_LIST list{};
    std::vector<uint8_t> v(128, 0x5A);
    for (int i = 0; i < PACKET_TAG_MAX_ENTRIES; ++i)
        ASSERT_EQ(AddTagBytes(list, 1, v.data(), 128), 1);
    std::vector<uint8_t> out(PACKET_BUFFER_SIZE);
    ASSERT_EQ(SerializeTags(list, out.data(), PACKET_BUFFER_SIZE), PACKET_BUFFER_SIZE);
    // ... but header and payload together do not fit a packet buffer.
    std::vector<uint8_t> pkt(PACKET_BUFFER_SIZE);
    uint8_t prefix[8] = {};
    EXPECT_EQ(BuildPacket(pkt.data(), PACKET_BUFFER_SIZE, prefix, 2, 1, 0, out.data(),
                          PACKET_BUFFER_SIZE),
              0);
}

// ---- readers -------------------------------------------------------------------------------

struct FindCase {
    const char* what;
    std::string payload;  // hex after the 16-byte answer header
    uint32_t tag;
    int expectedLength;         // FindTag result with a large buffer
    std::string expectedValue;  // hex of the copied bytes
};

TEST(PacketFind, TableOfWellFormedAndMalformedAnswers) {
    const FindCase cases[] = {
        {"no payload", "", 255, 0, ""},
        {"plain int", "ff04 00000000", 255, 4, "00000000"},
        {"second entry", "0102 4100 2801 07", 40, 1, "07"},
        {"absent", "0102 4100", 40, 0, ""},
        {"empty value reads as absent", "2800 2802 4142", 40, 0, ""},
        {"extended first wins over plain", "ca09 ff000000 04 01000000 ff04 02000000", 255, 4,
         "01000000"},
        {"plain first wins over extended", "ff04 02000000 ca09 ff000000 04 01000000", 255, 4,
         "02000000"},
        {"extended above 255", "ca09 91010000 04 05000000", 401, 4, "05000000"},
        {"extended outer longer than inner", "ca0a 91010000 02 0500 eeeeee ff01 09", 255, 1, "09"},
        {"plain tag byte is not an extended number", "ca09 91010000 04 05000000", 0x91, 0, ""},
        {"plain value past the end", "0105 4142", 1, 0, ""},
        {"malformed entry ends the search", "0209 41 ff0400000000", 255, 0, ""},
        {"lone tag byte at the end", "ff04 03000000 28", 255, 4, "03000000"},
        {"lone tag byte hides later search", "28", 40, 0, ""},
        {"extended header past the end", "ca05 9101", 401, 0, ""},
        {"extended outer too short for its header", "ca03 910100 ff01 01", 255, 0, ""},
        {"extended inner past the outer length", "ca06 91010000 04 05 ff01 01", 255, 0, ""},
        {"extended inner past the datagram", "ca09 91010000 10 05000000", 401, 0, ""},
        {"extended inner zero", "ca05 91010000 00", 401, 0, ""},
        {"entry before a bad one is found", "0b03 616200 ca06 91010000 04 05", 11, 3, "616200"}};
    for (const FindCase& c : cases) {
        const ExactBuffer d(Answer(c.payload));
        uint8_t out[300];
        std::memset(out, 0xEE, sizeof out);
        const int n = FindTag(d.data.get(), d.size, c.tag, out, sizeof out);
        EXPECT_EQ(n, c.expectedLength) << c.what;
        EXPECT_EQ(ToHex(out, n), c.expectedValue) << c.what;
        // The text reader agrees and stays terminated.
        char text[300];
        const int t = FindTagString(d.data.get(), d.size, c.tag, text, sizeof text);
        EXPECT_EQ(t, c.expectedLength) << c.what;
        EXPECT_EQ(text[t], '\0') << c.what;
    }
}

// With nothing behind the header no number can match, not even 0 or the largest one.
TEST(PacketFind, DatagramOfHeaderOnlyHasNoTag) {
    const ExactBuffer d(Hex(kAnswerHeader));
    uint8_t out[8];
    for (uint32_t tag : {0u, 1u, 12u, 202u, 255u, 401u, 0xFFFFFFFFu})
        EXPECT_EQ(FindTag(d.data.get(), d.size, tag, out, sizeof out), 0) << tag;
    // A null datagram and a negative size count as empty, whatever the other argument says.
    EXPECT_EQ(FindTag(nullptr, 100, 1, out, 8), 0);
    EXPECT_EQ(FindTag(d.data.get(), -5, 1, out, 8), 0);
}

// The result is the number of bytes copied, not the length of the stored value: a 6-byte value
// read with capacity 3 returns 3, and the fourth output byte stays untouched. With capacity 0 the
// result is the same as for an absent tag.
TEST(PacketFind, CopiesAtMostTheCapacity) {
    const ExactBuffer d(Answer("0106 616263646566"));
    uint8_t out[4] = {0, 0, 0, 0};
    EXPECT_EQ(FindTag(d.data.get(), d.size, 1, out, 3), 3);
    EXPECT_EQ(ToHex(out, 4), "61626300");
    EXPECT_EQ(FindTag(d.data.get(), d.size, 1, out, 0), 0);
}

// The readers ignore the header's status field, so an answer that reports a status still yields
// its tags.
TEST(PacketFind, StatusDoesNotChangeTheTags) {
    Bytes b = Answer("ff04 fdffffff");
    b[12] = 0x05;  // non-zero status
    int32_t v = 0;
    EXPECT_EQ(FindTagInt(b.data(), int(b.size()), 255, v), 4);
    EXPECT_EQ(v, -3);
}

TEST(PacketFindString, TerminatorRules) {
    struct Case {
        const char* what;
        std::string payload;
        int capacity;
        int expected;
        std::string text;
    } cases[] = {
        // 20-byte value with its NUL, 101-byte buffer: 20 copied and a second NUL after them.
        {"value shorter than buffer",
         "0114 "
         "4b657374"
         "72656c2d"
         "4e41532d"
         "30303031"
         "41424300",
         101, 20, "Kestrel-NAS-0001ABC"},
        {"unterminated value fits", "0103 414243", 10, 3, "ABC"},
        {"value as long as the buffer", "0104 41424344", 4, 3, "ABC"},
        {"value longer than the buffer", "0108 4142434445464748", 4, 3, "ABC"},
        {"buffer of one", "0103 414243", 1, 0, ""},
        {"absent", "0203 414243", 8, 0, ""},
    };
    for (const Case& c : cases) {
        const ExactBuffer d(Answer(c.payload));
        std::vector<char> buf(size_t(c.capacity) + 4, '#');
        EXPECT_EQ(FindTagString(d.data.get(), d.size, 1, buf.data(), c.capacity), c.expected)
            << c.what;
        EXPECT_STREQ(buf.data(), c.text.c_str()) << c.what;
        EXPECT_EQ(buf[size_t(c.capacity)], '#') << c.what << ": wrote past the buffer";
        if (c.expected == 20) {
            EXPECT_EQ(buf[19], '\0') << c.what;
        }
    }
    EXPECT_EQ(FindTagString(nullptr, 0, 1, nullptr, 0), 0);
}

TEST(PacketFindInt, ShortValueFillsOnlyLowBytes) {
    struct Case {
        std::string payload;
        int32_t preset;
        int length;
        int32_t expected;
    } cases[] = {
        {"ff04 78563412", 0, 4, 0x12345678},
        {"ff01 07", -1, 1, int32_t(0xFFFFFF07)},
        {"ff02 3412", 0x7F000000, 2, 0x7F001234},
        {"ff06 010000000909", 0, 4, 1},
        {"", 42, 0, 42},
    };
    for (const Case& c : cases) {
        const ExactBuffer d(Answer(c.payload));
        int32_t v = c.preset;
        EXPECT_EQ(FindTagInt(d.data.get(), d.size, 255, v), c.length) << c.payload;
        EXPECT_EQ(v, c.expected) << c.payload;
    }
    const ExactBuffer d(Answer("c904 00000003"));
    uint32_t level = 0;
    EXPECT_EQ(FindTagUInt(d.data.get(), d.size, 201, level), 4);
    EXPECT_EQ(level, 0x03000000u);
}

TEST(PacketFindAll, EveryMatchInOrderCutAtItsNul) {
    const ExactBuffer d(
        Answer("ca09 35020000 04 41424300"   // 565 "ABC"
               "ca07 36020000 02 0200"       // 566
               "ca08 35020000 03 580059"     // 565 "X\0Y" -> "X"
               "ca05 35020000 00"            // 565 empty
               "ca08 35020000 03 4c4d4e"));  // 565 unterminated "LMN"
    std::vector<std::string> texts{"keep"};
    EXPECT_EQ(FindAllTags(d.data.get(), d.size, 565, texts), 4);
    EXPECT_EQ(texts, (std::vector<std::string>{"keep", "ABC", "X", "", "LMN"}));
}

// The third entry claims 9 bytes and has one. The walk stops there, but the two texts already
// collected are kept and counted.
TEST(PacketFindAll, StopsAtMalformedEntry) {
    const ExactBuffer d(Answer("0502 4100 0502 4200 0509 43"));
    std::vector<std::string> texts;
    EXPECT_EQ(FindAllTags(d.data.get(), d.size, 5, texts), 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B"}));
}

// Sends a list through adding, serialising and packet building, then reads it with the functions
// used for answers, since requests and answers share one entry format.
TEST(PacketRoundTrip, BuiltRequestReadsBack) {
    PACKET_TAG_LIST list{};
    ASSERT_EQ(AddTagString(list, 11, "admin"), 1);
    ASSERT_EQ(AddTagString(list, 10, "pässword"), 1);
    ASSERT_EQ(AddTagString(list, 53, "8099"), 1);
    uint8_t rec[48] = {};
    rec[0] = 'e', rec[1] = 't', rec[2] = 'h', rec[3] = '0';
    ASSERT_EQ(AddExtTagBytes(list, 402, rec, 48), 1);
    uint8_t payload[PACKET_BUFFER_SIZE], pkt[PACKET_BUFFER_SIZE];
    const int n = SerializeTags(list, payload, sizeof payload);
    uint8_t prefix[8];
    const uint8_t mac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
    MakeRequestPrefix(mac, prefix);
    const int len = BuildPacket(pkt, sizeof pkt, prefix, 27, 2, 0, payload, n);
    // The payload is 8 + 12 + 7 + 55 = 82 bytes, so the packet has 98.
    ASSERT_EQ(len, 16 + n);
    char text[128];
    EXPECT_EQ(FindTagString(pkt, len, 53, text, sizeof text), 5);
    EXPECT_STREQ(text, "8099");
    // In UTF-8 the umlaut takes two bytes: 9 bytes of text and the NUL make 10. Lengths count
    // bytes, not characters.
    EXPECT_EQ(FindTagString(pkt, len, 10, text, sizeof text), 10);
    EXPECT_STREQ(text, "pässword");
    uint8_t back[64];
    EXPECT_EQ(FindTag(pkt, len, 402, back, sizeof back), 48);
    EXPECT_EQ(0, std::memcmp(back, rec, 48));
}

}  // namespace
}  // namespace tavori::test
