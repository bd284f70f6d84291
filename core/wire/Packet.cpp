#include "Packet.h"

#include <cstring>

namespace {

// Low byte first whatever the host's byte order: 0x0425 becomes 25 04.
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
    p[2] = uint8_t((v >> 16) & 0xFF);
    p[3] = uint8_t(v >> 24);
}

uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Common refusal: the entries stay as they were, the list remembers one refused add.
int Refuse(PACKET_TAG_LIST& list) {
    ++list.refused;
    return 0;
}

// A negative count is also treated as full, because the append functions use count directly as an
// array index.
bool ListFull(const PACKET_TAG_LIST& list) {
    return list.count < 0 || list.count >= PACKET_TAG_MAX_ENTRIES;
}

int AppendPlain(PACKET_TAG_LIST& list, uint8_t tag, const void* bytes, int length) {
    if (ListFull(list)) return Refuse(list);
    // All checks come before the slot is touched, so a refusal cannot leave a half-written entry.
    // The limit of 128 value bytes plus tag and length byte fills the 130-byte slot exactly. A
    // null pointer is accepted with length 0.
    if (length < 0 || length > PACKET_MAX_PLAIN_VALUE || (length > 0 && !bytes))
        return Refuse(list);
    uint8_t* slot = list.entries[list.count].bytes;
    std::memset(slot, 0, PACKET_TAG_SLOT_SIZE);
    slot[0] = tag;
    slot[1] = uint8_t(length);
    if (length > 0) std::memcpy(slot + 2, bytes, size_t(length));
    ++list.count;
    return 1;
}

int AppendExt(PACKET_TAG_LIST& list, uint32_t tag, const void* bytes, int length) {
    if (ListFull(list)) return Refuse(list);
    if (length < 0 || length > PACKET_MAX_EXT_VALUE || (length > 0 && !bytes)) return Refuse(list);
    uint8_t* slot = list.entries[list.count].bytes;
    std::memset(slot, 0, PACKET_TAG_SLOT_SIZE);
    slot[0] = PACKET_EXT_TAG_MARK;
    slot[1] = uint8_t(length + 5);
    PutU32(slot + 2, tag);
    slot[6] = uint8_t(length);
    if (length > 0) std::memcpy(slot + PACKET_EXT_HEADER_SIZE, bytes, size_t(length));
    ++list.count;
    return 1;
}

// Length of a text that may not be terminated within `limit` bytes: returns limit when no NUL
// was found there (so callers never scan unbounded input).
int BoundedLength(const char* text, int limit) {
    const void* nul = std::memchr(text, 0, size_t(limit));
    return nul ? int(static_cast<const char*>(nul) - text) : limit;
}

}  // namespace

bool ReadPacketHeader(const void* datagram, int length, PACKET_HEADER& header) {
    // Only the length is tested here; marker and trailer are handed over as received.
    if (!datagram || length < PACKET_HEADER_SIZE) return false;
    const auto* d = static_cast<const uint8_t*>(datagram);
    std::memcpy(header.mac, d, 6);
    header.marker[0] = d[6];
    header.marker[1] = d[7];
    header.sequence = GetU16(d + 8);
    header.command = GetU16(d + 10);
    header.status = GetU16(d + 12);
    header.trailer = GetU16(d + 14);
    return true;
}

void WritePacketHeader(const PACKET_HEADER& header, uint8_t out[PACKET_HEADER_SIZE]) {
    std::memcpy(out, header.mac, 6);
    out[6] = header.marker[0];
    out[7] = header.marker[1];
    PutU16(out + 8, header.sequence);
    PutU16(out + 10, header.command);
    PutU16(out + 12, header.status);
    PutU16(out + 14, header.trailer);
}

bool IsClientRequest(const void* datagram, int length) {
    // Eight bytes are enough because the marker sits at offsets 6 and 7. A shorter datagram gives
    // false, so false alone does not mean that a full header is present.
    if (!datagram || length < 8) return false;
    const auto* d = static_cast<const uint8_t*>(datagram);
    return d[6] == PACKET_CLIENT_MARKER[0] && d[7] == PACKET_CLIENT_MARKER[1];
}

