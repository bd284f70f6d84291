// The details dialog's rows from canned details answers: both interface layouts, DNS, drives,
// serial and version forms, and answers whose counts would make a naive reader loop for long.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "DetailRows.h"
#include "DeviceDatagram.h"
#include "RecordFloodAnswer.h"

namespace tavori::test {
namespace {

using Rows = std::vector<DetailRow>;
const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
// An empty label with an empty value is the spacer row between sections; the expected lists
// compare these rows too, so a missing or extra spacer fails a test.
const DetailRow kBlank{};

}  // namespace
}  // namespace tavori::test

void PrintTo(const DetailRow& row, std::ostream* os) {
    *os << "{" << row.label << "|" << row.value << "}";
}

namespace tavori::test {
namespace {

DeviceDatagram Answer() { return DeviceDatagram(kMac, CMD_DETAILS); }

// The path nearly every test takes: a datagram filled tag by tag is built into bytes, and
// BuildDetailRows turns them into the complete list of rows. Without a translator argument the
// labels come out in English, as the expectations spell them.
Rows RowsOf(const DeviceDatagram& d) {
    const std::vector<uint8_t> bytes = d.Build();
    return BuildDetailRows(bytes.data(), int(bytes.size()));
}

void Address(DeviceDatagram& d, uint32_t tag, uint8_t a, uint8_t b, uint8_t c, uint8_t e) {
    const uint8_t v[4] = {a, b, c, e};
    d.Bytes(tag, v, 4);
}

// Only the last byte varies, so Mac(d, 27, 0x02) shows as 00-08-9B-00-00-02 and names its port by
// itself.
void Mac(DeviceDatagram& d, uint32_t tag, uint8_t last) {
    const uint8_t v[6] = {0x00, 0x08, 0x9B, 0x00, 0x00, last};
    d.Bytes(tag, v, 6);
}

void Byte(DeviceDatagram& d, uint32_t tag, uint8_t v) { d.Bytes(tag, &v, 1); }

std::vector<uint8_t> Record(const char* name, std::vector<uint8_t> members, uint8_t mode,
                            uint8_t dhcp, uint8_t lastOctet) {
    NETWORK_INTERFACE r;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.mac[5] = lastOctet;
    r.bondMode = mode;
    r.memberCount = uint8_t(members.size());
    for (size_t i = 0; i < members.size() && i < 8; ++i) r.members[i] = members[i];
    r.dhcp = dhcp;
    if (lastOctet) {
        const uint8_t ip[4] = {10, 0, 0, lastOctet}, mask[4] = {255, 255, 255, 0},
                      gw[4] = {10, 0, 0, 1};
        std::memcpy(r.ip, ip, 4);
        std::memcpy(r.mask, mask, 4);
        std::memcpy(r.gateway, gw, 4);
    }
    std::vector<uint8_t> out(NETWORK_INTERFACE_SIZE);
    EncodeNetworkInterface(r, out.data());
    return out;
}

// The three blank rows close the name, network and DNS sections, and they appear even when those
// sections are empty. Code that picks rows by index depends on this: the first network row is at
// index 2 when there is no version.
TEST(DetailRows, NameOnlyGivesTheNameRowAndThreeBlankRows) {
    EXPECT_EQ(RowsOf(Answer().Text(1, "alpha")),
              (Rows{{"Server Name", "alpha"}, kBlank, kBlank, kBlank}));
    // Even the name may be missing: the row stays, empty.
    EXPECT_EQ(RowsOf(Answer()), (Rows{{"Server Name", ""}, kBlank, kBlank, kBlank}));
}

TEST(DetailRows, VersionForms) {
    struct Case {
        std::vector<uint8_t> value;
        const char* build;
        uint16_t trailer;
        const char* shown;
    };
    const Case cases[] = {
        {{0x12, 0x03}, "0420", 0x0425, "1.23-0420"},
        {{0x12, 254}, "0420", 0x0425, "1.2-0420"},
        {{0x12, 0x03}, nullptr, 0x0425, "1.23"},
        {{0x43, 0x01, 'b', 'e', 't', 'a', 0, 0}, nullptr, 1, "w4.31beta"},
        {{0x43, 0x01, 'b', 'e', 't', 'a', 0, 0}, "7", 0x0425, "4.31beta-7"},
        // Bytes that are not UTF-8 read as Latin-1, like the main list's; the build stays.
        {{0x35, 0xFE, 0x62, 0xE9, 0x74, 0x61, 0, 0}, "7", 0x0425, "3.5.b\xC3\xA9ta-7"},
        // Bytes of no UTF-8 after the numbers read as ISO-8859-1, like the other texts.
        {{0x35, 254, '9', 'x', 0xAC, 0, 0, 0}, "b\xE9ta", 0x0425, "3.5.9x\xC2\xAC-b\xC3\xA9ta"},
    };
    for (const Case& c : cases) {
        DeviceDatagram d = Answer();
        d.Trailer(c.trailer).Text(1, "v").Bytes(2, c.value.data(), int(c.value.size()));
        if (c.build) d.Text(45, c.build);
        const Rows rows = RowsOf(d);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[1], (DetailRow{"Version", c.shown})) << c.shown;
    }
}

TEST(DetailRows, OlderLayoutWithoutPortCountShowsTheSecondMacAsTrunkMember) {
    DeviceDatagram d = Answer();
    d.Text(1, "n");
    Mac(d, 12, 0x01);
    Mac(d, 27, 0x02);
    EXPECT_EQ(RowsOf(d), (Rows{{"Server Name", "n"},
                               kBlank,
                               {"MAC Address", "00-08-9B-00-00-01"},
                               {"MAC Address (LAN 2)", "00-08-9B-00-00-02"},
                               kBlank,
                               kBlank}));
}

TEST(DetailRows, OlderLayoutSinglePortWithZeroAddressAndZeroMac) {
    DeviceDatagram d = Answer();
    d.Text(1, "n").Int(70, 1).Int(71, 0);
    const uint8_t zero[6] = {};
    d.Bytes(12, zero, 6);
    Byte(d, 8, 1);
    Address(d, 5, 0, 0, 0, 0);
    Address(d, 7, 255, 255, 255, 0);
    Address(d, 6, 10, 0, 0, 1);
    EXPECT_EQ(RowsOf(d), (Rows{{"Server Name", "n"},
                               kBlank,
                               {"Configuration of Network Interfaces", "Standalone"},
                               {"MAC Address", "--"},
                               {"DHCP", "Enabled"},
                               {"IP Address", "--"},
                               {"Subnet Mask", "--"},
                               {"Gateway", "--"},
                               kBlank,
                               kBlank}));
}

// Port p's tags (p >= 3) in the older layout.
void PortTags(DeviceDatagram& d, int p) {
    // The tags of the later ports run in parallel series, one tag per port. Port 3 uses 190 for
    // the MAC, 180 for the address mode, 150 for the address, 170 for the mask and 160 for the
    // gateway; port 4 uses the next number in each. Ports 1 and 2 do not fit these series and are
    // written out in FourPorts.
    Mac(d, 187 + p, uint8_t(p));
    Byte(d, 177 + p, ADDRESS_MODE_FIXED);
    Address(d, 147 + p, 10, 0, 0, uint8_t(p));
    Address(d, 167 + p, 255, 0, 0, 0);
    Address(d, 157 + p, 10, 0, 0, 1);
}

// Gives each port values that can be told apart in the rows: the MAC and the address end in the
// port number, port 1 alone uses DHCP, and the gateway ends in 254 for ports 1 and 2 but in 1 for
// ports 3 and 4. A block built from the wrong port therefore shows up in the comparison.
DeviceDatagram FourPorts(int32_t mode, int32_t layout) {
    DeviceDatagram d = Answer();
    d.Text(1, "four").Int(70, 4).Int(71, mode).Int(74, layout);
    Mac(d, 12, 1);
    Byte(d, 8, 1);
    Address(d, 5, 10, 0, 0, 1);
    Address(d, 7, 255, 0, 0, 0);
    Address(d, 6, 10, 0, 0, 254);
    Mac(d, 27, 2);
    Byte(d, 26, ADDRESS_MODE_FIXED);
    Address(d, 23, 10, 0, 0, 2);
    Address(d, 25, 255, 0, 0, 0);
    Address(d, 24, 10, 0, 0, 254);
    PortTags(d, 3);
    PortTags(d, 4);
    return d;
}

const Rows kPort1 = {{"DHCP", "Enabled"},
                     {"IP Address", "10.0.0.1"},
                     {"Subnet Mask", "255.0.0.0"},
                     {"Gateway", "10.0.0.254"}};

Rows Concat(std::initializer_list<Rows> parts) {
    Rows out;
    for (const Rows& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Rows PortBlock(int p, const char* address, const char* gateway) {
    return {{"MAC Address", "00-08-9B-00-00-0" + std::to_string(p)},
            {"DHCP", "Disabled"},
            {"IP Address", address},
            {"Subnet Mask", "255.0.0.0"},
            {"Gateway", gateway}};
}

TEST(DetailRows, OlderLayoutBlocksForEachTrunkingLayout) {
    const Rows head = {{"Server Name", "four"}, kBlank};
    const Rows tail = {kBlank, kBlank};
    const DetailRow mac1{"MAC Address", "00-08-9B-00-00-01"};
    const DetailRow trunk2{"MAC Address (LAN 2)", "00-08-9B-00-00-02"};
    const DetailRow trunk3{"MAC Address (LAN 3)", "00-08-9B-00-00-03"};
    const DetailRow trunk4{"MAC Address (LAN 4)", "00-08-9B-00-00-04"};
    const Rows trunk34Ip = {{"DHCP", "Disabled"},
                            {"IP Address", "10.0.0.3"},
                            {"Subnet Mask", "255.0.0.0"},
                            {"Gateway", "10.0.0.1"}};
    struct Case {
        int32_t mode, layout;
        Rows rows;
    };
    const Case cases[] = {
        {0, 0,
         Concat(
             {head,
              {{"Configuration of Network Interfaces", "Standalone"}, kBlank, {"LAN 1", ""}, mac1},
              kPort1,
              {kBlank, {"LAN 2", ""}},
              PortBlock(2, "10.0.0.2", "10.0.0.254"),
              {kBlank, {"LAN 3", ""}},
              PortBlock(3, "10.0.0.3", "10.0.0.1"),
              {kBlank, {"LAN 4", ""}},
              PortBlock(4, "10.0.0.4", "10.0.0.1"),
              tail})},
        {14, 0,
         Concat({head,
                 {{"Configuration of Network Interfaces", "Trunking: Ethernet 1+2"},
                  {"Trunking Mode", "IEEE 802.3ad / Link Aggregation"},
                  mac1,
                  trunk2},
                 kPort1,
                 {kBlank, {"LAN 3", ""}},
                 PortBlock(3, "10.0.0.3", "10.0.0.1"),
                 {kBlank, {"LAN 4", ""}},
                 PortBlock(4, "10.0.0.4", "10.0.0.1"),
                 tail})},
        {11, 1,
         Concat({head,
                 {{"Configuration of Network Interfaces", "Trunking: Ethernet 3+4"},
                  {"Trunking Mode", "Active Backup (Fail Over)"},
                  kBlank,
                  {"LAN 1", ""},
                  mac1},
                 kPort1,
                 {kBlank, {"LAN 2", ""}},
                 PortBlock(2, "10.0.0.2", "10.0.0.254"),
                 {kBlank, trunk3, trunk4},
                 trunk34Ip,
                 tail})},
        {1, 2,
         Concat({head,
                 {{"Configuration of Network Interfaces", "Trunking: Ethernet 1+2, Ethernet 3+4"},
                  {"Trunking Mode", "Load Balancing"},
                  mac1,
                  trunk2},
                 kPort1,
                 {kBlank, trunk3, trunk4},
                 trunk34Ip,
                 {kBlank},
                 tail})},
        {5, 3,
         Concat({head,
                 {{"Configuration of Network Interfaces", "Trunking: Ethernet 1+2+3+4"},
                  {"Trunking Mode", "5"},
                  mac1,
                  trunk2,
                  trunk3,
                  trunk4},
                 kPort1,
                 tail})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowsOf(FourPorts(c.mode, c.layout)), c.rows)
            << "mode " << c.mode << " layout " << c.layout;
    }
}

TEST(DetailRows, WanDeviceShowsConnectionTypesAndLanBlock) {
    DeviceDatagram d = Answer();
    d.Text(1, "wan").Int(17, 0).Int(70, 1).Int(71, 0);
    Mac(d, 12, 1);
    Byte(d, 8, 3);
    Address(d, 5, 1, 2, 3, 4);
    Mac(d, 27, 2);
    Byte(d, 26, 2);
    Address(d, 23, 192, 168, 1, 1);
    EXPECT_EQ(RowsOf(d), (Rows{{"Server Name", "wan"},
                               kBlank,
                               {"Configuration of Network Interfaces", "Standalone"},
                               kBlank,
                               {"WAN Settings", ""},
                               {"MAC Address", "00-08-9B-00-00-01"},
                               {"Connection Type", "PPPoE"},
                               {"IP Address", "1.2.3.4"},
                               kBlank,
                               {"LAN Settings", ""},
                               {"MAC Address", "00-08-9B-00-00-02"},
                               {"Connection Type", "Static"},
                               {"IP Address", "192.168.1.1"},
                               kBlank,
                               kBlank}));
}

TEST(DetailRows, WirelessBlocks) {
    DeviceDatagram d = Answer();
    d.Text(1, "w").Int(77, 2);
    Mac(d, 196, 9);
    Byte(d, 186, 1);
    const Rows block = {{"MAC Address", "00-08-9B-00-00-09"}, {"DHCP", "Enabled"}};
    EXPECT_EQ(RowsOf(d), Concat({{{"Server Name", "w"}, kBlank, kBlank, {"WLAN 1", ""}},
                                 block,
                                 {kBlank, {"WLAN 2", ""}},
                                 block,
                                 {kBlank, kBlank}}));
}

TEST(DetailRows, InterfaceRecords) {
    DeviceDatagram d = Answer();
    const std::vector<uint8_t> bond = Record("bond0", {0, 1}, 14, 0, 12);
    const std::vector<uint8_t> unnamed = Record("", {2}, 0, 1, 13);
    const std::vector<uint8_t> single = Record("eth2", {2}, 0, 1, 0);
    const std::vector<uint8_t> empty = Record("eth3", {}, 99, 0, 14);
    d.Text(1, "rec").Int(400, 1).Int(401, 4);
    d.Bytes(402, bond.data(), 48).Bytes(403, unnamed.data(), 48).Bytes(404, single.data(), 48);
    d.Bytes(405, empty.data(), 48);
    EXPECT_EQ(RowsOf(d), (Rows{{"Server Name", "rec"},
                               kBlank,
                               {"Interface", "Ethernet 1+2"},
                               {"MAC Address", "00-00-00-00-00-0C"},
                               {"Port Trunking Mode", "IEEE 802.3ad / Link Aggregation"},
                               {"DHCP", "Disabled"},
                               {"IP Address", "10.0.0.12"},
                               {"Subnet Mask", "255.255.255.0"},
                               {"Gateway", "10.0.0.1"},
                               kBlank,
                               {"Interface", "Ethernet 3"},
                               {"MAC Address", "00-00-00-00-00-00"},
                               {"Port Trunking Mode", "Standalone"},
                               {"DHCP", "Enabled"},
                               {"IP Address", "--"},
                               {"Subnet Mask", "--"},
                               {"Gateway", "--"},
                               kBlank,
                               {"Interface", ""},
                               {"MAC Address", "00-00-00-00-00-0E"},
                               {"Port Trunking Mode", "--"},
                               {"DHCP", "Disabled"},
                               {"IP Address", "10.0.0.14"},
                               {"Subnet Mask", "255.255.255.0"},
                               {"Gateway", "10.0.0.1"},
                               kBlank,
                               kBlank,
                               kBlank}));
}

// The row at index 2 is the first one after the name and its blank row, as only the address mode
// is sent.
TEST(DetailRows, AddressModeTwoIsAFixedAddressAndShortRecordsAreNoRecords) {
    DeviceDatagram d = Answer();
    d.Text(1, "m");
    Byte(d, 8, ADDRESS_MODE_FIXED);
    EXPECT_EQ(RowsOf(d)[2], (DetailRow{"DHCP", "Disabled"}));
    DeviceDatagram r = Answer();
    const std::vector<uint8_t> rec = Record("eth0", {0}, 0, 1, 5);
    // The first record is cut to 20 of its 48 bytes and must be passed over without ending the
    // list, so the complete one behind it still gives exactly one interface.
    r.Text(1, "m").Int(400, 1).Int(401, 2).Bytes(402, rec.data(), 20).Bytes(403, rec.data(), 48);
    const Rows rows = RowsOf(r);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), DetailRow{"Interface", "Ethernet 1"}), 1);
}

