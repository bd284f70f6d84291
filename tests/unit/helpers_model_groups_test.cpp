/*
 * Checks the compiled model group table from three sides: which texts belong to a group, how many
 * members a group has, and whether the definition file gives the same table when it is read as
 * plain text. The membership cases go through the char pointer and the wxString form of
 * IsModelInGroup, which must agree. The last test walks the lines of the file and the ModelGroup
 * values in step, so the entries must stand in the order of the enumerators.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ModelGroups.h"

namespace tavori::test {
namespace {

struct GroupCase {
    ModelGroup group;
    const char* text;
    bool member;
};

// Several texts appear under two groups to show that the rule belongs to the group: PL4400-R2 is a
// four-bay platform, where six characters decide, but no local wizard model, where the whole text
// has to match.
TEST(ModelGroups, MembershipFollowsEachGroupsRule) {
    const GroupCase cases[] = {
        {ModelGroup::MediaPlayerModels, "KLQ-100", true},
        {ModelGroup::MediaPlayerModels, "klq-100", false},  // exact comparison
        {ModelGroup::MediaPlayerModels, "KLQ-1000", false},
        {ModelGroup::MediaPlayerModels, nullptr, false},
        {ModelGroup::SuffixVariantModels, "hr-219p", true},  // case ignored
        {ModelGroup::SuffixVariantModels, "HR-219", false},  // the base is not a variant
        {ModelGroup::WakeExcludedModels, "mpx100", true},
        {ModelGroup::FourBayPlatforms, "PL4400", true},  // 6-character prefix
        {ModelGroup::FourBayPlatforms, "PL4400-R2", true},
        {ModelGroup::FourBayPlatforms, "PL440", false},
        {ModelGroup::SixBayPlatforms, "PL6600X", true},
        {ModelGroup::TwoBayPlatforms, "PL2200X", false},     // whole text only
        {ModelGroup::TwoBayFirmwareModels, "JW-250", true},  // 4-character prefix
        {ModelGroup::OneBayFirmwareModels, "JW-250", false},
        {ModelGroup::OneBayFirmwareModels, "HR-1309", true},
        {ModelGroup::LocalWizardModels, "PL4400", true},
        {ModelGroup::LocalWizardModels, "PL4400-R2", false},
        {ModelGroup::LegacyWebModels, "HR-050", true},
        {ModelGroup::WakeDialogModels, "NAS", false},
        {ModelGroup::WakeDialogModels, "zn-40", true},
    };
    for (const GroupCase& c : cases) {
        EXPECT_EQ(IsModelInGroup(c.group, c.text), c.member)
            << GetModelGroup(c.group).name << " / " << (c.text ? c.text : "(null)");
        // A null text is tried with the pointer form only, since there is no string to convert.
        if (c.text) {
            EXPECT_EQ(IsModelInGroup(c.group, wxString::FromUTF8(c.text)), c.member);
        }
    }
}

// Adding a model to one of these groups or removing one needs the matching count changed here as
// well.
TEST(ModelGroups, SizesAndShapesThatCallersRelyOn) {
    EXPECT_EQ(GetModelGroup(ModelGroup::MediaPlayerModels).count, 2u);
    EXPECT_EQ(GetModelGroup(ModelGroup::SuffixVariantModels).count, 4u);
    EXPECT_EQ(GetModelGroup(ModelGroup::TimeSetExemptModels).count, 4u);
    EXPECT_EQ(GetModelGroup(ModelGroup::LegacyWebModels).count, 2u);
    EXPECT_EQ(GetModelGroup(ModelGroup::WakeExcludedModels).count, 14u);
    EXPECT_EQ(GetModelGroup(ModelGroup::WakeDialogModels).count, 9u);
    EXPECT_EQ(GetModelGroup(ModelGroup::TwoBayFirmwareModels).count, 9u);
    EXPECT_EQ(GetModelGroup(ModelGroup::OneBayFirmwareModels).count, 11u);
    EXPECT_EQ(GetModelGroup(ModelGroup::LocalWizardModels).count, 5u);
    EXPECT_STREQ(FirstModelInGroup(ModelGroup::MediaPlayerModels), "KLQ-100");

    // A variant is a six-character base plus one letter, seven characters in all. A member of
    // another length would break that shape, by which hr-419x leads to hr-419.
    const ModelGroupInfo& variants = GetModelGroup(ModelGroup::SuffixVariantModels);
    for (size_t i = 0; i < variants.count; ++i)
        EXPECT_EQ(std::string(variants.members[i]).size(), 7u) << variants.members[i];
    EXPECT_EQ(SuffixVariantBase("hr-419x"), "hr-419");
    EXPECT_EQ(SuffixVariantBase("HR-419"), "");
    EXPECT_EQ(SuffixVariantBase(nullptr), "");
}

// The simulator parses the table file with a regular expression; the compiled table must
// hold exactly what that parse sees.
TEST(ModelGroups, TableFileParsesLikeTheCompiledTable) {
    std::ifstream in(std::string(TAVORI_SOURCE_DIR) + "/core/helpers/ModelGroups.def");
    ASSERT_TRUE(in.good());
    // An entry has to start in the first column and end on the same line. One that is indented or
    // wrapped does not match, is skipped and leaves index behind the enumerators.
    const std::regex lineRe(R"(^MODEL_GROUP\((\w+),\s*(\w+),(.*)\)\s*$)");
    // The pattern itself contains a closing parenthesis followed by a quote, which would end a raw
    // string without the extra delimiter.
    const std::regex memberRe(R"re("([^"]*)")re");
    std::string line;
    size_t index = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, lineRe)) continue;
        const ModelGroupInfo& info = GetModelGroup(static_cast<ModelGroup>(index++));
        EXPECT_EQ(m[1].str(), info.name);
        EXPECT_EQ(m[2].str(), info.rule == ModelGroupRule::Exact ? "Exact" : "NoCase");
        const std::string rest = m[3].str();
        std::vector<std::string> members;
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), memberRe);
             it != std::sregex_iterator(); ++it)
            members.push_back((*it)[1].str());
        // This has to stop the test: with unequal sizes the loop below would read past the end of
        // the shorter list.
        ASSERT_EQ(members.size(), info.count) << info.name;
        for (size_t i = 0; i < info.count; ++i) EXPECT_EQ(members[i], info.members[i]);
    }
    // Catches entries missing at the end of the file, which the loop alone would not notice.
    // LocalWizardModels counts as the last group, so a group added after it has to take its place
    // here.
    EXPECT_EQ(index, static_cast<size_t>(ModelGroup::LocalWizardModels) + 1);
}

}  // namespace
}  // namespace tavori::test
