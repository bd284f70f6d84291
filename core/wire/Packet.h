// Management datagram codec (UDP 8097): the 16-byte header, the tag-length-value payload,
// the send-side tag list and the readers of received answers.
//
// Everything is encoded byte by byte, little-endian, independent of the host's byte order
// and of struct packing. Received datagrams are untrusted: the readers never look past the
// given length, and a malformed entry ends the search as "not found".
//
// This file links no wx: it is shared by the core, the dialogs, the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- sizes -------------------------------------------------------------------------------
constexpr int PACKET_HEADER_SIZE = 16;
constexpr int PACKET_TAG_SLOT_SIZE = 130;       // one serialised entry at most
constexpr int PACKET_TAG_MAX_ENTRIES = 180;     // slots of a PACKET_TAG_LIST
constexpr int PACKET_BUFFER_SIZE = 23400;       // send buffers: payload and whole datagram
constexpr int PACKET_MAX_PLAIN_VALUE = 128;     // value bytes of a plain entry
constexpr int PACKET_MAX_EXT_VALUE = 123;       // value bytes of an extended entry
constexpr int PACKET_MAX_EXT_INTS = 30;         // integers of AddExtTagInts
constexpr int PACKET_ALL_TAGS_TEXT_SIZE = 260;  // per-match buffer of FindAllTags
constexpr uint8_t PACKET_EXT_TAG_MARK = 202;    // first byte of an extended entry
constexpr int PACKET_EXT_HEADER_SIZE = 7;       // 202, L + 5, tag (4), L
constexpr uint16_t PACKET_TRAILER_WORD = 0x0425;
constexpr uint8_t PACKET_CLIENT_MARKER[2] = {0x43, 0x6C};  // "Cl"

// ---- header ------------------------------------------------------------------------------
// Decoded form of the 16 header bytes; ReadPacketHeader/WritePacketHeader do the wire work.
struct PACKET_HEADER {
    uint8_t mac[6] = {0, 0, 0, 0, 0, 0};
    uint8_t marker[2] = {0, 0};  // "Cl" in requests of a client
    uint16_t sequence = 0;
    uint16_t command = 0;
    uint16_t status = 0;
    uint16_t trailer = PACKET_TRAILER_WORD;
};

// False (header untouched) when the datagram is shorter than 16 bytes.
bool ReadPacketHeader(const void* datagram, int length, PACKET_HEADER& header);
// Writes exactly 16 bytes.
void WritePacketHeader(const PACKET_HEADER& header, uint8_t out[PACKET_HEADER_SIZE]);
// True when the datagram carries the client marker "Cl": it is another client's request and
// every receiver drops it.
bool IsClientRequest(const void* datagram, int length);
// The first 8 header bytes of a request: the device's MAC (zero for discovery) and "Cl".
void MakeRequestPrefix(const uint8_t* mac6, uint8_t out[8]);

// ---- send-side tag list ------------------------------------------------------------------
// One slot: the entry exactly as it goes on the wire.
//   plain:    tag, L, value[L]                 (L <= 128)
//   extended: 202, L + 5, tag (4 LE), L, value (L <= 123)
struct PACKET_TAG_ENTRY {
    uint8_t bytes[PACKET_TAG_SLOT_SIZE] = {};
};

// Value-initialise (`PACKET_TAG_LIST list{};` or plain `PACKET_TAG_LIST list;`) before the first
// add: every member has a zero default.
struct PACKET_TAG_LIST {
    PACKET_TAG_ENTRY entries[PACKET_TAG_MAX_ENTRIES];
    int32_t count = 0;
    // Adds refused since the list was made (full list or value over its limit). A sender
    // checks TagListComplete() once before sending instead of sending a request that lacks
    // an entry.
    int32_t refused = 0;
};

// True when no add on this list was refused.
inline bool TagListComplete(const PACKET_TAG_LIST& list) { return list.refused == 0; }

// Each add returns 1 when the entry was appended, 0 when the list is full (180 entries) or the
// value is over its limit; on 0 the list's entries are unchanged and `refused` grows by one.
int AddTagBytes(PACKET_TAG_LIST& list, uint8_t tag, const void* bytes, int length);
int AddTagInt(PACKET_TAG_LIST& list, uint8_t tag, int32_t value);
int AddTagString(PACKET_TAG_LIST& list, uint8_t tag, const char* text);
int AddExtTagBytes(PACKET_TAG_LIST& list, uint32_t tag, const void* bytes, uint8_t length);
int AddExtTagInt(PACKET_TAG_LIST& list, uint32_t tag, int32_t value);
int AddExtTagInts(PACKET_TAG_LIST& list, uint32_t tag, const int32_t* values, int count);
int AddExtTagString(PACKET_TAG_LIST& list, uint32_t tag, const char* text);

