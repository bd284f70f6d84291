// Fuzz target over the HTTP text helpers: status line and body of an answer, the announced
// total length, Basic credentials both ways and URL encoding.
// Input: 1 byte choosing the output capacities and the split of the rest into user and
// password, then the answer text. Each text lies in a buffer of exactly its size (the
// zero-terminated ones with their terminator), so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzChecks.h"
#include "HttpText.h"

using namespace fuzzcheck;

namespace {

struct ExactText {
    explicit ExactText(const char* bytes, size_t size) : m_size(size), m_text(new char[size + 1]) {
        std::memcpy(m_text.get(), bytes, size);
        m_text[size] = '\0';
    }
    const char* c_str() const { return m_text.get(); }
    size_t m_size;
    std::unique_ptr<char[]> m_text;
};

bool InsideWithTerminator(const char* out, size_t capacity) {
    return std::memchr(out, 0, capacity) != nullptr;
}

int FromHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 256 * 1024) return 0;
    const uint8_t choice = data[0];
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const size_t restSize = size - 1;

    // The answer as the client keeps it: zero-terminated text, cut at an embedded NUL.
    const ExactText answer(rest, strnlen(rest, restSize));
    const char* text = answer.c_str();
    const int status = ParseHttpStatus(text, choice & 1);
    Require(status >= 0 && status < 1000000000);
    const int lineStatus = GetHttpStatus(text);
    Require(lineStatus >= 0);
    int bodyStatus = -1;
    const char* body = FindHttpBody(text, &bodyStatus);
    Require(bodyStatus == lineStatus);
    if (body) {
        Require(bodyStatus == 200);
        Require(body >= text + 4 && body <= text + answer.m_size);
    }

    // The announced length over the raw bytes, without a terminator.
    const std::unique_ptr<char[]> raw(new char[restSize ? restSize : 1]);
    if (restSize) std::memcpy(raw.get(), rest, restSize);
    const uint64_t limit = (choice & 2) ? uint64_t(64) << 20 : uint64_t(choice) * 97;
    uint64_t total = 0;
    const HttpLength known =
        HttpAnswerLength(restSize ? raw.get() : nullptr, restSize, limit, &total);
    if (known == HttpLength::Known) Require(total <= limit && total > 0);

    // Credentials: the split turns the text into user and password; what is encoded decodes
    // back, cut to the buffers, when the user holds no ':'.
    const size_t split = restSize ? (choice * 7u) % (answer.m_size + 1) : 0;
    const std::string user(text, split);
    const std::string password(text + split);
    const ExactText userText(user.data(), user.size());
    const ExactText passwordText(password.data(), password.size());
    const size_t outSize = 1 + (size_t(choice) * 3) % 400;
    const std::unique_ptr<char[]> encoded(new char[outSize]);
    const bool made =
        MakeBasicCredentials(userText.c_str(), passwordText.c_str(), encoded.get(), outSize);
    Require(InsideWithTerminator(encoded.get(), outSize));
    const size_t userSize = 1 + choice % 64, passwordSize = 1 + (choice >> 2) % 64;
    const std::unique_ptr<char[]> userOut(new char[userSize]);
    const std::unique_ptr<char[]> passwordOut(new char[passwordSize]);
    // The reader takes encoded texts below 256 bytes only, the writer joined texts below
    // 256 bytes: the round trip holds for what both take.
    if (made && std::strlen(encoded.get()) < 256) {
        Require(ParseBasicCredentials(encoded.get(), userOut.get(), userSize, passwordOut.get(),
                                      passwordSize));
        Require(InsideWithTerminator(userOut.get(), userSize));
        Require(InsideWithTerminator(passwordOut.get(), passwordSize));
        if (user.find(':') == std::string::npos) {
            Require(std::strncmp(userOut.get(), user.c_str(), userSize - 1) == 0);
            Require(std::strncmp(passwordOut.get(), password.c_str(), passwordSize - 1) == 0);
        }
    } else if (!made) {
        Require(encoded[0] == '\0');
    }
    // Whatever text arrives as credentials.
    if (ParseBasicCredentials(text, userOut.get(), userSize, passwordOut.get(), passwordSize)) {
        Require(InsideWithTerminator(userOut.get(), userSize));
        Require(InsideWithTerminator(passwordOut.get(), passwordSize));
    }

    // URL encoding: the result fits its capacity and decodes back to the text.
    const size_t capacity = 1 + (size_t(choice) * 13) % (3 * answer.m_size + 2);
    const std::unique_ptr<char[]> url(new char[capacity]);
    const char* encodedUrl = UrlEncode(text, url.get(), capacity);
    Require(InsideWithTerminator(url.get(), capacity));
    if (encodedUrl) {
        Require(encodedUrl == url.get());
        std::string back;
        for (const char* p = encodedUrl; *p; ++p) {
            if (*p != '%') {
                back += *p;
                continue;
            }
            const int hi = FromHex(p[1]), lo = hi < 0 ? -1 : FromHex(p[2]);
            Require(hi >= 0 && lo >= 0);
            back += char(hi << 4 | lo);
            p += 2;
        }
        Require(back == text);
    } else {
        Require(url[0] == '\0');
    }
    return 0;
}
