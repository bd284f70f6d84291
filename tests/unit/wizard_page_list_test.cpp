// The setup wizard's page list by model group and its numbered-step table.
#include <gtest/gtest.h>

#include <vector>

#include "WizardPageList.h"

namespace tavori::test {
namespace {

// 5004 carries no step title while the other five do, so this part alone accounts for five
// numbered steps; the three pages of kTail add none.
const std::vector<int> kHead = {5004, 5007, 5008, 5009, 5014, 5010};
const std::vector<int> kTail = {5016, 5017, 5005};

std::vector<int> List(std::vector<int> middle) {
    std::vector<int> ids = kHead;
    ids.insert(ids.end(), middle.begin(), middle.end());
    ids.insert(ids.end(), kTail.begin(), kTail.end());
    return ids;
}

// The count comes from the table itself, not from the list's length: nine pages with an empty
// middle part give 5, because Add does not count an untitled page.
int TitledSteps(const std::vector<int>& ids) {
    WizardStepTable steps;
    for (int id : ids) steps.Add(id, WizardStepTitleOf(id));
    return steps.Count();
}

TEST(WizardPageList, PagesFollowTheModelGroups) {
    struct Case {
        const char* model;
        const char* platform;
        std::vector<int> middle;
    };
    const Case cases[] = {
        {"HR-210", "PL9900", {}},  // in no platform group
        {"", "", {}},
        {nullptr, nullptr, {}},
        {"HR-210", "PL2200", {5012, 5018}},   // two bays, a firmware model
        {"HR-2501", "PL2210", {5012, 5018}},  // 6-character prefix
        {"JW-2X", "PL2200", {5012, 5018}},    // only the 4-character prefix matches
        {"HR-110", "PL2200", {5012}},         // a one-bay firmware model on two bays
        {"JW-2X", "PL1100", {5011}},          // the same model name on one bay
        {"HR-110", "PL1110", {5011, 5018}},
        {"HR-139Z", "PL1100", {5011, 5018}},
        {"anything", "PL4400-R2", {5023, 5018}},  // four-bay prefix with further characters
        {"anything", "PL4410", {5023, 5018}},
        {"", "PL6600", {5023, 5018}},  // six bays
        {"HR-210", "PL220", {}},       // whole text only for two bays
    };
    // A null pointer must not reach std::string, so the trace text puts "(null)" in its place; the
    // null row itself still goes to WizardPageIds unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model ? c.model : "(null)") + " / " +
                     (c.platform ? c.platform : "(null)"));
        EXPECT_EQ(WizardPageIds(c.model, c.platform), List(c.middle));
    }
}

TEST(WizardPageList, TheWelcomePageListsFiveToSevenSteps) {
    EXPECT_EQ(TitledSteps(WizardPageIds("HR-210", "PL9900")), 5);
    EXPECT_EQ(TitledSteps(WizardPageIds("HR-110", "PL2200")), 6);
    EXPECT_EQ(TitledSteps(WizardPageIds("HR-210", "PL2200")), 7);
    EXPECT_EQ(TitledSteps(WizardPageIds("x", "PL6600")), 7);
    // EXPECT_STREQ tells a null pointer from an empty text, so an id without a title, even one no
    // list holds such as 1234, must yield "" and not null.
    for (int id : {5004, 5016, 5017, 5005, 5021, 5039, 5040, 1234})
        EXPECT_STREQ(WizardStepTitleOf(id), "") << id;
    EXPECT_STREQ(WizardStepTitleOf(5012), WizardStepTitleOf(5023));
}

TEST(WizardPageList, StepTableNumbersTitledPagesAndRefusesTheTwentyFirst) {
    WizardStepTable steps;
    // An empty title returns 0 and uses up no number, which is why 5007 still becomes step 1.
    EXPECT_EQ(steps.Add(5004, ""), 0);
    EXPECT_EQ(steps.Add(5007, "name"), 1);
    EXPECT_EQ(steps.Add(5008, "password"), 2);
    EXPECT_EQ(steps.Title(1), "name");
    EXPECT_EQ(steps.Title(2), "password");
    EXPECT_EQ(steps.Title(3), "");
    EXPECT_EQ(steps.Title(0), "");
    EXPECT_EQ(steps.Title(21), "");
    EXPECT_EQ(steps.Find(5008), 2);
    // 5004 was passed to Add, yet it cannot be found, because only numbered pages are kept.
    EXPECT_EQ(steps.Find(5004), -1);
    // Steps 1 and 2 are taken, so filling starts at 3 and ends exactly at the limit. The next Add
    // must then return -1, which callers can tell from the 0 of an untitled page.
    for (int i = 3; i <= WIZARD_MAX_STEPS; ++i) EXPECT_EQ(steps.Add(6000 + i, "t"), i);
    EXPECT_EQ(steps.Add(7000, "one too many"), -1);
    EXPECT_EQ(steps.Count(), WIZARD_MAX_STEPS);
    steps.Clear();
    EXPECT_EQ(steps.Count(), 0);
    // Clear also restarts the numbering: the first titled page after it is 1 again.
    EXPECT_EQ(steps.Add(5009, "time"), 1);
}

}  // namespace
}  // namespace tavori::test