// Copies `count` entries back to back into `dest`. Returns the byte count, or 0 when one entry
// does not fit `capacity` (no partial payload) or a slot is malformed.
int SerializeTags(const PACKET_TAG_ENTRY* entries, int count, uint8_t* dest, int capacity);
// Same for a whole list.
inline int SerializeTags(const PACKET_TAG_LIST& list, uint8_t* dest, int capacity) {
    return SerializeTags(list.entries, list.count, dest, capacity);
}

// Writes the header (the 8 given bytes, sequence, command, status, 0x0425) and the payload.
// Returns 16 + payload length, or 0 when capacity < 16 or the payload does not fit.
int BuildPacket(uint8_t* dest, int capacity, const uint8_t* first8, uint16_t command,
                uint16_t sequence, uint16_t status, const uint8_t* payload, int payloadLength);

// The 16-byte discovery request: zero MAC, "Cl", sequence 0, command 1, status 0.
int BuildDiscoveryRequest(uint8_t* dest, int capacity);

// ---- readers of received datagrams ---------------------------------------------------------
// Copies min(L, capacity) value bytes of the first entry with this tag (plain or extended, in
// datagram order) and returns the count; 0 when absent, empty, or the walk meets a malformed
// entry first.
int FindTag(const void* datagram, int length, uint32_t tag, void* dest, int capacity);

// Text reader: copies at most capacity - 1 bytes and always terminates inside the buffer
// (capacity >= 1). Returns the number of value bytes copied (the terminator not counted).
int FindTagString(const void* datagram, int length, uint32_t tag, char* text, int capacity);

// Integer reader: the little-endian value bytes (at most 4) replace the low bytes of `value`,
// which the caller presets; the other bytes keep the preset. Returns the value length read.
int FindTagInt(const void* datagram, int length, uint32_t tag, int32_t& value);
int FindTagUInt(const void* datagram, int length, uint32_t tag, uint32_t& value);

// Appends one text per match, in datagram order: the value cut to 260 bytes and taken up to its
// first NUL. Returns the number of matches.
int FindAllTags(const void* datagram, int length, uint32_t tag, std::vector<std::string>& texts);

// Low-level walk used by the readers: calls `visit(tag, value, valueLength)` for every
// well-formed entry in order until it returns false or the walk meets the end or a malformed
// entry. Returns false when the walk stopped at a malformed entry.
template <typename Visit>
bool WalkTags(const void* datagram, int length, Visit&& visit);

// ---- implementation of the walk ------------------------------------------------------------
namespace packet_detail {
// Reads one entry at `offset`. Returns false when it is malformed or runs past `length`.
inline bool ReadEntry(const uint8_t* d, int length, int offset, uint32_t& tag,
                      const uint8_t*& value, int& valueLength, int& next) {
    if (offset + 2 > length) return false;
    const int outer = d[offset + 1];
    if (outer > length - offset - 2) return false;
    next = offset + 2 + outer;
    if (d[offset] != PACKET_EXT_TAG_MARK) {
        tag = d[offset];
        value = d + offset + 2;
        valueLength = outer;
        return true;
    }
    // Extended: 4-byte tag and inner length must lie inside the outer length.
    if (outer < PACKET_EXT_HEADER_SIZE - 2) return false;
    const uint8_t* p = d + offset + 2;
    tag = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    const int inner = p[4];
    if (inner > outer - 5) return false;
    value = p + 5;
    valueLength = inner;
    return true;
}
}  // namespace packet_detail

template <typename Visit>
bool WalkTags(const void* datagram, int length, Visit&& visit) {
    if (!datagram || length <= PACKET_HEADER_SIZE) return true;
    const auto* d = static_cast<const uint8_t*>(datagram);
    int offset = PACKET_HEADER_SIZE;
    while (offset < length) {
        uint32_t tag = 0;
        const uint8_t* value = nullptr;
        int valueLength = 0, next = 0;
        if (!packet_detail::ReadEntry(d, length, offset, tag, value, valueLength, next))
            return false;
        if (!visit(tag, value, valueLength)) return true;
        offset = next;
    }
    return true;
}
