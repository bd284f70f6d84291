// Fuzz target for the datagram readers and a build-then-parse round trip.
//   byte 0, bit 0 clear: the rest is a received datagram; every reader runs over it.
//   byte 0, bit 0 set:   the rest is a script of adds; the built request must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Packet.h"
#include "PacketTables.h"

namespace {

// Aborts the process as soon as a reader or the builder breaks a rule, which is how the fuzzer
// learns of a finding. LLVMFuzzerTestOneInput strips the choice byte and hands the rest to one of
// two paths that share no state. ReadEverything knows no expected values, so it checks only
// lengths, terminators and counts. RoundTrip knows what it put in: it records each accepted add,
// builds one packet from the list and compares what FindTag returns with the record.
void Check(bool ok) {
    if (!ok) std::abort();
}

void ReadEverything(const uint8_t* data, size_t size) {
    // Exact-size copy so any read past the datagram is caught.
    const int len = int(size);
    // An empty datagram still gets a valid pointer; only len 0 tells the readers that there is
    // nothing to read.
    std::unique_ptr<uint8_t[]> d(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(d.get(), data, size);

    PACKET_HEADER h;
    ReadPacketHeader(d.get(), len, h);
    IsClientRequest(d.get(), len);

    std::vector<uint32_t> tags = {0,   1,   2,   5,   9,   11,  12,        41,
                                  201, 202, 255, 401, 402, 565, 0xFFFFFFFF};
    // The payload starts at offset 16, so tags taken from there let lookups hit whatever the input
    // holds. The four bytes are read low byte first: 91 01 00 00 gives 401.
    if (size >= 20)
        tags.push_back(uint32_t(d[16]) | uint32_t(d[17]) << 8 | uint32_t(d[18]) << 16 |
                       uint32_t(d[19]) << 24);
    if (size >= 17) tags.push_back(d[16]);
    for (uint32_t tag : tags) {
        // With capacity 0 the string reader has no room even for a terminator and must return 0.
        // With capacity 1 only the empty text passes, as t must stay below cap.
        for (int cap : {0, 1, 4, 64, 256}) {
            std::unique_ptr<uint8_t[]> out(new uint8_t[cap ? cap : 1]);
            const int n = FindTag(d.get(), len, tag, out.get(), cap);
            Check(n >= 0 && n <= cap);
            std::unique_ptr<char[]> text(new char[cap ? cap : 1]);
            const int t = FindTagString(d.get(), len, tag, text.get(), cap);
            Check(cap == 0 ? t == 0 : (t < cap && text[t] == '\0'));
        }
        int32_t v = 0;
        Check(FindTagInt(d.get(), len, tag, v) <= 4);
        std::vector<std::string> texts;
        const int m = FindAllTags(d.get(), len, tag, texts);
        Check(m == int(texts.size()));
        for (const std::string& s : texts) Check(s.size() <= size_t(PACKET_ALL_TAGS_TEXT_SIZE));
    }
    NETWORK_INTERFACE rec;
    uint8_t value[256];
    const int n = FindTag(d.get(), len, TAG_INTERFACE_RECORD_BASE, value, sizeof value);
    // A length below the size of the field means that the terminator lies inside it.
    if (DecodeNetworkInterface(value, n, rec)) Check(std::strlen(rec.name) < sizeof rec.name);
}

// An accepted add in the form FindTag must return it: integers as four bytes, low byte first, and
// strings with their terminating zero.
struct Added {
    uint32_t tag;
    bool ext;
    std::vector<uint8_t> value;
};

// Each add is an operation byte, a tag byte, a length byte and the value: 00 05 02 AA BB adds the
// bytes AA BB under plain tag 5. Every round consumes at least two bytes, so the loop ends.
void RoundTrip(const uint8_t* data, size_t size) {
    PACKET_TAG_LIST list{};
    std::vector<Added> added;
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t op = data[i] % 5;
        // 202 is never a plain tag number (it marks an extended entry).
        const uint8_t tagByte = data[i + 1] == PACKET_EXT_TAG_MARK ? 203 : data[i + 1];
        i += 2;
        // The length byte is consumed before the remainder is measured, so a length beyond the
        // input is cut to what is left.
        const size_t want = i < size ? data[i++] : 0;
        const size_t n = std::min(want, size - i);
        std::vector<uint8_t> bytes(data + i, data + i + n);
        i += n;
        // Ranges from 256 to 2041, so an extended tag never shares its number with a plain one.
        const uint32_t ext = 256u + tagByte * 7u;
        int ok = 0;
        Added a{0, false, {}};
        switch (op) {
            case 0:
                ok = AddTagBytes(list, tagByte, bytes.data(), int(n));
                a = {tagByte, false, bytes};
                // A refusal is accepted at any size; only an add that succeeded is held to the
                // limit.
                Check(ok == 0 || n <= 128);
                break;
            case 1: {
                int32_t v = 0;
                // Missing bytes stay zero: 34 12 gives 0x1234, expected back as 34 12 00 00.
                for (size_t k = 0; k < n && k < 4; ++k) v |= int32_t(uint32_t(bytes[k]) << (8 * k));
                ok = AddTagInt(list, tagByte, v);
                a = {tagByte,
                     false,
                     {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)}};
                break;
            }
            case 2: {
                std::string s(bytes.begin(), bytes.end());
                s = s.c_str();  // up to the first NUL
                ok = AddTagString(list, tagByte, s.c_str());
                std::vector<uint8_t> v(s.begin(), s.end());
                v.push_back(0);
                a = {tagByte, false, v};
                // 127 characters and the terminator make the same 128 bytes as the limit for plain
                // bytes.
                Check(ok == 0 || s.size() <= 127);
                break;
            }
            case 3:
                ok = AddExtTagBytes(list, ext, bytes.data(), uint8_t(n));
                a = {ext, true, bytes};
                Check(ok == 0 || n <= 123);
                break;
            default: {
                std::string s(bytes.begin(), bytes.end());
                s = s.c_str();
                ok = AddExtTagString(list, ext, s.c_str());
                std::vector<uint8_t> v(s.begin(), s.end());
                v.push_back(0);
                a = {ext, true, v};
                Check(ok == 0 || s.size() <= 122);
                break;
            }
        }
        if (ok) added.push_back(a);
    }
    Check(list.count <= PACKET_TAG_MAX_ENTRIES);
    std::vector<uint8_t> payload(PACKET_BUFFER_SIZE), pkt(PACKET_BUFFER_SIZE);
    const int n = SerializeTags(list, payload.data(), PACKET_BUFFER_SIZE);
    uint8_t prefix[8];
    MakeRequestPrefix(nullptr, prefix);
    const int len = BuildPacket(pkt.data(), PACKET_BUFFER_SIZE, prefix, 2, 1, 0, payload.data(), n);
    Check(len == 0 || len == 16 + n);
    if (len == 0) return;
    pkt.resize(size_t(len));
    // Trims the spare capacity, so that a read past the packet can leave the allocation and be
    // caught.
    pkt.shrink_to_fit();
    // Every tag reads back as the first value added under it.
    for (const Added& a : added) {
        // Larger than the 128 bytes a value can have, so the capacity never shortens the result.
        uint8_t out[200];
        const int got = FindTag(pkt.data(), len, a.tag, out, sizeof out);
        const Added* first = nullptr;
        for (const Added& b : added)
            if (b.tag == a.tag) {
                first = &b;
                break;
            }
        Check(got == int(first->value.size()));
        // An empty vector may have a null data pointer, which memcmp must not get.
        Check(got == 0 || std::memcmp(out, first->value.data(), size_t(got)) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        RoundTrip(data + 1, size - 1);
    else
        ReadEverything(data + 1, size - 1);
    return 0;
}
