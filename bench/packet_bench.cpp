// Codec figures: reading a full-size discovery answer and building a full request.
//   BM_FindDiscoveryTags  the ~30 lookups the core does on one discovery answer of 23400 bytes
//                         and 180 entries (items/s = lookups/s; time = one whole answer)
//   BM_FindAbsentTag      one lookup that walks all 180 entries
//   BM_BuildAndSerialize  180 adds of 128-byte values, SerializeTags and BuildPacket
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Packet.h"
#include "PacketTables.h"

namespace {

// Tags read from a discovery answer (plain and extended).
const uint32_t kDiscoveryTags[] = {1,   2,   9,   11,  12,  13,  27,  32,  40,  41,
                                   45,  53,  70,  72,  73,  190, 191, 192, 193, 194,
                                   195, 201, 255, 552, 561, 5,   6,   7,   8,   37};
constexpr int kWanted = int(sizeof kDiscoveryTags / sizeof kDiscoveryTags[0]);

// 180 entries, 23400 bytes of payload: the wanted tags spread evenly among 128-byte fillers.
std::vector<uint8_t> MakeAnswer() {
    PACKET_TAG_LIST list{};
    std::vector<uint8_t> filler(128, 0x41);
    const int step = PACKET_TAG_MAX_ENTRIES / kWanted;
    int next = 0;
    for (int i = 0; i < PACKET_TAG_MAX_ENTRIES; ++i) {
        if (i % step == step - 1 && next < kWanted) {
            const uint32_t tag = kDiscoveryTags[next++];
            if (tag > 255)
                AddExtTagBytes(list, tag, filler.data(), 123);
            else
                AddTagBytes(list, uint8_t(tag), filler.data(), 128);
        } else {
            AddTagBytes(list, uint8_t(100 + i % 50), filler.data(), 128);  // 100..149: unread
        }
    }
    std::vector<uint8_t> payload(PACKET_BUFFER_SIZE);
    const int n = SerializeTags(list, payload.data(), PACKET_BUFFER_SIZE);
    std::vector<uint8_t> answer(size_t(PACKET_HEADER_SIZE + n));
    uint8_t first8[8] = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    BuildPacket(answer.data(), int(answer.size()), first8, CMD_DISCOVERY, 1, 0, payload.data(), n);
    return answer;
}

void BM_FindDiscoveryTags(benchmark::State& state) {
    const std::vector<uint8_t> answer = MakeAnswer();
    uint8_t value[130];
    for (auto _ : state) {
        int total = 0;
        for (uint32_t tag : kDiscoveryTags)
            total += FindTag(answer.data(), int(answer.size()), tag, value, sizeof value);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kWanted);
    state.counters["ns_per_lookup"] =
        benchmark::Counter(double(state.iterations() * kWanted),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["answer_bytes"] = double(answer.size() - PACKET_HEADER_SIZE);
}

void BM_FindAbsentTag(benchmark::State& state) {
    const std::vector<uint8_t> answer = MakeAnswer();
    uint8_t value[130];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FindTag(answer.data(), int(answer.size()), 999, value, sizeof value));
}

void BM_BuildAndSerialize(benchmark::State& state) {
    std::vector<uint8_t> value(128, 0x5A), payload(PACKET_BUFFER_SIZE), packet(PACKET_BUFFER_SIZE);
    uint8_t first8[8];
    MakeRequestPrefix(nullptr, first8);
    for (auto _ : state) {
        PACKET_TAG_LIST list{};
        for (int i = 0; i < PACKET_TAG_MAX_ENTRIES - 1; ++i)
            AddTagBytes(list, uint8_t(i), value.data(), 128);
        AddTagBytes(list, 200, value.data(), 128 - 16);  // whole datagram fits 23400
        const int n = SerializeTags(list, payload.data(), PACKET_BUFFER_SIZE);
        benchmark::DoNotOptimize(BuildPacket(packet.data(), PACKET_BUFFER_SIZE, first8,
                                             CMD_SET_NETWORK, 1, 0, payload.data(), n));
    }
}

}  // namespace

BENCHMARK(BM_FindDiscoveryTags);
BENCHMARK(BM_FindAbsentTag);
BENCHMARK(BM_BuildAndSerialize);
BENCHMARK_MAIN();