void MakeRequestPrefix(const uint8_t* mac6, uint8_t out[8]) {
    if (mac6)
        std::memcpy(out, mac6, 6);
    else
        std::memset(out, 0, 6);
    out[6] = PACKET_CLIENT_MARKER[0];
    out[7] = PACKET_CLIENT_MARKER[1];
}

int AddTagBytes(PACKET_TAG_LIST& list, uint8_t tag, const void* bytes, int length) {
    return AppendPlain(list, tag, bytes, length);
}

int AddTagInt(PACKET_TAG_LIST& list, uint8_t tag, int32_t value) {
    uint8_t v[4];
    PutU32(v, uint32_t(value));
    return AppendPlain(list, tag, v, 4);
}

int AddTagString(PACKET_TAG_LIST& list, uint8_t tag, const char* text) {
    if (ListFull(list) || !text) return Refuse(list);
    // A text of 128 characters or more is refused without reading further than that.
    const int len = BoundedLength(text, PACKET_MAX_PLAIN_VALUE);
    // The terminator travels as part of the value: 127 characters make 128 bytes and fit, while
    // for 128 characters BoundedLength returns 128 and the sum of 129 is refused.
    if (len + 1 > PACKET_MAX_PLAIN_VALUE) return Refuse(list);
    return AppendPlain(list, tag, text, len + 1);
}

int AddExtTagBytes(PACKET_TAG_LIST& list, uint32_t tag, const void* bytes, uint8_t length) {
    return AppendExt(list, tag, bytes, length);
}

int AddExtTagInt(PACKET_TAG_LIST& list, uint32_t tag, int32_t value) {
    uint8_t v[4];
    PutU32(v, uint32_t(value));
    return AppendExt(list, tag, v, 4);
}

int AddExtTagInts(PACKET_TAG_LIST& list, uint32_t tag, const int32_t* values, int count) {
    // 30 integers take 120 of the 123 value bytes; one more would need 124. A larger count is cut
    // to 30 and still added, and a null or negative input adds an entry with an empty value.
    if (count > PACKET_MAX_EXT_INTS) count = PACKET_MAX_EXT_INTS;
    if (count < 0 || !values) count = 0;
    uint8_t v[4 * PACKET_MAX_EXT_INTS];
    for (int i = 0; i < count; ++i) PutU32(v + 4 * i, uint32_t(values[i]));
    return AppendExt(list, tag, v, 4 * count);
}

int AddExtTagString(PACKET_TAG_LIST& list, uint32_t tag, const char* text) {
    if (ListFull(list) || !text) return Refuse(list);
    const int len = BoundedLength(text, PACKET_MAX_EXT_VALUE);
    if (len + 1 > PACKET_MAX_EXT_VALUE) return Refuse(list);
    return AppendExt(list, tag, text, len + 1);
}

int SerializeTags(const PACKET_TAG_ENTRY* entries, int count, uint8_t* dest, int capacity) {
    // An empty list gives 0 as well, the same result as an entry that does not fit.
    if (!entries || !dest || count <= 0 || capacity <= 0) return 0;
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* slot = entries[i].bytes;
        const int size = 2 + slot[1];
        // A length byte that claims more than its slot holds is a broken entry, not a payload.
        if (size > PACKET_TAG_SLOT_SIZE) return 0;
        // Comparing with the space left keeps total within capacity. On failure dest may already
        // hold earlier entries, so its content counts only when the result is non-zero.
        if (size > capacity - total) return 0;
        std::memcpy(dest + total, slot, size_t(size));
        total += size;
    }
    return total;
}

