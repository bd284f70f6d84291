// One received answer (pointer and length together) with checked reads: the header and raw
// fields through a cursor, the tag entries by tag. No read goes past the answer's end; a text
// always ends inside its field. Holds no copy: the bytes must outlive the reader.
#pragma once

#include <cstdint>

#include "Packet.h"

class AnswerReader {
public:
    AnswerReader() = default;
    // A null pointer or a negative length reads as an empty answer.
    AnswerReader(const void* data, int length);

    const uint8_t* data() const { return m_data; }
    int size() const { return m_length; }
    bool HasHeader() const { return m_length >= PACKET_HEADER_SIZE; }

    // ---- cursor reads, from the start; each advances or, when too few bytes remain, fails
    // and leaves the destination untouched ----
    int Remaining() const { return m_length - m_offset; }
    bool ReadHeader(PACKET_HEADER& header);
    bool ReadBytes(void* dest, int size);
    // `size` bytes of text into a field of `width` (cut to width - 1, terminated).
    bool ReadText(char* field, int width, int size);
    // Four bytes, little-endian.
    bool ReadInt(int32_t& value);

    // ---- tag reads: the first entry with the tag after the header ----
    // Up to `capacity` value bytes; the count (0: absent or empty, `dest` untouched).
    int TagBytes(uint32_t tag, void* dest, int capacity) const;
    // True only for a value of exactly `size` bytes (else `dest` is untouched).
    bool TagExact(uint32_t tag, void* dest, int size) const;
    // A non-empty value into a field of `width`: cut to width - 1 and terminated. False
    // (field untouched) when absent or empty.
    bool TagText(uint32_t tag, char* field, int width) const;
    template <int N>
    bool TagText(uint32_t tag, char (&field)[N]) const {
        return TagText(tag, field, N);
    }
    // The value's little-endian bytes (at most 4) replace the low bytes of `value`; the
    // number of bytes read.
    int TagInt(uint32_t tag, int32_t& value) const;
    int TagUInt(uint32_t tag, uint32_t& value) const;

private:
    const uint8_t* m_data = nullptr;
    int m_length = 0;
    int m_offset = 0;
};