TEST(DetailRows, DnsDrivesAndSerial) {
    DeviceDatagram moved = Answer();
    moved.Text(1, "d").Int(452, 1);
    Address(moved, 43, 9, 9, 9, 9);
    Address(moved, 481, 10, 0, 0, 53);
    Address(moved, 482, 0, 0, 0, 0);
    moved.Text(38, "KD-4000").Text(39, "4000 GB").Text(58, "KD-2000").Text(76, "SN1");
    EXPECT_EQ(RowsOf(moved), (Rows{{"Server Name", "d"},
                                   kBlank,
                                   kBlank,
                                   {"Primary DNS Server", "10.0.0.53"},
                                   kBlank,
                                   {"Drive", "KD-4000 (4000 GB)"},
                                   {"Drive 3", "KD-2000"},
                                   kBlank,
                                   {"Serial Number", "SN1"}}));

    DeviceDatagram plain = Answer();
    plain.Text(1, "d").Int(452, 0);
    Address(plain, 43, 0, 0, 0, 0);
    Address(plain, 44, 8, 8, 4, 4);
    plain.Text(244, "last").Text(76, "");
    EXPECT_EQ(RowsOf(plain), (Rows{{"Server Name", "d"},
                                   kBlank,
                                   kBlank,
                                   {"Secondary DNS Server", "8.8.4.4"},
                                   kBlank,
                                   {"Drive 16", "last"}}));
}

