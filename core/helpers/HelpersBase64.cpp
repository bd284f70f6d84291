#include "HelpersBase64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

size_t Base64EncodedCapacity(size_t length) {
    const size_t chars = (length + 2) / 3 * 4;
    return chars + chars / 76 + 1;
}

long Base64Encode(const unsigned char* input, size_t length, char* output, size_t capacity) {
    if (!output || capacity == 0 || (!input && length > 0)) return -1;
    if (capacity < Base64EncodedCapacity(length)) {
        output[0] = '\0';
        return -1;
    }
    size_t out = 0;
    size_t lineChars = 0;
    auto put = [&](char c) {
        output[out++] = c;
        if (++lineChars == 76) {
            output[out++] = '\n';
            lineChars = 0;
        }
    };
    for (size_t i = 0; i < length; i += 3) {
        const unsigned b0 = input[i];
        const unsigned b1 = i + 1 < length ? input[i + 1] : 0;
        const unsigned b2 = i + 2 < length ? input[i + 2] : 0;
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        put(i + 1 < length ? kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=');
        put(i + 2 < length ? kAlphabet[b2 & 0x3F] : '=');
    }
    output[out] = '\0';
    return static_cast<long>(out);
}

long Base64Decode(const char* text, size_t length, unsigned char* output, size_t capacity) {
    if (!output || capacity == 0 || (!text && length > 0)) return -1;
    size_t out = 0;
    unsigned group = 0;
    int groupChars = 0;
    for (size_t i = 0; i < length && text[i] != '='; ++i) {
        if (IsSkipped(text[i])) continue;
        const int v = DecodeChar(text[i]);
        if (v < 0) {
            output[0] = 0;
            return -1;
        }
        group = (group << 6) | unsigned(v);
        if (++groupChars == 4) {
            if (out + 3 + 1 > capacity) {
                output[0] = 0;
                return -1;
            }
            output[out++] = static_cast<unsigned char>(group >> 16);
            output[out++] = static_cast<unsigned char>(group >> 8);
            output[out++] = static_cast<unsigned char>(group);
            group = 0;
            groupChars = 0;
        }
    }
    // A partial group before the padding carries one or two more bytes.
    const int tailBytes = groupChars == 3 ? 2 : groupChars == 2 ? 1 : 0;
    if (groupChars == 1) {
        output[0] = 0;
        return -1;
    }
    if (out + size_t(tailBytes) + 1 > capacity) {
        output[0] = 0;
        return -1;
    }
    group <<= 6 * (4 - groupChars);
    if (tailBytes >= 1) output[out++] = static_cast<unsigned char>(group >> 16);
    if (tailBytes == 2) output[out++] = static_cast<unsigned char>(group >> 8);
    output[out] = 0;
    return static_cast<long>(out);
}
