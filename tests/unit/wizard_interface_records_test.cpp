// The interface-record panel's lists, tab plan and records, the bonding grid's rules, and
// malformed device records (run under ASan/UBSan).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BondingGridRules.h"
#include "DottedAddress.h"
#include "InterfaceRecordRules.h"

namespace tavori::test {
namespace {

NETWORK_INTERFACE Record(const char* name, std::vector<int> members, int trunk = 0, int mode = 0,
                         const char* ip = "0.0.0.0", bool dhcp = false) {
    NETWORK_INTERFACE r;
    std::snprintf(r.name, sizeof(r.name), "%s", name);
    r.memberCount = uint8_t(members.size());
    for (size_t i = 0; i < members.size() && i < 8; ++i) r.members[i] = uint8_t(members[i]);
    r.trunkGroup = uint8_t(trunk);
    r.bondMode = uint8_t(mode);
    ParseDottedAddress(ip, r.ip);
    ParseDottedAddress("255.255.255.0", r.mask);
    r.dhcp = dhcp ? 1 : 0;
    r.mac[5] = uint8_t(0x40 + (members.empty() ? 0 : members[0]));
    r.portByte = uint8_t(0x70 + (members.empty() ? 0 : members[0]));
    return r;
}

using Ints = std::vector<int32_t>;

// pairs has one entry for two neighbouring ports, so ports 2 and 3 share index 1. modes has one
// entry per group, with group 1 at index 0.
struct Lists {
    Ints pairs, modes;
};

Lists Build(const std::vector<NETWORK_INTERFACE>& received) {
    Lists l;
    BuildPairGroupLists(received, l.pairs, l.modes);
    return l;
}

TEST(InterfaceRecords, PairAndGroupListsFromTheDevice) {
    struct Case {
        const char* what;
        std::vector<NETWORK_INTERFACE> received;
        Ints pairs, modes;
    } cases[] = {
        {"four standalone ports",
         {Record("eth0", {0}), Record("eth1", {1}), Record("eth2", {2}), Record("eth3", {3})},
         {0, 0},
         {11, 11}},
        {"one bond of four", {Record("bond0", {0, 1, 2, 3}, 1, 14)}, {1, 1}, {14, 11}},
        {"ports 0 and 1 only", {Record("eth0", {0}), Record("eth1", {1})}, {0}, {11}},
        {"a bond and two ports",
         {Record("bond0", {0, 1}, 1, 16), Record("eth2", {2}), Record("eth3", {3})},
         {1, 0},
         {16, 11}},
        {"a gap between described pairs",
         {Record("eth0", {0}), Record("eth4", {4})},
         {0, -1, 0},
         {11, 11, 11}},
        {"nothing", {}, {}, {}},
        // The group number is above the pair count: its mode survives the trimming.
        {"group 3 on one pair", {Record("bond0", {0, 1}, 3, 15)}, {3}, {11, 11, 15}},
        {"member ports above 7 and groups above 4 are ignored",
         {Record("eth9", {9}), Record("bond5", {2, 3}, 5, 12), Record("eth1", {1})},
         {0},
         {11}},
    };
    for (const Case& c : cases) {
        const Lists l = Build(c.received);
        EXPECT_EQ(l.pairs, c.pairs) << c.what;
        EXPECT_EQ(l.modes, c.modes) << c.what;
    }
}

TEST(InterfaceRecords, ListsAreBuiltOnlyOnce) {
    Ints pairs = {1, 0}, modes = {16};
    BuildPairGroupLists({Record("eth0", {0})}, pairs, modes);
    EXPECT_EQ(pairs, (Ints{1, 0}));
    EXPECT_EQ(modes, (Ints{16}));
}

std::vector<std::string> Labels(const std::vector<PortTabPlan>& tabs) {
    std::vector<std::string> out;
    for (const PortTabPlan& t : tabs) out.push_back(t.label + "@" + std::to_string(t.gatewayValue));
    return out;
}

TEST(InterfaceRecords, TabPlanOrderNamesAndGatewayValues) {
    using S = std::vector<std::string>;
    EXPECT_EQ(Labels(PlanPortTabs({0, 0})), (S{"1@0", "2@1", "3@2", "4@3"}));
    EXPECT_EQ(Labels(PlanPortTabs({1, 1})), (S{"1+2+3+4@10"}));
    EXPECT_EQ(Labels(PlanPortTabs({1, 0})), (S{"1+2@10", "3@2", "4@3"}));
    EXPECT_EQ(Labels(PlanPortTabs({0, 1, 2, 1})), (S{"1@0", "2@1", "3+4+7+8@10", "5+6@11"}));
    EXPECT_EQ(Labels(PlanPortTabs({0, -1, 0})), (S{"1@0", "2@1", "5@4", "6@5"}));
    EXPECT_EQ(Labels(PlanPortTabs({7, 200, -5})), S{});
    EXPECT_EQ(PlanPortTabs({0, 0, 0, 0, 0, 0, 0}).size(), 8u);  // four pairs at most

    const auto tabs = PlanPortTabs({0, 1, 2, 1});
    EXPECT_EQ(tabs[2].members, (std::vector<int>{2, 3, 6, 7}));
    EXPECT_EQ(tabs[2].portIndex, 1);
    EXPECT_EQ(tabs[2].port, 2);
    EXPECT_EQ(tabs[1].portIndex, 0);
    EXPECT_EQ(tabs[1].port, 1);
}

TEST(InterfaceRecords, TabsAreFilledFromTheirSourceRecord) {
    const std::vector<NETWORK_INTERFACE> received = {
        Record("eth0", {0}, 0, 0, "10.0.0.5"), Record("bond0", {3, 2}, 1, 14, "10.0.0.9", true)};
    const auto tabs = PlanPortTabs({0, 1});
    const PortTabValues first = TabValues(received, tabs[0]);
    EXPECT_FALSE(first.dhcp);
    EXPECT_EQ(FormatDottedAddress(first.address), "10.0.0.5");
    const PortTabValues second = TabValues(received, tabs[1]);  // port 1: no record
    EXPECT_TRUE(second.dhcp);
    EXPECT_EQ(FormatDottedAddress(second.address), "0.0.0.0");
    const PortTabValues bond = TabValues(received, tabs[2]);  // members in any order
    EXPECT_TRUE(bond.dhcp);
    EXPECT_EQ(FormatDottedAddress(bond.address), "10.0.0.9");
}

std::vector<std::string> Names(const std::vector<NETWORK_INTERFACE>& records) {
    std::vector<std::string> out;
    for (const NETWORK_INTERFACE& r : records) {
        std::string n = r.name;
        n += ":" + std::to_string(r.bondMode) + ":";
        for (int i = 0; i < r.memberCount; ++i) n += std::to_string(r.members[i]);
        out.push_back(n);
    }
    return out;
}

TEST(InterfaceRecords, RecordsBuiltAndSorted) {
    using S = std::vector<std::string>;
    struct Case {
        const char* what;
        Ints pairs, modes;
        S built, sorted;
        int bonds;
    } cases[] = {
        {"two standalone pairs",
         {0, 0},
         {11, 11},
         {"eth0:0:0", "eth1:0:1", "eth2:0:2", "eth3:0:3"},
         {"eth0:0:0", "eth1:0:1", "eth2:0:2", "eth3:0:3"},
         0},
        {"pair 0 bonded, pair 1 standalone",
         {1, 0},
         {16, 11},
         {"bond0:16:01", "eth2:0:2", "eth3:0:3"},
         {"bond0:16:01", "eth2:0:2", "eth3:0:3"},
         1},
        {"standalone first, bond sorted ahead",
         {0, 1},
         {10, 11},
         {"eth0:0:0", "eth1:0:1", "bond0:10:23"},
         {"bond0:10:23", "eth0:0:0", "eth1:0:1"},
         1},
        {"two groups: mode 14 first",
         {1, 2},
         {10, 14},
         {"bond0:10:01", "bond1:14:23"},
         {"bond1:14:23", "bond0:10:01"},
         2},
        {"one group over two pairs", {1, 1}, {14, 11}, {"bond0:14:0123"}, {"bond0:14:0123"}, 1},
        // Bounds: a group without a mode entry, a mode outside 10..16, undescribed pairs.
        {"trimmed group list",
         {0, 4},
         {11, 11},
         {"eth0:0:0", "eth1:0:1", "bond0:11:23"},
         {"bond0:11:23", "eth0:0:0", "eth1:0:1"},
         1},
        {"bond mode 200", {1}, {200}, {"bond0:11:01"}, {"bond0:11:01"}, 1},
        {"gaps and rubbish", {-1, 9, 0}, {}, {"eth4:0:4", "eth5:0:5"}, {"eth4:0:4", "eth5:0:5"}, 0},
    };
    for (const Case& c : cases) {
        int bonds = 0;
        auto records = BuildInterfaceRecords(c.pairs, c.modes, {}, bonds);
        EXPECT_EQ(Names(records), c.built) << c.what;
        EXPECT_EQ(bonds, c.bonds) << c.what;
        SortRecordsByMode(records);
        EXPECT_EQ(Names(records), c.sorted) << c.what;
    }
}

TEST(InterfaceRecords, DeviceFieldsComeFromTheLastRecordListingThePort) {
    const std::vector<NETWORK_INTERFACE> received = {
        Record("eth0", {0}, 0, 0, "10.0.0.5"), Record("bond0", {0, 1}, 1, 14, "10.0.0.9", true)};
    int bonds = 0;
    const auto records = BuildInterfaceRecords({0}, {}, received, bonds);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(FormatDottedAddress(records[0].ip), "10.0.0.9");
    EXPECT_EQ(records[0].dhcp, 1);
    EXPECT_EQ(records[0].mac[5], 0x40);
    EXPECT_EQ(records[0].portByte, 0x70);
    EXPECT_EQ(records[0].trunkGroup, 0);
    EXPECT_EQ(records[0].bondMode, 0);
    EXPECT_STREQ(records[0].name, "eth0");
    EXPECT_EQ(FormatDottedAddress(records[1].ip), "10.0.0.9");  // port 1 only in bond0
}

TEST(InterfaceRecords, AutomaticDnsNeedsOneDhcpTab) {
    EXPECT_FALSE(AutomaticDnsAllowed({}));
    EXPECT_FALSE(AutomaticDnsAllowed({false, false}));
    EXPECT_TRUE(AutomaticDnsAllowed({false, true}));
}

// Device records as a hostile device could send them: member count 255, member ports and
// groups far out of range, a bond mode of 200. Nothing may read or write outside the record.
TEST(InterfaceRecords, MalformedDeviceRecordsStayInBounds) {
    std::vector<NETWORK_INTERFACE> received;
    for (int k = 0; k < 40; ++k) {
        uint8_t raw[NETWORK_INTERFACE_SIZE];
        std::memset(raw, 0xFF, sizeof(raw));
        NETWORK_INTERFACE r;
        ASSERT_TRUE(DecodeNetworkInterface(raw, sizeof(raw), r));
        r.memberCount = uint8_t(k % 2 ? 255 : 9);
        for (int i = 0; i < 8; ++i) r.members[i] = uint8_t((k * 7 + i * 13) % 256);
        r.trunkGroup = uint8_t(k % 7);
        r.bondMode = 200;
        received.push_back(r);
    }
    Ints pairs, modes;
    BuildPairGroupLists(received, pairs, modes);
    EXPECT_LE(pairs.size(), size_t(PAIR_SLOTS));
    for (int32_t g : pairs) EXPECT_TRUE(g >= -1 && g <= MAX_TRUNK_GROUPS) << g;
    const auto tabs = PlanPortTabs(pairs);
    EXPECT_LE(tabs.size(), 8u);
    for (const PortTabPlan& t : tabs) TabValues(received, t);
    int bonds = 0;
    auto records = BuildInterfaceRecords(pairs, modes, received, bonds);
    SortRecordsByMode(records);
    for (const NETWORK_INTERFACE& r : records) {
        EXPECT_LE(r.memberCount, 8);
        EXPECT_TRUE(r.bondMode == 0 || (r.bondMode >= 10 && r.bondMode <= 16)) << int(r.bondMode);
    }
    // The bonding grid with the same lists and absurd port counts.
    for (int ports : {-5, 0, 1, 3, 8, 100}) {
        const auto columns = SelectedColumns(pairs, ports);
        EXPECT_EQ(int(columns.size()), ClampBondingPortCount(ports));
        for (int row = -1; row < 110; row += 3) MovePair(pairs, row, row % 5, ports);
    }
}

TEST(BondingGrid, GroupCountAndModes) {
    EXPECT_EQ(BondingGroupCount(4), 2);
    EXPECT_EQ(BondingGroupCount(3), 2);
    EXPECT_EQ(BondingGroupCount(1), 1);
    EXPECT_EQ(BondingGroupCount(8), 4);
    EXPECT_EQ(BondingGroupCount(100), 4);
    EXPECT_EQ(BondingGroupCount(0), 1);
    EXPECT_EQ(BondingChoiceItem(14), 4);
    EXPECT_EQ(BondingChoiceItem(0), 0);
    EXPECT_EQ(BondingChoiceItem(9), 0);
    EXPECT_EQ(BondingChoiceItem(200), 0);
    EXPECT_EQ(BondingModeOfItem(4), 14);
    EXPECT_EQ(BondingModeOfItem(-1), 10);  // never 9
    EXPECT_EQ(BondingModeOfItem(7), 10);
    EXPECT_STREQ(BondingModeTexts()[4], "IEEE 802.3ad");
}

TEST(BondingGrid, SelectionAndClicks) {
    EXPECT_EQ(SelectedColumns({0, 1}, 4), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(SelectedColumns({0}, 4), (std::vector<int>{0, 0, -1, -1}));        // undescribed pair
    EXPECT_EQ(SelectedColumns({3, -1}, 4), (std::vector<int>{-1, -1, -1, -1}));  // not a column
    EXPECT_EQ(SelectedColumns({0, 2}, 3), (std::vector<int>{0, 0, 2}));

    Ints pairs = {0, 0};
    EXPECT_TRUE(MovePair(pairs, 2, 1, 4));  // port 2 takes port 3 along
    EXPECT_EQ(pairs, (Ints{0, 1}));
    EXPECT_FALSE(MovePair(pairs, 3, 1, 4));  // already there
    EXPECT_FALSE(MovePair(pairs, 1, 3, 4));  // no column 3 with two groups
    Ints three = {0, 0};
    EXPECT_TRUE(MovePair(three, 2, 2, 3));  // the third port has no partner row
    EXPECT_EQ(three, (Ints{0, 2}));
    Ints shortList = {0};
    EXPECT_FALSE(MovePair(shortList, 2, 1, 4));  // beyond the caller's list
    EXPECT_FALSE(RowEditable(shortList, 2));
    Ints gap = {0, -1};
    EXPECT_FALSE(MovePair(gap, 3, 0, 4));
    EXPECT_EQ(gap, (Ints{0, -1}));
}

}  // namespace
}  // namespace tavori::test
