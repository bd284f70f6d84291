#include "MultiPortNetworkRules.h"

#include <cstring>

int ClampPortCount(int reported) {
    if (reported < 1) return 1;
    return reported > MAX_NETWORK_PORTS ? MAX_NETWORK_PORTS : reported;
}

std::vector<ModeItem> PortModeItems(int portCount, const int32_t (&portValues)[MAX_NETWORK_PORTS]) {
    const int count = ClampPortCount(portCount);
    std::vector<ModeItem> items;
    items.push_back({"Standalone", PORT_MODE_STANDALONE});
    if (count >= 3) {
        bool sameValues = portValues[0] != 0;
        for (int i = 1; i < count && sameValues; ++i) sameValues = portValues[i] == portValues[0];
        if (sameValues) items.push_back({"Trunking: Ethernet 1+2+3+4", PORT_MODE_TRUNK1234});
        items.push_back({"Trunking: Ethernet 1+2, Ethernet 3+4", PORT_MODE_TRUNK12_AND34});
    }
    items.push_back({"Trunking: Ethernet 1+2", PORT_MODE_TRUNK12});
    if (count >= 3) items.push_back({"Trunking: Ethernet 3+4", PORT_MODE_TRUNK34});
    return items;
}

const std::vector<ModeItem>& BondingModeItems() {
    static const std::vector<ModeItem> items = {
        {"Balance-rr (Round-Robin)", 10},
        {"Active Backup (Fail Over)", 11},
        {"Balance XOR", 12},
        {"Broadcast", 13},
        {"IEEE 802.3ad / Link Aggregation", 14},
        {"Balance-tlb (Adaptive Transmit Load Balancing)", 15},
        {"Balance-alb (Adaptive Load Balancing)", 16},
    };
    return items;
}

int BondingModeSelection(int portMode) {
    if (portMode == PORT_MODE_STANDALONE) return 0;
    if (portMode >= 10 && portMode <= 15) return portMode - 10;
    return int(BondingModeItems().size()) - 1;
}

namespace {

int PortModeForLayout(int trunkLayout) {
    switch (trunkLayout) {
        case 1:
            return PORT_MODE_TRUNK34;
        case 2:
            return PORT_MODE_TRUNK12_AND34;
        case 3:
            return PORT_MODE_TRUNK1234;
        default:
            return PORT_MODE_TRUNK12;
    }
}

}  // namespace

int PortModeSelection(const std::vector<ModeItem>& items, int portMode, int trunkLayout) {
    const int wanted =
        portMode == PORT_MODE_STANDALONE ? PORT_MODE_STANDALONE : PortModeForLayout(trunkLayout);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].value == wanted) return int(i);
    }
    return -1;
}

bool UpdateTrunking(TrunkingState& s, int portCount, int pickedPortMode, int pickedBondingMode) {
    if (portCount >= 2 && pickedPortMode >= 0) s.portMode = pickedPortMode;
    if (s.portMode == PORT_MODE_STANDALONE) {
        s.trunkLayout = -1;
        if (s.gateway < 0 || s.gateway > 3) s.gateway = 0;
        return false;
    }
    int mode = s.portMode;
    // Still the device's bonding mode (nothing picked): its reported layout decides.
    if (mode < PORT_MODE_TRUNK12 || mode > PORT_MODE_TRUNK1234)
        mode = PortModeForLayout(s.trunkLayout);
    switch (mode) {
        case PORT_MODE_TRUNK1234:
            s.trunkLayout = 3;
            s.gateway = 10;
            break;
        case PORT_MODE_TRUNK12_AND34:
            s.trunkLayout = 2;
            if (s.gateway != 10 && s.gateway != 11) s.gateway = 10;
            break;
        case PORT_MODE_TRUNK34:
            s.trunkLayout = 1;
            if (s.gateway != 0 && s.gateway != 1 && s.gateway != 10) s.gateway = 0;
            break;
        default:
            s.trunkLayout = 0;
            if (s.gateway != 2 && s.gateway != 3 && s.gateway != 10) s.gateway = 10;
            break;
    }
    if (pickedBondingMode >= FIRST_BONDING_MODE && pickedBondingMode <= LAST_BONDING_MODE)
        s.portMode = pickedBondingMode;
    return true;
}

std::vector<std::string> PortTabLabels(int portMode, int trunkLayout, int portCount) {
    const int count = ClampPortCount(portCount);
    std::vector<std::string> labels;
    for (int port = 1; port <= count; ++port) {
        const std::string number = std::to_string(port);
        if (portMode == PORT_MODE_STANDALONE) {
            labels.push_back(number);
            continue;
        }
        static const char* const kRows[4][5] = {
            {"1+2", "", "#", "#", "#"},
            {"#", "#", "3+4", "", "#"},
            {"1+2", "", "3+4", "", "3+4"},
            {"1+2+3+4", "", "", "", "1+2+3+4"},
        };
        if (trunkLayout < 0 || trunkLayout > 3) {
            labels.push_back("");
            continue;
        }
        const char* cell = kRows[trunkLayout][port <= 4 ? port - 1 : 4];
        labels.push_back(std::strcmp(cell, "#") == 0 ? number : cell);
    }
    return labels;
}

IP_SETTING_ARRAY BuildPortSettings(const PortRecord (&ports)[MAX_NETWORK_PORTS], int portCount) {
    IP_SETTING_ARRAY out;
    const int count = ClampPortCount(portCount);
    for (int i = 0; i < count; ++i) {
        IP_SETTING s;
        s.dhcp = ports[i].dhcp ? 1 : 0;
        std::memcpy(s.ip, ports[i].address, 4);
        std::memcpy(s.mask, ports[i].mask, 4);
        std::memcpy(s.gateway, ports[i].gateway, 4);
        out.Add(s);
    }
    return out;
}
