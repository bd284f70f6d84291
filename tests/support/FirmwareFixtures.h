// Firmware images and archives made by tests: an image with a trailer of a given model and
// version, and zip archives with arbitrary (also hostile) entry names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FirmwareTrailer.h"

namespace tavori::test {

// `body` pseudo-random bytes (seeded), then the 74-byte trailer.
inline std::vector<uint8_t> FirmwareImageBytes(size_t body, const std::string& model,
                                               const std::string& version, uint32_t seed = 7) {
    std::vector<uint8_t> bytes(body);
    std::mt19937 gen(seed);
    for (auto& b : bytes) b = uint8_t(gen());
    std::vector<uint8_t> t(FIRMWARE_TRAILER_SIZE, 0);
    std::memcpy(t.data(), FIRMWARE_TRAILER_MAGIC, 6);
    std::memcpy(t.data() + 10, model.data(), std::min<size_t>(model.size(), 16));
    std::memcpy(t.data() + 26, version.data(), std::min<size_t>(version.size(), 16));
    bytes.insert(bytes.end(), t.begin(), t.end());
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

struct ZipMember {
    std::string name;            // stored as given (no normalisation)
    std::vector<uint8_t> bytes;  // ignored for a folder
    bool folder = false;
    uint32_t mode = 0644;  // stored Unix permissions
};

inline uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip of stored (uncompressed) members written byte by byte: names go in exactly as given,
// hostile ones included (the toolkit's writer would refuse or clean them).
inline bool WriteZip(const std::string& path, const std::vector<ZipMember>& members) {
    std::vector<uint8_t> out, central;
    auto u16 = [](std::vector<uint8_t>& v, uint32_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    auto u32 = [&](std::vector<uint8_t>& v, uint32_t x) {
        u16(v, x & 0xFFFF);
        u16(v, x >> 16);
    };
    for (const ZipMember& m : members) {
        const std::vector<uint8_t> data = m.folder ? std::vector<uint8_t>() : m.bytes;
        const uint32_t crc = Crc32(data);
        const uint32_t offset = uint32_t(out.size());
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        u32(out, uint32_t(data.size()));
        u32(out, uint32_t(data.size()));
        u16(out, uint32_t(m.name.size()));
        u16(out, 0);
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), data.begin(), data.end());
        u32(central, 0x02014b50);
        u16(central, 0x0314);  // made by Unix: the external attributes hold the mode
        u16(central, 20);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, uint32_t(data.size()));
        u32(central, uint32_t(data.size()));
        u16(central, uint32_t(m.name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        const uint32_t type = m.folder ? 0040000u : 0100000u;
        u32(central, ((type | m.mode) << 16) | (m.folder ? 0x10u : 0u));
        u32(central, offset);
        central.insert(central.end(), m.name.begin(), m.name.end());
    }
    const uint32_t centralAt = uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, uint32_t(members.size()));
    u16(out, uint32_t(members.size()));
    u32(out, uint32_t(central.size()));
    u32(out, centralAt);
    u16(out, 0);
    return WriteBytes(path, out);
}

}  // namespace tavori::test
