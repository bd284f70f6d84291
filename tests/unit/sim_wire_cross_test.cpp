// Cross-decoding: Tavori's codec and the simulator's own (tools/sim/wire.py, written
// separately) must read each other's datagrams to the same fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Packet.h"
#include "SimHarness.h"

namespace tavori::test {
namespace {

using nlohmann::json;

// Checks two implementations of one datagram format against each other in both directions.
// Requests put together with the C++ tag and packet functions go through SimWireDecode, and a JSON
// spec encoded by SimWireEncode is read back with the header and Find functions. The last test
// gives both readers the same damaged bytes and expects them to give up at the same entry. The MAC
// address below is shared: Build puts it into the requests, and the simulator's answer carries it
// in the header and again in tag 12.
const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};

// Serialises the tags first, because BuildPacket needs the finished payload and its length. Both
// buffers are static and reused by the next call, so the result is copied into a vector that a
// later call cannot change.
std::vector<uint8_t> Build(uint16_t command, uint16_t seq, uint16_t status,
                           const PACKET_TAG_LIST& list) {
    static uint8_t payload[PACKET_BUFFER_SIZE];
    static uint8_t out[PACKET_BUFFER_SIZE];
    uint8_t first8[8];
    MakeRequestPrefix(kMac, first8);
    int plen = SerializeTags(list, payload, sizeof payload);
    int n = BuildPacket(out, sizeof out, first8, command, seq, status, payload, plen);
    return std::vector<uint8_t>(out, out + n);
}

TEST(SimWireCross, SimulatorReadsTavoriRequestsToTheSameFields) {
    auto list = std::make_unique<PACKET_TAG_LIST>();
    ASSERT_EQ(AddTagString(*list, 11, "admin"), 1);
    ASSERT_EQ(AddTagString(*list, 10, "secret"), 1);
    ASSERT_EQ(AddTagInt(*list, 33, -7), 1);
    const uint8_t addr[4] = {10, 99, 0, 77};
    ASSERT_EQ(AddTagBytes(*list, 5, addr, 4), 1);
    const uint8_t rec[48] = {'e', 't', 'h', '0'};
    ASSERT_EQ(AddExtTagBytes(*list, 402, rec, sizeof rec), 1);
    ASSERT_EQ(AddExtTagInt(*list, 452, 1), 1);
    ASSERT_EQ(AddExtTagString(*list, 565, "(GMT+01:00) Berlin"), 1);
    const int32_t ints[3] = {1, -2, 3};
    ASSERT_EQ(AddExtTagInts(*list, 455, ints, 3), 1);
    const std::string longText(127, 'x');
    ASSERT_EQ(AddTagString(*list, 200, longText.c_str()), 1);

    auto d = Build(23, 4242, 0, *list);
    auto got = SimWireDecode(d.data(), d.size());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->mac, "00-08-9B-AB-CD-EF");
    EXPECT_TRUE(got->client);
    EXPECT_EQ(got->seq, 4242);
    EXPECT_EQ(got->cmd, 23);
    EXPECT_EQ(got->status, 0);
    EXPECT_EQ(got->trailer, 0x0425);
    EXPECT_TRUE(got->error.empty()) << got->error;
    ASSERT_EQ(got->TagNumbers(), (std::vector<uint32_t>{11, 10, 33, 5, 402, 452, 565, 455, 200}));
    EXPECT_EQ(got->tags[0].text, "admin");
    EXPECT_EQ(got->tags[1].text, "secret");  // the decode command line masks nothing
    EXPECT_EQ(got->tags[2].intValue, -7);
    EXPECT_EQ(got->tags[3].bytes, std::vector<uint8_t>(addr, addr + 4));
    EXPECT_TRUE(got->tags[4].ext);
    EXPECT_EQ(got->tags[4].bytes, std::vector<uint8_t>(rec, rec + 48));
    EXPECT_EQ(got->tags[5].intValue, 1);
    EXPECT_TRUE(got->tags[5].ext);
    EXPECT_EQ(got->tags[6].text, "(GMT+01:00) Berlin");
    EXPECT_EQ(got->tags[7].len, 12);
    EXPECT_EQ(got->tags[8].text, longText);
}

TEST(SimWireCross, SimulatorReadsTheDiscoveryRequest) {
    uint8_t d[PACKET_HEADER_SIZE];
    ASSERT_EQ(BuildDiscoveryRequest(d, sizeof d), PACKET_HEADER_SIZE);
    auto got = SimWireDecode(d, sizeof d);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->mac, "00-00-00-00-00-00");
    EXPECT_TRUE(got->client);
    EXPECT_EQ(got->seq, 0);
    EXPECT_EQ(got->cmd, 1);
    EXPECT_EQ(got->length, 16);
    EXPECT_TRUE(got->tags.empty());
}

