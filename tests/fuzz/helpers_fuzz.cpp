// Fuzz target over the text helpers that read outside input: version texts, dotted
// addresses, names and passwords, base64, the tokenizer and the checksum.
// Input: 1 byte choosing the split point (its value mod length), then the bytes; the part before
// the split is the first text and the rest the second.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "HelpersBase64.h"
#include "HelpersIcmp.h"
#include "HelpersIpAddress.h"
#include "HelpersTokenizer.h"
#include "HelpersValidators.h"
#include "HelpersVersion.h"
#include "ModelGroups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t rest = size - 1;
    const size_t split = rest ? data[0] % rest : 0;
    const std::string first(reinterpret_cast<const char*>(data + 1), split);
    const std::string second(reinterpret_cast<const char*>(data + 1 + split), rest - split);
    // The helpers take zero-terminated texts: cut at the first NUL like a caller would.
    const char* a = first.c_str();
    const char* b = second.c_str();

    const int cmp = CompareVersion(a, b);
    if (cmp < 0 || cmp > 3) __builtin_trap();
    if (cmp == 0 && CompareVersion(b, a) != 0) __builtin_trap();

    unsigned char ip[4];
    const bool valid = IsValidIPAddress(a);
    if (ParseIPAddress(a, ip) != valid) __builtin_trap();

    int code = 0;
    CheckServerName(a, &code);
    CheckPassword(b, &code);
    CheckText20(a, &code);
    CheckText15(b, &code);
    IsModelInGroup(ModelGroup::FourBayPlatforms, a);
    IsModelInGroup(ModelGroup::SuffixVariantModels, b);
    SuffixVariantBase(a);

    // Base64 both ways: decoding what was encoded gives the input back.
    std::vector<char> encoded(Base64EncodedCapacity(first.size()));
    const long n = Base64Encode(reinterpret_cast<const unsigned char*>(first.data()), first.size(),
                                encoded.data(), encoded.size());
    if (n < 0) __builtin_trap();
    std::vector<unsigned char> decoded(first.size() + 1);
    if (Base64Decode(encoded.data(), size_t(n), decoded.data(), decoded.size()) !=
            long(first.size()) ||
        std::memcmp(decoded.data(), first.data(), first.size()) != 0)
        __builtin_trap();
    std::vector<unsigned char> out(second.size() + 1);
    Base64Decode(second.data(), second.size(), out.data(), out.size());

    std::vector<char> line(second.begin(), second.end());
    line.push_back('\0');
    for (char* t = NextToken(line.data(), a); *t; t = NextToken(nullptr, a)) {
    }
    InternetChecksum(data, size);
    return 0;
}
