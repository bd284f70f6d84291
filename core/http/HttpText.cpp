#include "HttpText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "FixedText.h"
#include "HelpersBase64.h"

namespace {

constexpr size_t kCredentialsLimit = 256;

int StatusAfter(const char* text, const char* prefix) {
    const char* at = std::strstr(text, prefix);
    if (!at) return -1;
    at += std::strlen(prefix);
    int value = 0;
    int digits = 0;
    for (; at[digits] >= '0' && at[digits] <= '9'; ++digits) {
        if (digits == 9) return 0;  // no status has that many digits
        value = value * 10 + (at[digits] - '0');
    }
    return digits ? value : 0;
}

bool HasLineEnd(const char* text) { return std::strstr(text, "\r\n") || std::strstr(text, "\n\r"); }

bool EqualsNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] + 32) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

int ParseHttpStatus(const char* text, bool allowHttp10) {
    if (!text) return 0;
    int status = StatusAfter(text, "HTTP/1.1 ");
    if (status < 0 && allowHttp10) status = StatusAfter(text, "HTTP/1.0 ");
    return status < 0 ? 0 : status;
}

int GetHttpStatus(const char* answer) {
    if (!answer || !HasLineEnd(answer)) return 0;
    return ParseHttpStatus(answer, true);
}

const char* FindHttpBody(const char* answer, int* status) {
    const int code = GetHttpStatus(answer);
    if (status) *status = code;
    if (code != 200) return nullptr;
    const char* a = std::strstr(answer, "\r\n\r\n");
    const char* b = std::strstr(answer, "\n\r\n\r");
    const char* start = (a && b) ? (a < b ? a : b) : (a ? a : b);
    return start ? start + 4 : nullptr;
}

HttpLength HttpAnswerLength(const char* data, size_t size, uint64_t limit, uint64_t* total) {
    if (!data) return HttpLength::Unknown;
    // The head is looked for in the first 64 KiB only, so a long answer is not rescanned.
    const std::string head(data, std::min(size, size_t(64 * 1024)));
    size_t headEnd = head.find("\r\n\r\n");
    size_t bodyStart = headEnd == std::string::npos ? std::string::npos : headEnd + 4;
    const size_t bare = head.find("\n\n");
    if (bare != std::string::npos && (bodyStart == std::string::npos || bare < headEnd)) {
        headEnd = bare;
        bodyStart = bare + 2;
    }
    if (bodyStart == std::string::npos) return HttpLength::Unknown;
    const std::string firstLine = head.substr(0, std::min(head.find('\n'), size_t(254)));
    if (firstLine.find("OK") == std::string::npos && firstLine.find("Ok") == std::string::npos &&
        firstLine.find("ok") == std::string::npos)
        return HttpLength::Unknown;

    static const char kName[] = "content-length:";
    const size_t nameLength = sizeof kName - 1;
    for (size_t line = head.find('\n') + 1; line < headEnd;) {
        size_t end = head.find('\n', line);
        if (end == std::string::npos || end > headEnd) end = headEnd;
        if (end - line > nameLength && EqualsNoCase(head.data() + line, kName, nameLength)) {
            size_t at = line + nameLength;
            while (at < end && (head[at] == ' ' || head[at] == '\t')) ++at;
            uint64_t value = 0;
            size_t digits = 0;
            for (; at < end && head[at] >= '0' && head[at] <= '9'; ++at, ++digits) {
                if (digits == 18) return HttpLength::TooLarge;
                value = value * 10 + uint64_t(head[at] - '0');
            }
            while (at < end && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r')) ++at;
            if (digits == 0 || at != end)
                return HttpLength::Unknown;  // not a plain number: read until the end
            if (value > limit || bodyStart + value > limit) return HttpLength::TooLarge;
            if (total) *total = bodyStart + value;
            return HttpLength::Known;
        }
        line = end + 1;
    }
    return HttpLength::Unknown;
}

bool MakeBasicCredentials(const char* user, const char* password, char* out, size_t outSize) {
    if (out && outSize) out[0] = '\0';
    if (!user || !password || !out || outSize == 0) return false;
    const std::string joined = std::string(user) + ":" + password;
    if (joined.size() >= kCredentialsLimit) return false;
    char area[512];
    const long n = Base64Encode(reinterpret_cast<const unsigned char*>(joined.data()),
                                joined.size(), area, sizeof area);
    if (n < 0 || size_t(n) + 1 > outSize) return false;
    std::memcpy(out, area, size_t(n) + 1);
    return true;
}

bool ParseBasicCredentials(const char* encoded, char* user, size_t userSize, char* password,
                           size_t passwordSize) {
    if (!encoded) return false;
    const size_t length = std::strlen(encoded);
    if (length >= kCredentialsLimit) return false;
    unsigned char decoded[kCredentialsLimit];
    const long n = Base64Decode(encoded, length, decoded, sizeof decoded);
    if (n < 0) return false;
    const std::string text(reinterpret_cast<const char*>(decoded),
                           strnlen(reinterpret_cast<const char*>(decoded), size_t(n)));
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    CopyFixedText(user, userSize, text.c_str(), colon);
    CopyFixedText(password, passwordSize, text.c_str() + colon + 1);
    return true;
}

char* UrlEncode(const char* text, char* out, size_t capacity) {
    if (!out || capacity == 0) return nullptr;
    out[0] = '\0';
    if (!text) return out;
    static const char kHex[] = "0123456789ABCDEF";
    static const char kKept[] = "$-_.+!*'(),";
    size_t used = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const bool keep = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
                          (*p >= '0' && *p <= '9') || std::strchr(kKept, *p);
        const size_t need = keep ? 1 : 3;
        if (used + need + 1 > capacity) {
            out[0] = '\0';
            return nullptr;
        }
        if (keep) {
            out[used++] = char(*p);
        } else {
            out[used++] = '%';
            out[used++] = kHex[*p >> 4];
            out[used++] = kHex[*p & 15];
        }
    }
    out[used] = '\0';
    return out;
}
