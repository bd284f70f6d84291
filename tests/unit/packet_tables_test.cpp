// Command/tag vocabulary and the two fixed records carried in tag values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HexBytes.h"
#include "Packet.h"
#include "PacketTables.h"

namespace tavori::test {
namespace {

TEST(PacketTables, CommandCodesAndFirstTimeouts) {
    struct Case {
        uint16_t code;
        int timeout;
    } cases[] = {
        {CMD_DISCOVERY, 0},
        {CMD_READ_CONFIG, 3000},
        {CMD_LOGIN_CHECK, 3000},
        {CMD_DETAILS, 3000},
        {CMD_ANNOUNCE_HOST, 60000},
        {CMD_INITIALIZED_FLAG, 3000},
        {CMD_SET_SERVER_NAME, 20000},
        {CMD_SET_ADMIN_ACCOUNT, 20000},
        {CMD_SET_DATE_TIME, 30000},
        {CMD_SET_CODE_PAGE, 20000},
        {CMD_SET_NETWORK, 30000},
        {CMD_INIT_DISKS, 20000},
        {CMD_RESTART, 20000},
        {CMD_FIRMWARE_RECEIVER, 20000},
        {CMD_SET_TEMP_ADDRESS, 20000},
        {CMD_UPDATE_PROGRESS, 3000},
        {CMD_QUERY_ADDRESS, 20000},
        {CMD_FILE_UPLOAD_RECEIVER, 20000},
        {CMD_TIME_ZONE_LIST, 3000},
        {CMD_SHELL_COMMAND, 20000},
        {4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PacketFirstTimeoutMs(c.code), c.timeout) << c.code;
    const int codes[] = {
        CMD_DISCOVERY,     CMD_READ_CONFIG,          CMD_LOGIN_CHECK,      CMD_DETAILS,
        CMD_ANNOUNCE_HOST, CMD_INITIALIZED_FLAG,     CMD_SET_SERVER_NAME,  CMD_SET_ADMIN_ACCOUNT,
        CMD_SET_DATE_TIME, CMD_SET_CODE_PAGE,        CMD_SET_NETWORK,      CMD_INIT_DISKS,
        CMD_RESTART,       CMD_FIRMWARE_RECEIVER,    CMD_SET_TEMP_ADDRESS, CMD_UPDATE_PROGRESS,
        CMD_QUERY_ADDRESS, CMD_FILE_UPLOAD_RECEIVER, CMD_TIME_ZONE_LIST,   CMD_SHELL_COMMAND};
    const int expected[] = {1,  2,  3,  5,  17, 18, 19, 20, 21, 22,
                            23, 24, 25, 27, 33, 34, 35, 41, 44, 200};
    for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(codes[i], expected[i]);
}

// The constants keep separate names for readability, but a lookup sees only the number, so the
// command decides what a value means.
TEST(PacketTables, TagNumbersThatShareAValue) {
    // One number, several meanings by command and direction.
    EXPECT_EQ(TAG_IP_ADDRESS, 5u);
    EXPECT_EQ(TAG_HOST_NAME, 5u);
    EXPECT_EQ(TAG_TEMP_ADDRESS, 5u);
    // Compared with each other because the point is that the two coincide.
    EXPECT_EQ(TAG_DISK_COUNT, TAG_DISK_STATUS);
    EXPECT_EQ(TAG_PORT, 53u);
    EXPECT_EQ(TAG_RESULT, 255u);
    // The interface records use consecutive numbers from 402, so an offset of 3 gives 405.
    EXPECT_EQ(TAG_INTERFACE_RECORD_BASE + 3, 405u);
    EXPECT_EQ(TAG_TIME_ZONE_NAME, 565u);
    EXPECT_EQ(TAG_TIME_ZONE_COUNT, 566u);
}

TEST(PacketTables, DiskSlotTagPairs) {
    const uint32_t models[] = {38,  46,  58,  60,  62,  64,  66,  68,
                               230, 232, 234, 236, 238, 240, 242, 244};
    for (int slot = 1; slot <= 16; ++slot) {
        EXPECT_EQ(DiskModelTag(slot), models[slot - 1]) << slot;
        EXPECT_EQ(DiskCapacityTag(slot), models[slot - 1] + 1) << slot;
    }
    EXPECT_EQ(DiskModelTag(0), 0u);
    EXPECT_EQ(DiskCapacityTag(17), 0u);
}

TEST(NetworkInterfaceRecord, LayoutOfSinglePortAndBond) {
    struct Case {
        const char* what;
        NETWORK_INTERFACE record;
        const char* wire;  // 48 bytes
    };
    NETWORK_INTERFACE eth{};
    std::strcpy(eth.name, "eth0");
    const uint8_t mac[6] = {0x00, 0x14, 0xFD, 0x10, 0x20, 0x30};
    std::memcpy(eth.mac, mac, 6);
    eth.portByte = 0x5A;
    eth.memberCount = 1;
    eth.dhcp = 0;
    const uint8_t ip[4] = {192, 0, 2, 10}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 0, 2, 1};
    std::memcpy(eth.ip, ip, 4);
    std::memcpy(eth.mask, mask, 4);
    std::memcpy(eth.gateway, gw, 4);

    NETWORK_INTERFACE bond{};
    std::strcpy(bond.name, "bond1");
    bond.bondMode = 14;
    bond.memberCount = 2;
    bond.members[0] = 0;
    bond.members[1] = 1;
    bond.dhcp = 1;
    bond.trunkGroup = 1;

    const Case cases[] = {
        {"single port", eth,
         "6574683000000000000000000000000000"
         "0014fd102030"
         "5a"
         "00"
         "01"
         "0000000000000000"
         "00"
         "c000020a"
         "ffffff00"
         "c0000201"
         "00"},
        {"bond of ports 1 and 2", bond,
         "626f6e6431000000000000000000000000"
         "000000000000"
         "00"
         "0e"
         "02"
         "0001000000000000"
         "01"
         "00000000"
         "00000000"
         "00000000"
         "01"},
    };
    for (const Case& c : cases) {
        uint8_t out[NETWORK_INTERFACE_SIZE];
        EncodeNetworkInterface(c.record, out);
        EXPECT_EQ(ToHex(out, 48), c.wire) << c.what;
        NETWORK_INTERFACE back;
        ASSERT_TRUE(DecodeNetworkInterface(out, 48, back)) << c.what;
        uint8_t again[NETWORK_INTERFACE_SIZE];
        EncodeNetworkInterface(back, again);
        EXPECT_EQ(0, std::memcmp(out, again, 48)) << c.what;
        EXPECT_STREQ(back.name, c.record.name);
    }
}

// The decoder always leaves a terminated name, and on a bad length it clears the record instead of
// leaving old values in it.
TEST(NetworkInterfaceRecord, UntrustedInput) {
    // A name filling all 17 bytes comes out terminated; a short value is refused.
    uint8_t wire[NETWORK_INTERFACE_SIZE + 2];
    std::memset(wire, 'A', sizeof wire);
    NETWORK_INTERFACE r;
    ASSERT_TRUE(DecodeNetworkInterface(wire, NETWORK_INTERFACE_SIZE, r));
    // The last of the 17 name bytes gives way to the terminator.
    EXPECT_EQ(std::strlen(r.name), 16u);
    EXPECT_EQ(r.trunkGroup, 'A');
    // One byte short is enough for refusal. The record still held the 'A' values of the previous
    // call, so the empty name and zero member count below prove the clearing.
    EXPECT_FALSE(DecodeNetworkInterface(wire, 47, r));
    EXPECT_EQ(r.name[0], '\0');
    EXPECT_EQ(r.memberCount, 0);
    EXPECT_FALSE(DecodeNetworkInterface(nullptr, 48, r));

    // An unterminated name in memory is cut to 16 bytes on the wire.
    NETWORK_INTERFACE full{};
    // Fills the array to its end, so the encoder must bound its copy by size and not search for a
    // NUL.
    std::memset(full.name, 'e', sizeof full.name);
    uint8_t out[NETWORK_INTERFACE_SIZE];
    EncodeNetworkInterface(full, out);
    EXPECT_EQ(out[15], 'e');
    EXPECT_EQ(out[16], 0);
}

// Takes a record the whole way, from encoding over tag list and packet to lookup and decoding.
TEST(NetworkInterfaceRecord, TravelsInAnExtendedTag) {
    NETWORK_INTERFACE eth{};
    std::strcpy(eth.name, "eth1");
    eth.memberCount = 1;
    eth.members[0] = 1;
    uint8_t rec[NETWORK_INTERFACE_SIZE];
    EncodeNetworkInterface(eth, rec);
    PACKET_TAG_LIST list{};
    ASSERT_EQ(AddExtTagBytes(list, TAG_INTERFACE_RECORD_BASE + 1, rec, NETWORK_INTERFACE_SIZE), 1);
    uint8_t payload[256], pkt[300];
    const int n = SerializeTags(list, payload, sizeof payload);
    // The extended entry adds 7 bytes around the 48: marker, outer length, four-byte number and
    // inner length.
    ASSERT_EQ(n, 7 + 48);
    const uint8_t prefix[8] = {};
    const int len = BuildPacket(pkt, sizeof pkt, prefix, CMD_SET_NETWORK, 1, 0, payload, n);
    uint8_t value[64];
    // The lookup returns the record's exact length, which the decoder needs to accept it.
    ASSERT_EQ(FindTag(pkt, len, TAG_INTERFACE_RECORD_BASE + 1, value, sizeof value), 48);
    NETWORK_INTERFACE back;
    ASSERT_TRUE(DecodeNetworkInterface(value, 48, back));
    EXPECT_STREQ(back.name, "eth1");
    EXPECT_EQ(back.members[0], 1);
}

TEST(IpSettingRecord, ThirteenPackedBytes) {
    struct Case {
        IP_SETTING s;
        const char* wire;
    } cases[] = {
        {IP_SETTING{1, {}, {}, {}},
         "01"
         "00000000"
         "00000000"
         "00000000"},
        {IP_SETTING{0, {10, 1, 2, 3}, {255, 255, 0, 0}, {10, 1, 0, 254}},
         "00"
         "0a010203"
         "ffff0000"
         "0a0100fe"},
    };
    for (const Case& c : cases) {
        uint8_t out[IP_SETTING_SIZE];
        EncodeIpSetting(c.s, out);
        EXPECT_EQ(ToHex(out, IP_SETTING_SIZE), c.wire);
        IP_SETTING back;
        ASSERT_TRUE(DecodeIpSetting(out, IP_SETTING_SIZE, back));
        EXPECT_EQ(back.dhcp, c.s.dhcp);
        EXPECT_EQ(0, std::memcmp(back.ip, c.s.ip, 4));
        EXPECT_EQ(0, std::memcmp(back.mask, c.s.mask, 4));
        EXPECT_EQ(0, std::memcmp(back.gateway, c.s.gateway, 4));
    }
    IP_SETTING s;
    uint8_t shortValue[12] = {1};
    EXPECT_FALSE(DecodeIpSetting(shortValue, 12, s));
}

TEST(IpSettingArray, OwnsCopiesInPortOrder) {
    IP_SETTING_ARRAY ports;
    IP_SETTING a{1, {}, {}, {}}, b{0, {10, 0, 0, 2}, {255, 0, 0, 0}, {10, 0, 0, 1}};
    ports.Add(a);
    ports.Add(b);
    a.dhcp = 9;  // the array holds its own copy
    ASSERT_EQ(ports.GetCount(), 2u);
    EXPECT_EQ(ports[0].dhcp, 1);
    EXPECT_EQ(ports.Item(1).ip[3], 2);
    // Index looks for the element itself, not for equal content: the reference into the array is
    // found at 1, while b, whose values were copied there, gives -1.
    EXPECT_EQ(ports.Index(ports[1]), 1);
    EXPECT_EQ(ports.Index(b), -1);
    // The new element goes in before position 0 and carries the 9, because the copy is taken at
    // the time of the call.
    ports.Insert(a, 0);
    EXPECT_EQ(ports[0].dhcp, 9);
    ports.RemoveAt(0);
    EXPECT_EQ(ports[0].dhcp, 1);
    // Two elements are left, so index 5 is out of range and Item reports it by exception.
    EXPECT_THROW(ports.Item(5), std::out_of_range);
    ports.Clear();
    EXPECT_TRUE(ports.IsEmpty());
}

}  // namespace
}  // namespace tavori::test
