// The one fixed-field text copy: cut to the field, always terminated, a source without its
// own terminator read only as far as allowed.
#include <gtest/gtest.h>

#include <cstring>

#include "FixedText.h"

namespace tavori::test {
namespace {

TEST(CopyFixedText, CutsTerminatesAndBoundsTheSource) {
    struct Case {
        const char* text;
        size_t textMax;
        const char* expected;
    } cases[] = {
        {"abc", SIZE_MAX, "abc"}, {"abcdef", SIZE_MAX, "abcd"}, {"", SIZE_MAX, ""},
        {nullptr, SIZE_MAX, ""},  {"abcdef", 2, "ab"},          {"abcde", 5, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        char field[5];
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(CopyFixedText(field, sizeof field, c.text, c.textMax), std::strlen(c.expected));
        EXPECT_STREQ(field, c.expected);
    }
    // A source field without a terminator: the bytes after it are never read.
    const char unterminated[3] = {'k', 'e', 'y'};
    char out[8];
    CopyFixedText(out, sizeof out, unterminated, sizeof unterminated);
    EXPECT_STREQ(out, "key");
    char untouched[1] = {'q'};
    EXPECT_EQ(CopyFixedText(untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched[0], 'q');
}

}  // namespace
}  // namespace tavori::test
