#pragma once
// Rules of the multi-port network panel (ports described one by one, no interface records):
// the port-mode and bonding-mode items, the trunking normalisation, the tab labels and the
// request it sends.
#include <cstdint>
#include <string>
#include <vector>

#include "PacketTables.h"

// The panel holds eight tabs and eight port records: a reported count is clamped to 1..8.
constexpr int MAX_NETWORK_PORTS = 8;
int ClampPortCount(int reported);

// Port-mode values of the mode box and bonding modes of the trunks.
constexpr int PORT_MODE_STANDALONE = 0;
constexpr int PORT_MODE_TRUNK12 = 20;
constexpr int PORT_MODE_TRUNK34 = 21;
constexpr int PORT_MODE_TRUNK12_AND34 = 22;
constexpr int PORT_MODE_TRUNK1234 = 23;
constexpr int FIRST_BONDING_MODE = 10;
constexpr int LAST_BONDING_MODE = 16;
// Gateway values of the trunks (ports are 0..3).
constexpr int FIRST_TRUNK_GATEWAY = 10;

struct ModeItem {
    const char* text;  // catalog key
    int value;
};

// The port-mode items offered for this device, in the box's order. `portValues` holds the
// tag-220 value of ports 1 to 8.
std::vector<ModeItem> PortModeItems(int portCount, const int32_t (&portValues)[MAX_NETWORK_PORTS]);
// The seven bonding modes 10..16.
const std::vector<ModeItem>& BondingModeItems();
// The bonding item for a reported port mode: 10..15 -> mode - 10, anything else the last.
int BondingModeSelection(int portMode);
// The port-mode item for the reported mode and layout, or -1 when it is not offered.
int PortModeSelection(const std::vector<ModeItem>& items, int portMode, int trunkLayout);

struct TrunkingState {
    int portMode = -1;    // 0 standalone, else the bonding mode 10..16
    int trunkLayout = 0;  // 0 ports 1+2, 1 ports 3+4, 2 both, 3 all four; -1 standalone
    int gateway = 0;      // 0..3 a port, 10/11 a trunk
};

// What the panel does whenever the port mode may have changed. `pickedPortMode` is the value of
// the selected port-mode item (-1: none selected) and `pickedBondingMode` that of the selected
// bonding item (-1: none). With no port-mode item selected, a trunked device keeps the layout
// it reported (an item that is not offered never turns into another layout). Returns whether
// the bonding box is shown.
bool UpdateTrunking(TrunkingState& state, int portCount, int pickedPortMode, int pickedBondingMode);

// The text for "Ethernet %s" of each port's tab, port 1 first; "" for a port whose tab is hidden.
std::vector<std::string> PortTabLabels(int portMode, int trunkLayout, int portCount);

// One port's settings as the panel keeps them.
struct PortRecord {
    bool dhcp = false;
    uint8_t address[4] = {};
    uint8_t mask[4] = {};
    uint8_t gateway[4] = {};
    int32_t portValue = 0;  // tag 220 + i
};

// One IP_SETTING per port from 1 to the port count, in port order.
IP_SETTING_ARRAY BuildPortSettings(const PortRecord (&ports)[MAX_NETWORK_PORTS], int portCount);

// Everything the multi-port panel edits, as the sheet fills it from the configuration answer.
struct MultiPortNetwork {
    int portCount = 1;       // tag 70, clamped to 1..8 by the panel
    TrunkingState trunking;  // tags 71, 74, 75
    PortRecord ports[MAX_NETWORK_PORTS];
    uint8_t dns1[4] = {};
    uint8_t dns2[4] = {};
};
