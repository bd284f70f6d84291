#include "BondingGridRules.h"

#include <cstddef>

#include "MultiPortNetworkRules.h"

// The same eight ports as the network panel's tabs.
int ClampBondingPortCount(int portCount) { return ClampPortCount(portCount); }

// Rounds up, so an odd last port has a group too: 5 ports give (5 + 1) / 2 = 3.
int BondingGroupCount(int portCount) { return (ClampBondingPortCount(portCount) + 1) / 2; }

const std::vector<const char*>& BondingModeTexts() {
    static const std::vector<const char*> texts = {
        "Balance-rr",   "Active Backup", "Balance XOR", "Broadcast",
        "IEEE 802.3ad", "Balance-tlb",   "Balance-alb",
    };
    return texts;
}

int BondingChoiceItem(int32_t mode) { return mode >= 10 && mode <= 16 ? int(mode - 10) : 0; }

int32_t BondingModeOfItem(int item) {
    return item >= 0 && item < int(BondingModeTexts().size()) ? 10 + item : 10;
}

std::vector<int> SelectedColumns(const std::vector<int32_t>& pairs, int portCount) {
    const int ports = ClampBondingPortCount(portCount);
    const int groups = BondingGroupCount(ports);
    std::vector<int> columns(size_t(ports), -1);
    for (int row = 0; row < ports; ++row) {
        const size_t pair = size_t(row / 2);
        if (pair < pairs.size() && pairs[pair] >= 0 && pairs[pair] <= groups)
            columns[size_t(row)] = pairs[pair];
    }
    return columns;
}

bool RowEditable(const std::vector<int32_t>& pairs, int row) {
    if (row < 0) return false;
    const size_t pair = size_t(row / 2);
    return pair < pairs.size() && pairs[pair] != -1;
}

bool MovePair(std::vector<int32_t>& pairs, int row, int column, int portCount) {
    const int ports = ClampBondingPortCount(portCount);
    if (row >= ports || column < 0 || column > BondingGroupCount(ports) || !RowEditable(pairs, row))
        return false;
    int32_t& entry = pairs[size_t(row / 2)];
    if (entry == column) return false;
    entry = column;
    return true;
}
