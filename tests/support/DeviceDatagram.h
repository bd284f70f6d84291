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
        : m_tags(std::make_unique<PACKET_TAG_LIST>()) {
        std::memcpy(m_header.mac, mac6, 6);
        m_header.command = command;
    }
    DeviceDatagram& Sequence(uint16_t s) {
        m_header.sequence = s;
        return *this;
    }
    DeviceDatagram& Status(uint16_t s) {
        m_header.status = s;
        return *this;
    }
    DeviceDatagram& Trailer(uint16_t t) {
        m_header.trailer = t;
        return *this;
    }
    DeviceDatagram& Marker(const char* two) {
        std::memcpy(m_header.marker, two, 2);
        return *this;
    }
    DeviceDatagram& Text(uint32_t tag, const char* text) {
        if (tag > 255)
            AddExtTagString(*m_tags, tag, text);
        else
            AddTagString(*m_tags, uint8_t(tag), text);
        return *this;
    }
    DeviceDatagram& Int(uint32_t tag, int32_t v) {
        if (tag > 255)
            AddExtTagInt(*m_tags, tag, v);
        else
            AddTagInt(*m_tags, uint8_t(tag), v);
        return *this;
    }
    DeviceDatagram& Bytes(uint32_t tag, const void* b, int n) {
        if (tag > 255)
            AddExtTagBytes(*m_tags, tag, b, uint8_t(n));
        else
            AddTagBytes(*m_tags, uint8_t(tag), b, n);
        return *this;
    }
    // Raw payload bytes appended after the tags (malformed entries and the like).
    DeviceDatagram& Raw(std::vector<uint8_t> raw) {
        m_raw = std::move(raw);
        return *this;
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out(PACKET_HEADER_SIZE);
        WritePacketHeader(m_header, out.data());
        std::vector<uint8_t> payload(PACKET_BUFFER_SIZE);
        payload.resize(size_t(SerializeTags(*m_tags, payload.data(), PACKET_BUFFER_SIZE)));
        out.insert(out.end(), payload.begin(), payload.end());
        out.insert(out.end(), m_raw.begin(), m_raw.end());
        return out;
    }

private:
    PACKET_HEADER m_header;
    std::unique_ptr<PACKET_TAG_LIST> m_tags;
    std::vector<uint8_t> m_raw;
};

// A plain entry written by hand: tag, length byte, value (for values over the codec's limits).
inline std::vector<uint8_t> RawEntry(uint8_t tag, const std::string& value) {
    std::vector<uint8_t> e{tag, uint8_t(value.size())};
    e.insert(e.end(), value.begin(), value.end());
    return e;
}
