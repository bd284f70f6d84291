// The configuration sheet's reading of the configuration answer (command 2): which network
// page, what each panel gets, the date check, and bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceDatagram.h"
#include "RecordFloodAnswer.h"
#include "ServerConfigAnswer.h"

namespace tavori::test {
namespace {

const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};

// Builds the datagram into wire bytes and runs ParseServerConfig over them, so each test goes
// through the byte layout rather than through a prepared struct. A failed parse marks the test as
// failed but still returns c, so later checks then run on whatever the parser left there.
ServerConfig Parse(const DeviceDatagram& d) {
    const std::vector<uint8_t> bytes = d.Build();
    ServerConfig c;
    EXPECT_TRUE(ParseServerConfig(bytes.data(), int(bytes.size()), c));
    return c;
}

DeviceDatagram Config() { return DeviceDatagram(kMac, CMD_READ_CONFIG); }

// Writes 10.0.0.last, so the fourth octet alone tells which tag a field came from: Address(d, 150,
// 3) must come back as portAddress[2][3] == 3.
void Address(DeviceDatagram& d, uint32_t tag, uint8_t last) {
    const uint8_t v[4] = {10, 0, 0, last};
    d.Bytes(tag, v, 4);
}

std::vector<uint8_t> Record(const char* name) {
    NETWORK_INTERFACE r;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.memberCount = 1;
    std::vector<uint8_t> out(NETWORK_INTERFACE_SIZE);
    EncodeNetworkInterface(r, out.data());
    return out;
}

TEST(ServerConfigAnswer, NetworkPageFollowsPortsAndLayout) {
    const std::vector<uint8_t> eth = Record("eth0"), none = Record("");
    struct Case {
        bool hasPorts;
        int32_t ports;
        int32_t layout;
        NetworkPage page;
        size_t records;
    };
    const Case cases[] = {
        {false, 0, 0, NetworkPage::SinglePort, 0},
        {true, 1, 1, NetworkPage::SinglePort, 2},
        {true, 2, 0, NetworkPage::MultiPort, 0},
        {true, 4, 1, NetworkPage::InterfaceRecords, 2},
        {true, 4, 2, NetworkPage::InterfaceRecords, 0},
        {true, -5, 0, NetworkPage::SinglePort, 0},
    };
    for (const Case& c : cases) {
        DeviceDatagram d = Config();
        if (c.hasPorts) d.Int(70, c.ports);
        if (c.layout) d.Int(400, c.layout);
        d.Int(401, 3).Bytes(402, eth.data(), 48).Bytes(403, none.data(), 48);
        d.Bytes(404, Record("bond0").data(), 48);
        const ServerConfig cfg = Parse(d);
        EXPECT_EQ(ChooseNetworkPage(cfg), c.page) << c.ports << "/" << c.layout;
        ASSERT_EQ(cfg.interfaces.size(), c.records) << c.ports << "/" << c.layout;
        if (c.records) {
            EXPECT_STREQ(cfg.interfaces[0].name, "eth0");
            EXPECT_STREQ(cfg.interfaces[1].name, "bond0");
        }
    }
}

TEST(ServerConfigAnswer, PortsModesAndDns) {
    DeviceDatagram d = Config();
    d.Int(70, 6).Int(71, 14).Int(74, 2).Int(75, 10).Int(452, 0);
    const uint8_t on = 1;
    d.Bytes(8, &on, 1).Bytes(181, &on, 1);
    Address(d, 5, 1);
    Address(d, 23, 2);
    Address(d, 150, 3);
    Address(d, 151, 4);
    Address(d, 152, 5);  // port 5 is not read
    Address(d, 43, 53);
    Address(d, 44, 54);
    d.Int(220, 1).Int(223, 7);
    const ServerConfig c = Parse(d);
    EXPECT_EQ(c.portCount, 6);
    EXPECT_EQ(c.portMode, 14);
    EXPECT_EQ(c.trunkLayout, 2);
    EXPECT_EQ(c.gatewayValue, 10);
    EXPECT_EQ(c.portDhcp[0], 1);
    EXPECT_EQ(c.portDhcp[3], 1);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(c.portAddress[p][3], p + 1);
    EXPECT_EQ(c.portValue[0], 1);
    EXPECT_EQ(c.portValue[3], 7);
    EXPECT_EQ(c.dns1[3], 53);
    EXPECT_EQ(c.dns2[3], 54);

    // DNS mode 1: the device finds its DNS servers itself; the addresses are not taken.
    DeviceDatagram automatic = Config();
    automatic.Int(452, 1);
    Address(automatic, 43, 53);
    EXPECT_EQ(Parse(automatic).dns1[3], 0);
    // What the device keeps is still known, for a page that must send servers.
    EXPECT_EQ(Parse(automatic).storedDns1[3], 53);
    EXPECT_EQ(c.storedDns2[3], 54);

    // Port mode 0 leaves the trunking layout unread; port 3 is read only for three ports.
    DeviceDatagram two = Config();
    two.Int(70, 2).Int(71, 0).Int(74, 3);
    Address(two, 150, 3);
    const ServerConfig t = Parse(two);
    EXPECT_EQ(t.trunkLayout, 0);
    EXPECT_EQ(t.portAddress[2][3], 0);
    // Without tag 70 the port mode stays unknown.
    DeviceDatagram bare = Config();
    bare.Int(71, 0);
    EXPECT_EQ(Parse(bare).portMode, -1);
}

// Sends the same answer twice with only the flag in tag 32 changed. With flag 0 the code page
// stays -1 and the device time is marked invalid, yet the raw date and time texts are still filled
// in, so a user of dateText has to look at deviceTimeValid first.
TEST(ServerConfigAnswer, SetUpFlagGatesCodePageZoneAndDeviceTime) {
    for (uint8_t setUp : {uint8_t(0), uint8_t(1)}) {
        DeviceDatagram d = Config();
        d.Bytes(32, &setUp, 1).Text(1, "alpha").Text(35, "950").Text(33, "(GMT+01:00) Berlin");
        d.Text(3, "12312023").Text(4, "235959").Text(42, "1").Text(49, "ntp.invalid");
        d.Int(561, 1);
        const ServerConfig c = Parse(d);
        EXPECT_STREQ(c.deviceName, "alpha");
        EXPECT_EQ(c.codePage, setUp ? 950 : -1);
        EXPECT_EQ(c.deviceTimeValid, setUp == 1);
        EXPECT_EQ(c.dateText, "12312023");
        EXPECT_EQ(c.timeText, "235959");
        EXPECT_STREQ(c.timeZoneName, "(GMT+01:00) Berlin");
        EXPECT_EQ(c.timeServerOn, 1);
        EXPECT_STREQ(c.timeServer, "ntp.invalid");
        EXPECT_EQ(c.myanmarFlag, 1);
    }
}

TEST(ServerConfigAnswer, DeviceDatesAreCheckedBeforeUse) {
    struct Case {
        const char* date;
        const char* time;
        bool valid;
    };
    const Case cases[] = {
        {"12312023", "235959", true},  {"02292024", "000000", true},  {"02292023", "000000", false},
        {"13012023", "000000", false}, {"00102023", "000000", false}, {"04312023", "000000", false},
        {"1231202", "000000", false},  {"12-12023", "000000", false}, {"12312023", "246000", false},
        {"12312023", "12345", true},  // short time: midnight
        {"00000000", "000000", false}, {"99999999", "999999", false},
    };
    const uint8_t setUp = 1;
    for (const Case& c : cases) {
        DeviceDatagram d = Config();
        d.Bytes(32, &setUp, 1).Text(3, c.date).Text(4, c.time);
        EXPECT_EQ(Parse(d).deviceTimeValid, c.valid) << c.date << " " << c.time;
    }
    // A code page that is not a number is left out.
    DeviceDatagram d = Config();
    d.Bytes(32, &setUp, 1).Text(35, "12ab");
    EXPECT_EQ(Parse(d).codePage, -1);
}

TEST(ServerConfigAnswer, TextsStayInsideTheirFields) {
    // Must stay longer than each of the three fields, or nothing would be cut.
    const std::string longText(120, 'x');
    DeviceDatagram d = Config();
    d.Text(1, longText.c_str()).Text(33, longText.c_str()).Text(49, longText.c_str());
    const ServerConfig c = Parse(d);
    EXPECT_EQ(std::strlen(c.deviceName), sizeof c.deviceName - 1);
    EXPECT_EQ(std::strlen(c.timeZoneName), sizeof c.timeZoneName - 1);
    EXPECT_EQ(std::strlen(c.timeServer), sizeof c.timeServer - 1);
    ServerConfig empty;
    const uint8_t shortAnswer[8] = {};
    EXPECT_FALSE(ParseServerConfig(shortAnswer, 8, empty));
    EXPECT_FALSE(ParseServerConfig(nullptr, 0, empty));
}

TEST(ServerConfigAnswer, HugeInterfaceCountCostsLittle) {
    std::vector<uint8_t> big = Config().Int(70, 4).Build();
    // Changes the built answer in place and returns the number of records, each of which the
    // parser must deliver.
    const int records = FloodWithRecords(big, [](int) { return Record("eth0"); });
    const auto t0 = std::chrono::steady_clock::now();
    ServerConfig c;
    ASSERT_TRUE(ParseServerConfig(big.data(), int(big.size()), c));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.0);
    EXPECT_EQ(c.interfaces.size(), size_t(records));
    EXPECT_LE(c.interfaceCount, 23412);
}

}  // namespace
}  // namespace tavori::test
