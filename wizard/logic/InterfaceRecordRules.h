#pragma once
// Rules of the interface-record network panel: the pair and group-mode lists read from the
// device's records, the plan of the port tabs, and the records it sends back.
//
// Ports are handled in pairs: pair a holds ports 2a and 2a + 1 (from 0). A pair is standalone
// (0), a member of trunk group g (1..4), or not described by the device (-1).
#include <cstdint>
#include <string>
#include <vector>

#include "PacketTables.h"

constexpr int PAIR_SLOTS = 4;  // eight ports
constexpr int MAX_TRUNK_GROUPS = 4;
constexpr int DEFAULT_GROUP_MODE = 11;  // Active Backup
constexpr int PAIR_NOT_DESCRIBED = -1;
constexpr int PAIR_STANDALONE = 0;

// Member ports of a record that are really there: the member count clamped to the record's
// eight member bytes.
int MemberCount(const NETWORK_INTERFACE& record);

// Builds both lists from the received records, but only when one of them is empty (edits from
// the bonding dialog survive). Member ports above 7 and trunk groups above 4 are ignored;
// trailing undescribed pairs are removed from both lists.
void BuildPairGroupLists(const std::vector<NETWORK_INTERFACE>& received,
                         std::vector<int32_t>& pairs, std::vector<int32_t>& groupModes);

// Bonding mode of trunk group g: its entry when the list has one and it is 10..16, else 11.
uint8_t GroupMode(const std::vector<int32_t>& groupModes, int group);

// One tab of the inner notebook, in notebook order.
struct PortTabPlan {
    std::string label;         // the text for "Ethernet %s": "3", "1+2+3+4"
    int portIndex = 0;         // the pair's index, given to the tab
    int gatewayValue = 0;      // client value of its gateway item: the port, or 10 + k
    int port = 0;              // the port whose record fills the tab (first member of a group)
    std::vector<int> members;  // a group's member ports; empty for a single port
};
std::vector<PortTabPlan> PlanPortTabs(const std::vector<int32_t>& pairs);

// The record that fills a tab: for a single port the first record with one member that is the
// port; for a group the first record with as many members as the group, all of them in it.
const NETWORK_INTERFACE* FindSourceRecord(const std::vector<NETWORK_INTERFACE>& received,
                                          const PortTabPlan& tab);

// What a tab shows: from its source record, or DHCP with 0.0.0.0 when there is none.
struct PortTabValues {
    bool dhcp = true;
    uint8_t address[4] = {};
    uint8_t mask[4] = {};
    uint8_t gateway[4] = {};
};
PortTabValues TabValues(const std::vector<NETWORK_INTERFACE>& received, const PortTabPlan& tab);

// The device fields of every received record that lists the port (a later one wins): MAC, the
// byte after it, DHCP byte, address, mask, gateway.
void CopyDeviceFields(NETWORK_INTERFACE& record, int port,
                      const std::vector<NETWORK_INTERFACE>& received);

// Records in pair order: "eth<p>" per standalone port, one "bond<n>" per trunk group (its
// later pairs add their members). `bondCounter` counts the bond records made.
std::vector<NETWORK_INTERFACE> BuildInterfaceRecords(const std::vector<int32_t>& pairs,
                                                     const std::vector<int32_t>& groupModes,
                                                     const std::vector<NETWORK_INTERFACE>& received,
                                                     int& bondCounter);

// Higher mode byte first; equal modes keep their order (bonds before single ports).
void SortRecordsByMode(std::vector<NETWORK_INTERFACE>& records);

// Automatic DNS needs at least one port or group on DHCP.
bool AutomaticDnsAllowed(const std::vector<bool>& tabDhcp);

// Given DNS servers: 0.0.0.0 as the primary server would remove the device's servers.
constexpr const char* PRIMARY_DNS_EMPTY_MESSAGE =
    "The primary DNS server cannot be empty, please try again.";
