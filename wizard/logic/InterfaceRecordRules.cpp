#include "InterfaceRecordRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int MemberCount(const NETWORK_INTERFACE& record) {
    return std::min<int>(record.memberCount, NETWORK_INTERFACE_MAX_MEMBERS);
}

void BuildPairGroupLists(const std::vector<NETWORK_INTERFACE>& received,
                         std::vector<int32_t>& pairs, std::vector<int32_t>& groupModes) {
    if (!pairs.empty() && !groupModes.empty()) return;
    pairs.assign(PAIR_SLOTS, PAIR_NOT_DESCRIBED);
    groupModes.assign(MAX_TRUNK_GROUPS, DEFAULT_GROUP_MODE);
    for (const NETWORK_INTERFACE& r : received) {
        if (r.trunkGroup > MAX_TRUNK_GROUPS) continue;
        for (int i = 0; i < MemberCount(r); ++i) {
            const int port = r.members[i];
            if (port > 2 * PAIR_SLOTS - 1) continue;
            pairs[size_t(port / 2)] = r.trunkGroup;
            if (r.trunkGroup != 0) groupModes[size_t(r.trunkGroup - 1)] = r.bondMode;
        }
    }
    while (!pairs.empty() && pairs.back() == PAIR_NOT_DESCRIBED) pairs.pop_back();
    // The mode list shrinks with the pair list, but never below a group still in use: a bond
    // keeps the mode the device reported.
    size_t keep = pairs.size();
    for (int32_t g : pairs) keep = std::max(keep, g > 0 ? size_t(g) : size_t(0));
    if (groupModes.size() > keep) groupModes.resize(keep);
}

uint8_t GroupMode(const std::vector<int32_t>& groupModes, int group) {
    if (group < 1 || size_t(group) > groupModes.size()) return DEFAULT_GROUP_MODE;
    const int32_t mode = groupModes[size_t(group - 1)];
    return mode >= 10 && mode <= 16 ? uint8_t(mode) : uint8_t(DEFAULT_GROUP_MODE);
}

std::vector<PortTabPlan> PlanPortTabs(const std::vector<int32_t>& pairs) {
    std::vector<int32_t> left(pairs.begin(),
                              pairs.begin() + long(std::min<size_t>(pairs.size(), PAIR_SLOTS)));
    std::vector<PortTabPlan> tabs;
    int groupTabs = 0;
    for (size_t d = 0; d < left.size(); ++d) {
        const int32_t v = left[d];
        if (v == PAIR_STANDALONE) {
            for (int p = int(2 * d); p <= int(2 * d + 1); ++p) {
                PortTabPlan t;
                t.label = std::to_string(p + 1);
                t.portIndex = int(d);
                t.gatewayValue = p;
                t.port = p;
                tabs.push_back(t);
            }
        } else if (v >= 1 && v <= MAX_TRUNK_GROUPS) {
            PortTabPlan t;
            t.portIndex = int(d);
            t.port = int(2 * d);
            t.members = {int(2 * d), int(2 * d + 1)};
            t.label = std::to_string(2 * d + 1) + "+" + std::to_string(2 * d + 2);
            for (size_t u = d + 1; u < left.size(); ++u) {
                if (left[u] != v) continue;
                t.label += "+" + std::to_string(2 * u + 1) + "+" + std::to_string(2 * u + 2);
                t.members.push_back(int(2 * u));
                t.members.push_back(int(2 * u + 1));
                left[u] = PAIR_NOT_DESCRIBED;
            }
            t.gatewayValue = 10 + groupTabs++;
            tabs.push_back(t);
        }
        // -1 and values no group can have: no tab.
    }
    return tabs;
}

namespace {

bool ListsPort(const NETWORK_INTERFACE& r, int port) {
    for (int i = 0; i < MemberCount(r); ++i) {
        if (r.members[i] == port) return true;
    }
    return false;
}

}  // namespace

