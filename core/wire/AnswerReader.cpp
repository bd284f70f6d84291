/*
 * Reads fields of a received answer in two independent ways. ReadHeader, ReadBytes, ReadText and
 * ReadInt share one cursor, so they must be called in the order in which the fields lie. The tag
 * reads start from the whole answer and leave the cursor alone, so both kinds can be mixed freely.
 */
#include "AnswerReader.h"

#include <cstring>

#include "FixedText.h"

AnswerReader::AnswerReader(const void* data, int length)
    : m_data(static_cast<const uint8_t*>(data)), m_length(data && length > 0 ? length : 0) {}

bool AnswerReader::ReadHeader(PACKET_HEADER& header) {
    if (Remaining() < PACKET_HEADER_SIZE) return false;
    ReadPacketHeader(m_data + m_offset, PACKET_HEADER_SIZE, header);
    m_offset += PACKET_HEADER_SIZE;
    return true;
}

bool AnswerReader::ReadBytes(void* dest, int size) {
    // A negative size would pass the second test and move the cursor back.
    if (size < 0 || Remaining() < size) return false;
    // A null `dest` skips the bytes: the cursor still advances.
    if (dest && size > 0) std::memcpy(dest, m_data + m_offset, size_t(size));
    m_offset += size;
    return true;
}

bool AnswerReader::ReadText(char* field, int width, int size) {
    if (!field || width <= 0 || size < 0 || Remaining() < size) return false;
    CopyFixedText(field, size_t(width), reinterpret_cast<const char*>(m_data + m_offset),
                  size_t(size));
    m_offset += size;
    return true;
}

bool AnswerReader::ReadInt(int32_t& value) {
    uint8_t raw[4];
    if (!ReadBytes(raw, 4)) return false;
    // The bytes 34 12 00 00 give 0x1234. Widening to unsigned first keeps a top byte of 0x80 or
    // more from being shifted into a sign bit.
    value = int32_t(uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 |
                    uint32_t(raw[3]) << 24);
    return true;
}

int AnswerReader::TagBytes(uint32_t tag, void* dest, int capacity) const {
    return FindTag(m_data, m_length, tag, dest, capacity);
}

bool AnswerReader::TagExact(uint32_t tag, void* dest, int size) const {
    bool exact = false;
    WalkTags(m_data, m_length, [&](uint32_t t, const uint8_t* value, int valueLength) {
        if (t != tag) return true;
        // The first entry with the tag decides: if its length differs, the result is false even
        // when a later entry would fit. A `size` of 0 never matches.
        exact = valueLength == size && size > 0;
        if (exact && dest) std::memcpy(dest, value, size_t(size));
        return false;
    });
    return exact;
}

bool AnswerReader::TagText(uint32_t tag, char* field, int width) const {
    if (!field || width <= 0) return false;
    bool found = false;
    WalkTags(m_data, m_length, [&](uint32_t t, const uint8_t* value, int valueLength) {
        if (t != tag) return true;
        // An empty first entry ends the search too, with the field untouched.
        if (valueLength > 0) {
            CopyFixedText(field, size_t(width), reinterpret_cast<const char*>(value),
                          size_t(valueLength));
            found = true;
        }
        return false;
    });
    return found;
}

int AnswerReader::TagUInt(uint32_t tag, uint32_t& value) const {
    return FindTagUInt(m_data, m_length, tag, value);
}

int AnswerReader::TagInt(uint32_t tag, int32_t& value) const {
    return FindTagInt(m_data, m_length, tag, value);
}
