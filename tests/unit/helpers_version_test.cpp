#include <gtest/gtest.h>

#include "HelpersVersion.h"

namespace tavori::test {
namespace {

struct VersionCase {
    const char* first;
    const char* second;
    int expected;
};

TEST(CompareVersion, Table) {
    const VersionCase cases[] = {
        {"3.2.1 (0512)", "3.2.1 (0600)", 2},
        {"3.2.1 (0512)", "3.2.1 (0512)", 0},
        {"3.2.1 (0600)", "3.2.1 (0512)", 1},
        {"3.10.0", "3.9.9", 1},  // numbers, not text
        {"3.2", "3.2.1", 3},
        {"4.1", "3.2.1", 3},           // part count decides before any part
        {"3.2.1", "3.2.1 (0001)", 2},  // no "(" means build 0
        {"3.2.1", "3.2.1", 0},
        {"3.2.1x", "3.2.1", 0},  // reading stops at the first non-digit
        {" +3.2", "3.2", 0},     // blanks and a sign are allowed
        {"-1.0", "0.0", 2},
        {"3..1", "3.0.1", 0},  // an empty part is 0
        {"", "", 0},
        {"", "1", 2},
        {"3.2.1 (123456789)", "3.2.1 (12345678)", 0},  // build reads at most 8 characters
        {"3.1.0", "3.0.9 (9999)", 1},                  // the parts decide before the build
        {"99999999999.0", "1.0", 3},                   // a part too large to compare
        {"1.99999999999", "1.99999999998", 3},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(CompareVersion(c.first, c.second), c.expected) << c.first << " vs " << c.second;
}

TEST(CompareVersion, NullAndWideTexts) {
    EXPECT_EQ(CompareVersion(nullptr, nullptr), 0);
    EXPECT_EQ(CompareVersion(nullptr, "1"), 2);
    EXPECT_EQ(CompareVersion(wxString("3.2.1 (0512)"), wxString("3.2.1 (0600)")), 2);
}

}  // namespace
}  // namespace tavori::test
