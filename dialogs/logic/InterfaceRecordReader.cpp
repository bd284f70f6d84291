#include "InterfaceRecordReader.h"

#include <algorithm>
#include <cstring>

#include "Packet.h"

int MaxInterfaceRecords(int length) {
    if (length <= PACKET_HEADER_SIZE) return 0;
    // Each record is an extended entry with a non-empty value.
    return (length - PACKET_HEADER_SIZE) / (PACKET_EXT_HEADER_SIZE + 1);
}

std::vector<NETWORK_INTERFACE> ReadInterfaceRecords(const uint8_t* answer, int length,
                                                    int32_t count, bool skipUnnamed) {
    std::vector<NETWORK_INTERFACE> records;
    if (!answer || count <= 0) return records;
    const int wanted = std::min<int64_t>(count, MaxInterfaceRecords(length));
    if (wanted <= 0) return records;
    // Only the first entry of each tag counts, as for every other tag read.
    std::vector<NETWORK_INTERFACE> slots(static_cast<size_t>(wanted));
    std::vector<bool> seen(size_t(wanted), false), valid(size_t(wanted), false);
    WalkTags(answer, length, [&](uint32_t tag, const uint8_t* value, int valueLength) {
        if (tag < FIRST_INTERFACE_TAG || tag - FIRST_INTERFACE_TAG >= uint32_t(wanted)) return true;
        const size_t i = tag - FIRST_INTERFACE_TAG;
        if (seen[i]) return true;
        seen[i] = true;
        // A shorter value is some other tag's (402 + i reaches 452, 561, ... for a large
        // count), not a record.
        if (valueLength < NETWORK_INTERFACE_SIZE) return true;
        DecodeNetworkInterface(value, NETWORK_INTERFACE_SIZE, slots[i]);
        valid[i] = true;
        return true;
    });
    for (int i = 0; i < wanted; ++i) {
        if (!valid[size_t(i)]) continue;
        if (skipUnnamed && slots[size_t(i)].name[0] == '\0') continue;
        records.push_back(slots[size_t(i)]);
    }
    return records;
}
