// The network panels' rules without a window: address texts, the multi-port mode items and
// trunking normalisation, the tab labels and the DNS checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddressBoxRules.h"
#include "DnsServerCheck.h"
#include "DottedAddress.h"
#include "MultiPortNetworkRules.h"
#include "SinglePortNetworkRules.h"

namespace tavori::test {
namespace {

// Turns the four bytes back into text, so a failed comparison prints a readable address. The
// parameter is a reference to an array of exactly four bytes, so an array of another length does
// not compile.
std::string Bytes(const uint8_t (&a)[4]) { return FormatDottedAddress(a); }

TEST(ParseDottedAddress, Table) {
    struct Case {
        const char* text;
        const char* expected;  // starting from 9.9.9.9
    } cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        {"1.2.3.4.5.6", "1.2.3.4"},                   // only the first four pieces
        {"10.0.0", "10.0.0.9"},                       // the fourth byte keeps its value
        {"256.257.-1.300", "0.1.255.44"},             // low 8 bits of each decimal value
        {"a.b..7", "0.0.0.7"},                        // no digits: 0
        {"99999999999999999999.1.1.1", "255.1.1.1"},  // (10^20 - 1) mod 256, no overflow
        {" 1. +2.3x.4", "1.2.3.4"},
        {"", "0.9.9.9"},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {9, 9, 9, 9};
        ParseDottedAddress(c.text, out);
        EXPECT_EQ(Bytes(out), c.expected) << c.text;
    }
    uint8_t out[4] = {9, 9, 9, 9};
    ParseDottedAddress(nullptr, out);
    EXPECT_EQ(Bytes(out), "9.9.9.9");
}

TEST(AddressBoxes, WhatEachBoxAccepts) {
    EXPECT_TRUE(AddressBoxAccepts("192.168.1.1"));
    EXPECT_FALSE(AddressBoxAccepts("0.0.0.0"));
    EXPECT_FALSE(AddressBoxAccepts("192.168.1"));
    EXPECT_FALSE(AddressBoxAccepts("255.255.255"));
    EXPECT_TRUE(DnsBoxAccepts("0.0.0.0"));
    EXPECT_FALSE(DnsBoxAccepts("8.8.8"));
    EXPECT_TRUE(IsAddressCharacter('.'));
    EXPECT_TRUE(IsAddressCharacter('7'));
    EXPECT_FALSE(IsAddressCharacter('a'));
    EXPECT_FALSE(IsAddressCharacter('-'));
}

TEST(AddressBoxes, PortTabChecksInBoxOrder) {
    EXPECT_EQ(FirstRefusedPortBox(true, "x", "y", "z"), PortTabBox::None);
    EXPECT_EQ(FirstRefusedPortBox(false, "0.0.0.0", "255.255.255.0", "10.0.0.1"),
              PortTabBox::Address);
    EXPECT_EQ(FirstRefusedPortBox(false, "10.0.0.2", "255.255.255", "10.0.0.1"), PortTabBox::Mask);
    EXPECT_EQ(FirstRefusedPortBox(false, "10.0.0.2", "255.255.255.0", "0.0.0.0"),
              PortTabBox::Gateway);
    EXPECT_EQ(FirstRefusedPortBox(false, "10.0.0.2", "255.255.255.0", "0.0.0.0", false),
              PortTabBox::None);
    EXPECT_STREQ(PortTabMessage(PortTabBox::Mask),
                 "The IP address or subnet mask cannot be empty, please try again.");
    EXPECT_STREQ(PortTabMessage(PortTabBox::Gateway),
                 "The default gateway cannot be empty, please try again.");
}

TEST(SinglePortNetwork, DnsControlsFollowTheVersionAsNumbers) {
    const struct {
        const char* version;
        bool shown;
    } cases[] = {
        {"", false},
        {"3.8.2", false},
        {"4.0.9", false},
        {"4.1", true},
        {"4.1.0", true},
        {"4.2.1", true},
        {"10.0.0", true},  // numbers, not text order
        {"4.1.0 (0512)", true},
        {"4.0.99 (9999)", false},
        {"abc", false},
        {"4.1.b12", true},
        {"99999999999999.0.0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ShowsDnsControls(c.version), c.shown) << c.version;
}

int32_t kSame[8] = {1, 1, 1, 1, 1, 1, 1, 1};

std::vector<int> Values(const std::vector<ModeItem>& items) {
    std::vector<int> v;
    for (const ModeItem& i : items) v.push_back(i.value);
    return v;
}

TEST(MultiPortNetwork, PortModeItemsByPortCountAndPortValues) {
    const int32_t mixed[8] = {1, 1, 2, 1};
    const int32_t zero[8] = {};
    const int32_t threeSame[8] = {5, 5, 5, 9};
    struct Case {
        int ports;
        const int32_t (&values)[8];
        std::vector<int> expected;
    } cases[] = {
        {2, kSame, {0, 20}},
        {3, zero, {0, 22, 20, 21}},
        {3, threeSame, {0, 23, 22, 20, 21}},  // only the ports up to the count compare
        {4, kSame, {0, 23, 22, 20, 21}},
        {4, mixed, {0, 22, 20, 21}},
        {4, zero, {0, 22, 20, 21}},
        {100, kSame, {0, 23, 22, 20, 21}},  // clamped to eight ports
    };
    for (const Case& c : cases)
        EXPECT_EQ(Values(PortModeItems(c.ports, c.values)), c.expected) << c.ports;
    const auto two = PortModeItems(2, kSame);
    EXPECT_STREQ(two[0].text, "Standalone");
    EXPECT_STREQ(two[1].text, "Trunking: Ethernet 1+2");
}

TEST(MultiPortNetwork, ReportedModesSelectTheirItems) {
    EXPECT_EQ(BondingModeSelection(0), 0);
    EXPECT_EQ(BondingModeSelection(10), 0);
    EXPECT_EQ(BondingModeSelection(14), 4);
    EXPECT_EQ(BondingModeSelection(16), 6);
    EXPECT_EQ(BondingModeSelection(5), 6);
    EXPECT_EQ(BondingModeSelection(200), 6);
    EXPECT_EQ(BondingModeItems().size(), 7u);
    EXPECT_STREQ(BondingModeItems()[6].text, "Balance-alb (Adaptive Load Balancing)");

    const auto four = PortModeItems(4, kSame);
    EXPECT_EQ(PortModeSelection(four, 0, 3), 0);
    EXPECT_EQ(PortModeSelection(four, 14, 3), 1);
    EXPECT_EQ(PortModeSelection(four, 14, 2), 2);
    EXPECT_EQ(PortModeSelection(four, 14, 0), 3);
    EXPECT_EQ(PortModeSelection(four, 14, 1), 4);
    EXPECT_EQ(PortModeSelection(four, 14, 77), 3);
    const int32_t zero[8] = {};
    EXPECT_EQ(PortModeSelection(PortModeItems(4, zero), 14, 3), -1);
}

TEST(MultiPortNetwork, UpdateTrunkingNormalises) {
    struct Case {
        const char* what;
        TrunkingState before;
        int picked, bonding;
        TrunkingState after;
        bool bondingShown;
    } cases[] = {
        {"standalone: a trunk gateway becomes port 1", {14, 0, 10}, 0, 14, {0, -1, 0}, false},
        {"standalone keeps a port gateway", {0, -1, 3}, 0, -1, {0, -1, 3}, false},
        {"1+2 forces a gateway of port 1 or 2 to the trunk", {0, -1, 1}, 20, 11, {11, 0, 10}, true},
        {"1+2 keeps ports 3 and 4", {0, -1, 3}, 20, 14, {14, 0, 3}, true},
        {"3+4 keeps ports 1, 2 and the trunk", {0, -1, 1}, 21, 10, {10, 1, 1}, true},
        {"3+4 moves port 3 to port 1", {0, -1, 2}, 21, 10, {10, 1, 0}, true},
        {"two trunks keep 11", {0, -1, 11}, 22, 16, {16, 2, 11}, true},
        {"two trunks move a port to 10", {0, -1, 0}, 22, 16, {16, 2, 10}, true},
        {"all four always 10", {0, -1, 11}, 23, 12, {12, 3, 10}, true},
        {"no bonding pick leaves the item value", {0, -1, 0}, 20, -1, {20, 0, 10}, true},
        // Nothing picked (the reported layout is not offered): the device's layout stays.
        {"layout 3 not offered stays layout 3", {14, 3, 10}, -1, 14, {14, 3, 10}, true},
        {"layout 1 without a pick", {15, 1, 1}, -1, 15, {15, 1, 1}, true},
        {"one port: the pick is not read", {0, -1, 5}, 20, -1, {0, -1, 0}, false},
    };
    for (const Case& c : cases) {
        TrunkingState s = c.before;
        const int ports = std::string(c.what).rfind("one port", 0) == 0 ? 1 : 4;
        EXPECT_EQ(UpdateTrunking(s, ports, c.picked, c.bonding), c.bondingShown) << c.what;
        EXPECT_EQ(s.portMode, c.after.portMode) << c.what;
        EXPECT_EQ(s.trunkLayout, c.after.trunkLayout) << c.what;
        EXPECT_EQ(s.gateway, c.after.gateway) << c.what;
    }
}

TEST(MultiPortNetwork, TabLabelsByModeAndLayout) {
    using L = std::vector<std::string>;
    EXPECT_EQ(PortTabLabels(0, -1, 4), (L{"1", "2", "3", "4"}));
    EXPECT_EQ(PortTabLabels(14, 0, 4), (L{"1+2", "", "3", "4"}));
    EXPECT_EQ(PortTabLabels(14, 1, 4), (L{"1", "2", "3+4", ""}));
    EXPECT_EQ(PortTabLabels(14, 2, 4), (L{"1+2", "", "3+4", ""}));
    EXPECT_EQ(PortTabLabels(14, 3, 4), (L{"1+2+3+4", "", "", ""}));
    EXPECT_EQ(PortTabLabels(14, 9, 3), (L{"", "", ""}));
    EXPECT_EQ(PortTabLabels(14, 0, 2), (L{"1+2", ""}));
    EXPECT_EQ(PortTabLabels(14, 0, 6), (L{"1+2", "", "3", "4", "5", "6"}));
    EXPECT_EQ(PortTabLabels(14, 2, 5), (L{"1+2", "", "3+4", "", "3+4"}));
    EXPECT_EQ(PortTabLabels(14, 3, 5), (L{"1+2+3+4", "", "", "", "1+2+3+4"}));
    EXPECT_EQ(PortTabLabels(0, -1, 100).size(), 8u);
    EXPECT_EQ(PortTabLabels(0, -1, -3), (L{"1"}));
}

TEST(MultiPortNetwork, PortSettingsInPortOrder) {
    PortRecord ports[MAX_NETWORK_PORTS];
    for (int i = 0; i < MAX_NETWORK_PORTS; ++i) {
        ports[i].dhcp = i % 2 == 1;
        ports[i].address[3] = uint8_t(i + 1);
    }
    const IP_SETTING_ARRAY a = BuildPortSettings(ports, 3);
    ASSERT_EQ(a.GetCount(), 3u);
    EXPECT_EQ(a[0].dhcp, 0);
    EXPECT_EQ(a[1].dhcp, 1);
    EXPECT_EQ(a[2].ip[3], 3);
    EXPECT_EQ(BuildPortSettings(ports, 100).GetCount(), 8u);
}

TEST(DnsServerCheck, OnlyNormalisedNonZeroAddressesArePinged) {
    std::vector<std::string> pinged;
    bool answer = false;
    const DnsPinger ping = [&](const std::string& host) {
        pinged.push_back(host);
        return answer;
    };
    std::vector<DnsServer> asked;
    auto ask = [&](DnsServer which) {
        asked.push_back(which);
        return false;
    };
    const uint8_t zero[4] = {0, 0, 0, 0};
    EXPECT_TRUE(DnsServerAcceptable(zero, DnsServer::Primary, ping, ask));
    EXPECT_TRUE(pinged.empty());

    uint8_t typed[4] = {1, 2, 3, 4};
    ParseDottedAddress("001.2.+3.4", typed);
    EXPECT_FALSE(DnsServerAcceptable(typed, DnsServer::Secondary, ping, ask));
    ASSERT_EQ(pinged.size(), 1u);
    EXPECT_EQ(pinged[0], "1.2.3.4");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], DnsServer::Secondary);

    const auto yes = [](DnsServer) { return true; };
    EXPECT_TRUE(DnsServerAcceptable(typed, DnsServer::Primary, ping, yes));
    answer = true;
    EXPECT_TRUE(DnsServerAcceptable(typed, DnsServer::Primary, ping, ask));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_STREQ(
        DnsQuestionText(DnsServer::Primary),
        "Cannot connect to the specified primary DNS server, do you want to use it any way?");
}

}  // namespace
}  // namespace tavori::test