TEST(SimWireCross, TavoriReadsSimulatorAnswersToTheSameFields) {
    // Tag 255 still fits a one-byte tag number, so it has to ask for the extended form; 552 and
    // 565 do not fit and carry no flag.
    json spec = {{"mac", "00:08:9b:ab:cd:ef"},
                 {"marker", ""},
                 {"seq", 3},
                 {"cmd", 5},
                 {"status", 5},
                 {"trailer", 1},
                 {"tags",
                  {{{"tag", 1}, {"text", "alpha"}},
                   {{"tag", 2}, {"hex", "35fe616263000000"}},
                   {{"tag", 12}, {"mac", "00:08:9b:ab:cd:ef"}},
                   {{"tag", 13}, {"int", 4}},
                   {{"tag", 32}, {"byte", 0}},
                   {{"tag", 201}, {"uint", 0x03010192u}},
                   {{"tag", 552}, {"text", "alpha.cloud.invalid"}},
                   {{"tag", 565}, {"text", "zone one"}},
                   {{"tag", 565}, {"text", "zone two"}},
                   {{"tag", 255}, {"ext", true}, {"int", -2}},
                   {{"tag", 255}, {"int", 0}}}}};
    auto bytes = SimWireEncode(spec);
    ASSERT_TRUE(bytes.has_value());
    const auto& d = *bytes;
    const int n = static_cast<int>(d.size());

    PACKET_HEADER h;
    ASSERT_TRUE(ReadPacketHeader(d.data(), n, h));
    EXPECT_EQ(0, std::memcmp(h.mac, kMac, 6));
    EXPECT_FALSE(IsClientRequest(d.data(), n));
    EXPECT_EQ(h.sequence, 3);
    EXPECT_EQ(h.command, 5);
    EXPECT_EQ(h.status, 5);
    EXPECT_EQ(h.trailer, 1);

    char text[101];
    // The result counts the closing NUL: five letters give 6.
    EXPECT_EQ(FindTagString(d.data(), n, 1, text, sizeof text), 6);
    EXPECT_STREQ(text, "alpha");
    uint8_t version[8];
    ASSERT_EQ(FindTag(d.data(), n, 2, version, sizeof version), 8);
    EXPECT_EQ(version[0], 0x35);
    EXPECT_EQ(version[1], 254);
    uint8_t slot[8] = {};
    // The result is the length of the entry, 6, not the size of the larger buffer.
    EXPECT_EQ(FindTag(d.data(), n, 12, slot, sizeof slot), 6);
    EXPECT_EQ(0, std::memcmp(slot, kMac, 6));
    int32_t disks = 0;
    EXPECT_EQ(FindTagInt(d.data(), n, 13, disks), 4);
    EXPECT_EQ(disks, 4);
    // Starts at 1, so the 0 expected below can only come from the datagram.
    uint8_t init = 1;
    EXPECT_EQ(FindTag(d.data(), n, 32, &init, 1), 1);
    EXPECT_EQ(init, 0);
    uint32_t level = 0;
    EXPECT_EQ(FindTagUInt(d.data(), n, 201, level), 4);
    EXPECT_EQ(level, 0x03010192u);
    EXPECT_GT(FindTagString(d.data(), n, 552, text, sizeof text), 0);
    EXPECT_STREQ(text, "alpha.cloud.invalid");
    std::vector<std::string> zones;
    EXPECT_EQ(FindAllTags(d.data(), n, 565, zones), 2);
    EXPECT_EQ(zones, (std::vector<std::string>{"zone one", "zone two"}));
    // First match wins, whichever form: the extended 255 stands first.
    int32_t result = 0;
    EXPECT_EQ(FindTagInt(d.data(), n, 255, result), 4);
    // Both 255 entries are four bytes long, so only the value tells them apart; a search that
    // preferred the plain form would give 0.
    EXPECT_EQ(result, -2);
}

TEST(SimWireCross, BothStopAtTheSameMalformedEntries) {
    // Each payload: one good entry (tag 1 "ok"), then a broken one, then tag 40 that
    // neither side may reach.
    const std::vector<std::string> broken = {
        "0132616263",              // plain entry longer than the datagram
        "ca09280200",              // extended header cut short
        "ca09280200003c61626364",  // extended inner length past the end
        "ca06280200001478787878787878787878787878787878787878",  // inner past outer
    };
    for (const auto& tail : broken) {
        SCOPED_TRACE(tail);
        json spec = {{"mac", "00:08:9b:ab:cd:ef"},
                     {"marker", ""},
                     {"cmd", 1},
                     {"tags", {{{"tag", 1}, {"text", "ok"}}}}};
        auto head = SimWireEncode(spec);
        ASSERT_TRUE(head.has_value());
        std::vector<uint8_t> d = *head;
        for (size_t i = 0; i + 1 < tail.size(); i += 2)
            d.push_back(static_cast<uint8_t>(std::stoi(tail.substr(i, 2), nullptr, 16)));
        const uint8_t tag40[] = {40, 3, 'H', 'R', 0};
        d.insert(d.end(), tag40, tag40 + sizeof tag40);

        auto sim = SimWireDecode(d.data(), d.size());
        ASSERT_TRUE(sim.has_value());
        EXPECT_FALSE(sim->error.empty());
        EXPECT_EQ(sim->TagNumbers(), std::vector<uint32_t>{1});

        char text[16];
        const int n = static_cast<int>(d.size());
        EXPECT_EQ(FindTagString(d.data(), n, 1, text, sizeof text), 3);
        EXPECT_EQ(FindTagString(d.data(), n, 40, text, sizeof text), 0);
    }
}

}  // namespace
}  // namespace tavori::test
