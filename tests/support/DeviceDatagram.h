// Builds device answers for tests of the core: a header as a device sends it (no "Cl"
// marker) and a tag list, serialised with the codec.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Packet.h"
#include "PacketTables.h"

class DeviceDatagram {
public:
    explicit DeviceDatagram(const uint8_t* mac6, uint16_t command = CMD_DISCOVERY)
        : tags_(std::make_unique<PACKET_TAG_LIST>()) {
        std::memcpy(header_.mac, mac6, 6);
        header_.command = command;
    }
    DeviceDatagram& Sequence(uint16_t s) { header_.sequence = s; return *this; }
    DeviceDatagram& Status(uint16_t s) { header_.status = s; return *this; }
    DeviceDatagram& Trailer(uint16_t t) { header_.trailer = t; return *this; }
    DeviceDatagram& Marker(const char* two) { std::memcpy(header_.marker, two, 2); return *this; }
    DeviceDatagram& Text(uint32_t tag, const char* text) {
        if (tag > 255) AddExtTagString(*tags_, tag, text); else AddTagString(*tags_, uint8_t(tag), text);
        return *this;
    }
    DeviceDatagram& Int(uint32_t tag, int32_t v) {
        if (tag > 255) AddExtTagInt(*tags_, tag, v); else AddTagInt(*tags_, uint8_t(tag), v);
        return *this;
    }
    DeviceDatagram& Bytes(uint32_t tag, const void* b, int n) {
        if (tag > 255) AddExtTagBytes(*tags_, tag, b, uint8_t(n)); else AddTagBytes(*tags_, uint8_t(tag), b, n);
        return *this;
    }
    // Raw payload bytes appended after the tags (malformed entries and the like).
    DeviceDatagram& Raw(std::vector<uint8_t> raw) { raw_ = std::move(raw); return *this; }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out(PACKET_HEADER_SIZE);
        WritePacketHeader(header_, out.data());
        std::vector<uint8_t> payload(PACKET_BUFFER_SIZE);
        payload.resize(size_t(SerializeTags(*tags_, payload.data(), PACKET_BUFFER_SIZE)));
        out.insert(out.end(), payload.begin(), payload.end());
        out.insert(out.end(), raw_.begin(), raw_.end());
        return out;
    }

private:
    PACKET_HEADER header_;
    std::unique_ptr<PACKET_TAG_LIST> tags_;
    std::vector<uint8_t> raw_;
};

// A plain entry written by hand: tag, length byte, value (for values over the codec's limits).
inline std::vector<uint8_t> RawEntry(uint8_t tag, const std::string& value) {
    std::vector<uint8_t> e{tag, uint8_t(value.size())};
    e.insert(e.end(), value.begin(), value.end());
    return e;
}
