// Tavori's own version text and the comparison the update check makes against it.
#include <gtest/gtest.h>

#include <string>

#include "BuildInfo.h"
#include "BundleVersion.h"
#include "SoftwareReleaseList.h"

namespace tavori::test {
namespace {

TEST(ReleaseVersion, IsNewerThanTable) {
    struct Case {
        const char* version;
        const char* build;
        const char* own;
        bool newer;
    } cases[] = {
        // same version: the build decides
        {"1.2.3", "20261219", "1.2.3.20261218", true},
        {"1.2.3", "20261218", "1.2.3.20261218", false},
        {"1.2.3", "20261217", "1.2.3.20261218", false},
        // another version: the build does not matter
        {"1.2.4", "", "1.2.3.20261218", true},
        {"1.2.2", "99999999", "1.2.3.20261218", false},
        // parts compare as numbers
        {"1.10.0", "0", "1.9.0.0", true},
        {"1.9.0", "9", "1.10.0.0", false},
        {"01.2.3", "5", "1.2.3.5", false},
        {"1.123456789012345678901234567890", "0", "1.99.0", true},
        // a version that is a prefix of the other is the older
        {"1.2", "5", "1.2.1.0", false},
        {"1.2.1", "0", "1.2.0", true},
        // builds: numbers when both are digits, texts otherwise
        {"1.2.3", "100", "1.2.3.99", true},
        {"1.2.3", "0100", "1.2.3.99", true},
        {"1.2.3", "2026-12-19", "1.2.3.2026-12-18", true},
        {"1.2.3", "b", "1.2.3.a", true},
        {"1.2.3", "", "1.2.3.0", false},
        // non-numeric parts compare as texts
        {"1.2b", "0", "1.2a.0", true},
        // blanks around the list's texts do not count
        {" 1.2.3 ", " 20261219 ", "1.2.3.20261218", true},
        // a running version without a dot is head and tail at once
        {"6", "0", "5", true},
        {"5", "1", "5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerThan(c.version, c.build, c.own), c.newer)
            << c.version << " (" << c.build << ") against " << c.own;
}

TEST(ReleaseVersion, CompareReleaseVersionsOrdersBothWays) {
    EXPECT_LT(CompareReleaseVersions("1.9", "1.10"), 0);
    EXPECT_GT(CompareReleaseVersions("1.10", "1.9"), 0);
    EXPECT_EQ(CompareReleaseVersions("1.2.3", "1.2.3"), 0);
    EXPECT_LT(CompareReleaseVersions("", "1"), 0);
    EXPECT_LT(CompareBuildNumbers("99", "100"), 0);
    EXPECT_EQ(CompareBuildNumbers("007", "7"), 0);
}

class BundleVersionTest : public testing::Test {
protected:
    void TearDown() override { SetBundleVersion(nullptr, nullptr); }
};

TEST_F(BundleVersionTest, BuiltInTextsComeFromTheBuild) {
    EXPECT_STREQ(GetBundleShortVersion(), TAVORI_SHORT_VERSION);
    EXPECT_EQ(std::string(GetBundleVersionText()),
              std::string(TAVORI_SHORT_VERSION) + "." + TAVORI_BUILD_DATE);
    EXPECT_EQ(GetOwnVersionString(), wxString(GetBundleVersionText()));
}

TEST_F(BundleVersionTest, SetReplacesAndRestoresWithoutInvalidatingOldTexts) {
    const char* before = GetBundleVersionText();
    const std::string beforeCopy = before;
    SetBundleVersion("9.8.7", "20300101");
    EXPECT_STREQ(GetBundleVersionText(), "9.8.7.20300101");
    EXPECT_STREQ(GetBundleShortVersion(), "9.8.7");
    EXPECT_EQ(GetOwnVersionString(), "9.8.7.20300101");
    EXPECT_EQ(std::string(before), beforeCopy);  // still readable
    SetBundleVersion(nullptr, "x");
    EXPECT_EQ(std::string(GetBundleVersionText()), std::string(TAVORI_SHORT_VERSION) + ".x");
    SetBundleVersion(nullptr, nullptr);
    EXPECT_EQ(std::string(GetBundleVersionText()), beforeCopy);
}

TEST(ToWxStringTest, ConvertsTextsAndNull) {
    EXPECT_EQ(ToWxString(nullptr), "");
    EXPECT_EQ(ToWxString(""), "");
    EXPECT_EQ(ToWxString("Tavori 3.2.0"), "Tavori 3.2.0");
    // Bytes the local character set may not take still give a text, not an empty one.
    EXPECT_FALSE(ToWxString("Caf\xC3\xA9").empty());
    EXPECT_FALSE(ToWxString("Caf\xE9").empty());
}

}  // namespace
}  // namespace tavori::test