int BuildPacket(uint8_t* dest, int capacity, const uint8_t* first8, uint16_t command,
                uint16_t sequence, uint16_t status, const uint8_t* payload, int payloadLength) {
    if (!dest || capacity < PACKET_HEADER_SIZE) return 0;
    if (!payload || payloadLength < 0) payloadLength = 0;
    // The subtraction cannot go negative, since capacity was checked against the header size
    // first.
    if (payloadLength > capacity - PACKET_HEADER_SIZE) return 0;
    if (first8)
        std::memcpy(dest, first8, 8);
    else
        std::memset(dest, 0, 8);
    PutU16(dest + 8, sequence);
    PutU16(dest + 10, command);
    PutU16(dest + 12, status);
    PutU16(dest + 14, PACKET_TRAILER_WORD);
    // memmove lets the payload already lie in dest behind the header. It must not overlap the
    // first 16 bytes, which have been overwritten by now.
    if (payloadLength > 0) std::memmove(dest + PACKET_HEADER_SIZE, payload, size_t(payloadLength));
    return PACKET_HEADER_SIZE + payloadLength;
}

int BuildDiscoveryRequest(uint8_t* dest, int capacity) {
    uint8_t prefix[8];
    MakeRequestPrefix(nullptr, prefix);
    return BuildPacket(dest, capacity, prefix, 1, 0, 0, nullptr, 0);
}

int FindTag(const void* datagram, int length, uint32_t tag, void* dest, int capacity) {
    int copied = 0;
    WalkTags(datagram, length, [&](uint32_t t, const uint8_t* value, int valueLength) {
        // True moves on to the next entry. The first match ends the walk even if its value is
        // empty, so later duplicates are not considered.
        if (t != tag) return true;
        copied = valueLength < capacity ? valueLength : capacity;
        if (copied > 0 && dest)
            std::memcpy(dest, value, size_t(copied));
        else
            copied = 0;
        return false;
    });
    return copied;
}

int FindTagString(const void* datagram, int length, uint32_t tag, char* text, int capacity) {
    if (!text || capacity <= 0) return 0;
    // Leave the last byte for the terminator whatever the device sent.
    const int copied = FindTag(datagram, length, tag, text, capacity - 1);
    // FindTag returns at most capacity - 1, so this index stays inside the buffer, and an absent
    // tag yields an empty text. The count includes a NUL sent within the value: "abc" with its
    // terminator returns 4 when it fits.
    text[copied] = '\0';
    return copied;
}

int FindTagUInt(const void* datagram, int length, uint32_t tag, uint32_t& value) {
    uint8_t raw[4];
    const int n = FindTag(datagram, length, tag, raw, 4);
    // Only n bytes of raw are filled, so the loop must stop there. Each one replaces the matching
    // byte of the preset: 0xFFFFFFFF with the single value byte 01 becomes 0xFFFFFF01.
    for (int i = 0; i < n; ++i) {
        value &= ~(uint32_t(0xFF) << (8 * i));
        value |= uint32_t(raw[i]) << (8 * i);
    }
    return n;
}

int FindTagInt(const void* datagram, int length, uint32_t tag, int32_t& value) {
    // The preset goes through unsigned so that its untouched high bytes survive: -1 with value
    // bytes 05 00 becomes 0xFFFF0005, which is -65531.
    uint32_t u = uint32_t(value);
    const int n = FindTagUInt(datagram, length, tag, u);
    value = int32_t(u);
    return n;
}

int FindAllTags(const void* datagram, int length, uint32_t tag, std::vector<std::string>& texts) {
    int matches = 0;
    WalkTags(datagram, length, [&](uint32_t t, const uint8_t* value, int valueLength) {
        if (t != tag) return true;
        int n = valueLength < PACKET_ALL_TAGS_TEXT_SIZE ? valueLength : PACKET_ALL_TAGS_TEXT_SIZE;
        const void* nul = std::memchr(value, 0, size_t(n));
        if (nul) n = int(static_cast<const uint8_t*>(nul) - value);
        // An empty value still adds an empty text, keeping the result in step with the number of
        // matches. Texts already in the vector stay, as do those found before a malformed entry.
        texts.emplace_back(reinterpret_cast<const char*>(value), size_t(n));
        ++matches;
        return true;
    });
    return matches;
}