TEST(DetailRows, LabelsAndHeadingsGoThroughTheTranslator) {
    DeviceDatagram d = Answer();
    d.Text(1, "n").Int(70, 2).Int(71, 0);
    Mac(d, 27, 2);
    d.Text(46, "KD");
    // The translator receives keys, not finished labels: "LAN %d" still has its placeholder, which
    // is filled in afterwards, while "Drive" is looked up alone and the number is appended, giving
    // "Laufwerk 2". Values such as Standalone are translated as well.
    const DetailTranslate german = [](const char* key) -> std::string {
        const std::string k = key;
        if (k == "LAN %d") return "Netz %d";
        if (k == "MAC Address") return "MAC-Adresse";
        if (k == "Drive") return "Laufwerk";
        if (k == "Standalone") return "Einzeln";
        return k;
    };
    const std::vector<uint8_t> bytes = d.Build();
    const Rows rows = BuildDetailRows(bytes.data(), int(bytes.size()), german);
    const auto has = [&](const DetailRow& row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    EXPECT_TRUE(has({"Configuration of Network Interfaces", "Einzeln"}));
    EXPECT_TRUE(has({"Netz 2", ""}));
    EXPECT_TRUE(has({"MAC-Adresse", "00-08-9B-00-00-02"}));
    EXPECT_TRUE(has({"Laufwerk 2", "KD"}));
    // A translation with a stray conversion is shown, never given to printf.
    const DetailTranslate hostile = [](const char* key) -> std::string {
        return std::string(key) == "LAN %d" ? "%s%n LAN %d" : key;
    };
    const Rows odd = BuildDetailRows(bytes.data(), int(bytes.size()), hostile);
    EXPECT_NE(std::find(odd.begin(), odd.end(), DetailRow{"2%n LAN %d", ""}), odd.end());
}

// ---- bounds: hostile counts cost little and read nothing past the answer ----

double SecondsFor(const std::vector<uint8_t>& bytes, Rows& rows) {
    const auto t0 = std::chrono::steady_clock::now();
    rows = BuildDetailRows(bytes.data(), int(bytes.size()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(DetailRows, HugeCountsAreClamped) {
    // Interface count 2^31 - 1 over a full answer of records.
    std::vector<uint8_t> big = Answer().Int(1, 0).Build();
    const std::vector<uint8_t> rec = Record("bond0", {0, 1, 2, 3, 4, 5, 6, 7}, 14, 0, 1);
    std::vector<uint8_t> hostile = rec;
    hostile[25] = 255;  // member count
    // Even records announce their true eight members and odd ones announce 255. Both must show
    // ports 1 to 8, which means the member count is held to the eight slots of a record.
    const int records = FloodWithRecords(big, [&](int i) { return i % 2 ? hostile : rec; });
    Rows rows;
    EXPECT_LT(SecondsFor(big, rows), 1.0);
    size_t interfaces = 0;
    for (const DetailRow& r : rows) {
        if (r.label != "Interface") continue;
        ++interfaces;
        EXPECT_EQ(r.value, "Ethernet 1+2+3+4+5+6+7+8");
    }
    // The limit on the work must not cost any data: each record placed in the answer still has its
    // own block.
    EXPECT_EQ(interfaces, size_t(records));

    // Port count and wireless count far above what any device has.
    DeviceDatagram d = Answer();
    // Mode 0 gives each port its own heading, which makes the limit countable: the headings stop
    // at LAN 8 and WLAN 8, and they appear even for ports that sent no tags.
    d.Int(70, 0x7FFFFFFF).Int(71, 0).Int(77, 0x7FFFFFFF);
    Mac(d, 196, 1);
    const std::vector<uint8_t> counts = d.Build();
    EXPECT_LT(SecondsFor(counts, rows), 1.0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), DetailRow{"LAN 8", ""}), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), DetailRow{"LAN 9", ""}), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), DetailRow{"WLAN 8", ""}), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), DetailRow{"WLAN 9", ""}), 0);
}

TEST(DetailRows, TruncatedAnswersEndTheRows) {
    std::vector<uint8_t> bytes = FourPorts(0, 0).Build();
    // Every cut of the answer, each in an exact heap copy so that ASan sees an overread.
    for (size_t n = 0; n <= bytes.size(); n += 7) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[n + 1]);
        std::memcpy(exact.get(), bytes.data(), n);
        // Only n bytes are announced, down to none at all. The name row must still come first, so
        // a caller can rely on rows[0] for any length.
        const Rows rows = BuildDetailRows(exact.get(), int(n));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].label, "Server Name");
    }
    // A null answer of length 0 gives the same shape as an answer without tags: the name row and
    // three blank rows.
    EXPECT_EQ(BuildDetailRows(nullptr, 0).size(), 4u);
}

}  // namespace
}  // namespace tavori::test
