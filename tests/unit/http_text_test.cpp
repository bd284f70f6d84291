#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HttpText.h"

namespace tavori::test {
namespace {

TEST(HttpText, StatusLines) {
    const struct {
        const char* text;
        bool allow10;
        int status;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n", false, 200},
        {"HTTP/1.1 404 Not Found\r\n", true, 404},
        {"HTTP/1.0 200 OK\r\n", false, 0},
        {"HTTP/1.0 302 Found\r\n", true, 302},
        {"junk HTTP/1.1 301 x", false, 301},           // the first occurrence anywhere
        {"HTTP/1.0 500 x HTTP/1.1 204 y", true, 204},  // 1.1 wins when both are there
        {"HTTP/1.1 abc", true, 0},
        {"HTTP/1.1 ", true, 0},
        {"HTTP/1.1 2000000000000", true, 0},  // no overflow
        {"HTTP/2 200", true, 0},
        {"", true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHttpStatus(c.text, c.allow10), c.status) << c.text;
    EXPECT_EQ(ParseHttpStatus(nullptr, true), 0);
}

TEST(HttpText, BodyStartsAndStatus) {
    const struct {
        const char* answer;
        int status;
        const char* body;  // null: no body
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nA: b\r\n\r\nhello", 200, "hello"},
        {"HTTP/1.1 200 OK\n\rA: b\n\r\n\rhello", 200, "hello"},
        {"HTTP/1.0 200 OK\r\n\r\n", 200, ""},
        {"HTTP/1.1 404 Not Found\r\n\r\nmissing", 404, nullptr},
        {"HTTP/1.1 200 OK", 0, nullptr},                // no line end yet
        {"HTTP/1.1 200 OK\r\nA: b\r\n", 200, nullptr},  // headers not complete
        {"HTTP/1.1 200 OK\n\nbare", 0, nullptr},        // only CR LF / LF CR pairs count
    };
    for (const auto& c : cases) {
        int status = -1;
        const char* body = FindHttpBody(c.answer, &status);
        EXPECT_EQ(status, c.status) << c.answer;
        EXPECT_EQ(GetHttpStatus(c.answer), c.status) << c.answer;
        if (c.body) {
            EXPECT_STREQ(body, c.body) << c.answer;
        } else {
            EXPECT_EQ(body, nullptr) << c.answer;
        }
    }
    EXPECT_EQ(FindHttpBody(nullptr, nullptr), nullptr);
}

TEST(HttpText, AnswerLengthFromTheHead) {
    const uint64_t limit = 1000;
    const struct {
        std::string head;
        HttpLength kind;
        uint64_t total;
    } cases[] = {
        // Content-Length need not be the last header: the body starts after the empty line.
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\n",
         HttpLength::Known, 67},
        {"HTTP/1.1 200 OK\r\ncontent-length:12\r\n\r\n", HttpLength::Known, 50},
        {"HTTP/1.1 200 Ok\nCONTENT-LENGTH: 0\n\n", HttpLength::Known, 35},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\n", HttpLength::Unknown, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", HttpLength::Unknown, 0},  // head not complete
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", HttpLength::Unknown, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\n", HttpLength::Unknown, 0},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\n\r\n", HttpLength::Unknown, 0},
        {"HTTP/1.1 200 OK\r\n\r\nContent-Length: 5\r\n", HttpLength::Unknown, 0},  // in the body
        {"HTTP/1.1 200 OK\r\nContent-Length: 990\r\n\r\n", HttpLength::TooLarge, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", HttpLength::TooLarge,
         0},
    };
    for (const auto& c : cases) {
        uint64_t total = 0;
        EXPECT_EQ(HttpAnswerLength(c.head.data(), c.head.size(), limit, &total), c.kind) << c.head;
        if (c.kind == HttpLength::Known) {
            EXPECT_EQ(total, c.total) << c.head;
        }
    }
}

TEST(HttpText, CredentialsRoundTripAndCuts) {
    char encoded[512];
    ASSERT_TRUE(MakeBasicCredentials("Aladdin", "open sesame", encoded, sizeof encoded));
    EXPECT_STREQ(encoded, "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    char user[32], password[32];
    ASSERT_TRUE(ParseBasicCredentials(encoded, user, sizeof user, password, sizeof password));
    EXPECT_STREQ(user, "Aladdin");
    EXPECT_STREQ(password, "open sesame");

    // The first ':' splits; later ones belong to the password.
    ASSERT_TRUE(MakeBasicCredentials("admin", "a:b:c", encoded, sizeof encoded));
    ASSERT_TRUE(ParseBasicCredentials(encoded, user, sizeof user, password, sizeof password));
    EXPECT_STREQ(user, "admin");
    EXPECT_STREQ(password, "a:b:c");

    // Cut to fit, always terminated inside the buffers.
    char small[4];
    char tiny[2];
    ASSERT_TRUE(ParseBasicCredentials(encoded, small, sizeof small, tiny, sizeof tiny));
    EXPECT_STREQ(small, "adm");
    EXPECT_STREQ(tiny, "a");

    // 255 joined bytes fit (with line feeds after 76 characters), 256 do not.
    const std::string name(200, 'u'), pass254(54, 'p'), pass255(55, 'p');
    ASSERT_TRUE(MakeBasicCredentials(name.c_str(), pass254.c_str(), encoded, sizeof encoded));
    EXPECT_NE(std::strchr(encoded, '\n'), nullptr);
    EXPECT_FALSE(MakeBasicCredentials(name.c_str(), pass255.c_str(), encoded, sizeof encoded));
    EXPECT_STREQ(encoded, "");
    // An out buffer too small for the result fails rather than cutting the credentials.
    char shortOut[10];
    EXPECT_FALSE(MakeBasicCredentials("Aladdin", "open sesame", shortOut, sizeof shortOut));
    EXPECT_STREQ(shortOut, "");

    EXPECT_FALSE(ParseBasicCredentials("bm9jb2xvbg==", user, sizeof user, password,
                                       sizeof password));  // "nocolon"
    EXPECT_FALSE(ParseBasicCredentials("not*base64", user, sizeof user, password, sizeof password));
    EXPECT_FALSE(ParseBasicCredentials(std::string(256, 'Q').c_str(), user, sizeof user, password,
                                       sizeof password));
    EXPECT_FALSE(ParseBasicCredentials(nullptr, user, sizeof user, password, sizeof password));
}

TEST(HttpText, UrlEncoding) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"$-_.+!*'(),", "$-_.+!*'(),"},
        {"a b/c?d=e&f", "a%20b%2Fc%3Fd%3De%26f"},
        {"\xc3\xa4\x7f~", "%C3%A4%7F%7E"},
        {"", ""},
    };
    char out[64];
    for (const auto& c : cases) {
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(UrlEncode(c.text, out, sizeof out), out) << c.text;
        EXPECT_STREQ(out, c.encoded) << c.text;
    }
    // Exactly fitting with the terminator, and one byte short: never a cut escape.
    char fit[10];
    EXPECT_EQ(UrlEncode("ab cd", fit, 10), fit);
    EXPECT_STREQ(fit, "ab%20cd");
    char shortOut[7];
    EXPECT_EQ(UrlEncode("ab cd", shortOut, sizeof shortOut), nullptr);
    EXPECT_STREQ(shortOut, "");
    EXPECT_EQ(UrlEncode("x", nullptr, 4), nullptr);
}

}  // namespace
}  // namespace tavori::test
