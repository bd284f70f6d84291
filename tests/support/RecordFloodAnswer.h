// An answer that claims 2^31 - 1 interface records (tags 400 = 1, 401 = 0x7FFFFFFF) and holds
// as many 48-byte records as one answer can, for the bounds tests of the answer readers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Appends an extended entry (202, L + 5, tag, L, value).
inline void AppendExtEntry(std::vector<uint8_t>& answer, uint32_t tag,
                           const std::vector<uint8_t>& v) {
    answer.push_back(202);
    answer.push_back(uint8_t(v.size() + 5));
    for (int i = 0; i < 4; ++i) answer.push_back(uint8_t(tag >> (8 * i)));
    answer.push_back(uint8_t(v.size()));
    answer.insert(answer.end(), v.begin(), v.end());
}

// `answer` holds a header and tags; `record(i)` gives record i. Returns the number of records.
inline int FloodWithRecords(std::vector<uint8_t>& answer,
                            const std::function<std::vector<uint8_t>(int)>& record,
                            size_t limit = 23412) {
    AppendExtEntry(answer, 400, {1, 0, 0, 0});
    AppendExtEntry(answer, 401, {0xFF, 0xFF, 0xFF, 0x7F});
    int records = 0;
    while (answer.size() + 55 < limit) {
        AppendExtEntry(answer, 402 + uint32_t(records), record(records));
        ++records;
    }
    return records;
}