const NETWORK_INTERFACE* FindSourceRecord(const std::vector<NETWORK_INTERFACE>& received,
                                          const PortTabPlan& tab) {
    for (const NETWORK_INTERFACE& r : received) {
        if (tab.members.empty()) {
            if (r.memberCount == 1 && r.members[0] == tab.port) return &r;
            continue;
        }
        if (r.memberCount != tab.members.size()) continue;
        bool all = true;
        for (int i = 0; i < MemberCount(r) && all; ++i)
            all = std::find(tab.members.begin(), tab.members.end(), int(r.members[i])) !=
                  tab.members.end();
        if (all) return &r;
    }
    return nullptr;
}

PortTabValues TabValues(const std::vector<NETWORK_INTERFACE>& received, const PortTabPlan& tab) {
    PortTabValues v;
    if (const NETWORK_INTERFACE* r = FindSourceRecord(received, tab)) {
        v.dhcp = r->dhcp != 0;
        std::memcpy(v.address, r->ip, 4);
        std::memcpy(v.mask, r->mask, 4);
        std::memcpy(v.gateway, r->gateway, 4);
    }
    return v;
}

void CopyDeviceFields(NETWORK_INTERFACE& record, int port,
                      const std::vector<NETWORK_INTERFACE>& received) {
    for (const NETWORK_INTERFACE& r : received) {
        if (!ListsPort(r, port)) continue;
        std::memcpy(record.mac, r.mac, sizeof(record.mac));
        record.portByte = r.portByte;
        record.dhcp = r.dhcp;
        std::memcpy(record.ip, r.ip, 4);
        std::memcpy(record.mask, r.mask, 4);
        std::memcpy(record.gateway, r.gateway, 4);
    }
}

namespace {

NETWORK_INTERFACE NamedRecord(const char* stem, int number) {
    NETWORK_INTERFACE r;
    std::snprintf(r.name, sizeof(r.name), "%s%d", stem, number);
    return r;
}

}  // namespace

std::vector<NETWORK_INTERFACE> BuildInterfaceRecords(const std::vector<int32_t>& pairs,
                                                     const std::vector<int32_t>& groupModes,
                                                     const std::vector<NETWORK_INTERFACE>& received,
                                                     int& bondCounter) {
    std::vector<NETWORK_INTERFACE> out;
    const size_t count = std::min<size_t>(pairs.size(), PAIR_SLOTS);
    for (size_t a = 0; a < count; ++a) {
        const int32_t v = pairs[a];
        const uint8_t first = uint8_t(2 * a), second = uint8_t(2 * a + 1);
        if (v == PAIR_STANDALONE) {
            for (uint8_t p : {first, second}) {
                NETWORK_INTERFACE r = NamedRecord("eth", p);
                r.memberCount = 1;
                r.members[0] = p;
                CopyDeviceFields(r, p, received);
                out.push_back(r);
            }
            continue;
        }
        if (v < 1 || v > MAX_TRUNK_GROUPS) continue;
        auto group = std::find_if(out.begin(), out.end(), [&](const NETWORK_INTERFACE& r) {
            return r.trunkGroup == uint8_t(v);
        });
        if (group != out.end()) {
            if (group->memberCount + 2 <= NETWORK_INTERFACE_MAX_MEMBERS) {
                group->members[group->memberCount++] = first;
                group->members[group->memberCount++] = second;
            }
            continue;
        }
        NETWORK_INTERFACE r = NamedRecord("bond", bondCounter);
        r.bondMode = GroupMode(groupModes, v);
        r.memberCount = 2;
        r.members[0] = first;
        r.members[1] = second;
        r.trunkGroup = uint8_t(v);
        CopyDeviceFields(r, first, received);
        out.push_back(r);
        ++bondCounter;
    }
    return out;
}

void SortRecordsByMode(std::vector<NETWORK_INTERFACE>& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const NETWORK_INTERFACE& a, const NETWORK_INTERFACE& b) {
                         return a.bondMode > b.bondMode;
                     });
}

bool AutomaticDnsAllowed(const std::vector<bool>& tabDhcp) {
    return std::find(tabDhcp.begin(), tabDhcp.end(), true) != tabDhcp.end();
}
