// The firmware update dialog's rules without a window: row texts and summary counts, when
// Cancel/Close may be used, the login loop, the list's columns and the release look-up key.
#include <gtest/gtest.h>

#include "FirmwareUpdateRules.h"
#include "Ravlo_NAS_Dll.h"
#include "UploadJob.h"

namespace tavori::test {
namespace {

JobSnapshot Done(int result) { return {true, JOB_UPLOADING, 100, result}; }
JobSnapshot Running(int state, uint32_t percent) { return {false, state, percent, 0}; }

TEST(FirmwareUpdateRows, StatusTextsAndOutcomes) {
    struct Case {
        JobSnapshot job;
        const char* status;
        const char* progress;
        JobOutcome outcome;
    } cases[] = {
        {Done(DEVICE_SUCCESS), "Finished.", "100%", JobOutcome::Success},
        {Done(DEVICE_CANCELLED), "Cancelled.", "100%", JobOutcome::Failure},
        {Done(DEVICE_NO_ANSWER), "Failed.", "100%", JobOutcome::Failure},
        {Done(0), "Failed.", "100%", JobOutcome::Failure},
        {Running(JOB_NOT_STARTED, 0), "Updating system.", "0%", JobOutcome::Active},
        {Running(JOB_CONNECTING, 1), "Connecting.", "1%", JobOutcome::Active},
        {Running(JOB_DOWNLOADING, 42), "Downloading firmware.", "42%", JobOutcome::Active},
        {Running(JOB_UPLOADING, 14), "Uploading system firmware.", "14%", JobOutcome::Active},
        {Running(JOB_UPDATING, 53), "Updating system.", "53%", JobOutcome::Active},
        {Running(JOB_RESTARTING, 90), "Restarting system.", "90%", JobOutcome::Active},
        {Running(JOB_RESTARTED, 100), "Updating system.", "100%", JobOutcome::Active},
        {Running(JOB_UPDATING, 400), "Updating system.", "100%", JobOutcome::Active},
    };
    for (const Case& c : cases) {
        const JobRow row = DescribeJob(c.job);
        EXPECT_EQ(row.status, c.status) << c.status;
        EXPECT_EQ(row.progress, c.progress) << c.status;
        EXPECT_EQ(row.outcome, c.outcome) << c.status;
    }
}

TEST(FirmwareUpdateRows, SummaryByCounts) {
    const JobTally all = TallyJobs({Done(1), Done(1)});
    EXPECT_EQ(all.success, 2);
    EXPECT_EQ(SummarizeJobs(all).text, "System update operation finished successfully.");
    EXPECT_FALSE(SummarizeJobs(all).error);

    // A job whose login was cancelled counts as a failure.
    const JobTally mixed = TallyJobs({Done(1), Done(DEVICE_CANCELLED), Running(JOB_UPDATING, 30)});
    EXPECT_EQ(mixed.success, 1);
    EXPECT_EQ(mixed.failure, 1);
    EXPECT_EQ(mixed.active, 1);
    const UpdateSummary s = SummarizeJobs({0, 1, 1});
    EXPECT_TRUE(s.counted);
    EXPECT_TRUE(s.error);
    EXPECT_EQ(wxString::Format(s.text, 1, 1),
              "System update completed. 1 server(s) updated successfully, 1 server(s) failed to "
              "be updated.");
    EXPECT_TRUE(SummarizeJobs({0, 0, 2}).text.StartsWith("System update failed."));
}

TEST(FirmwareUpdateClose, FlashingWindowBlocksCloseOnlyWhileItLasts) {
    EXPECT_TRUE(MayCloseDuringJobs({}));
    EXPECT_TRUE(MayCloseDuringJobs({Running(JOB_UPLOADING, 15), Running(JOB_UPDATING, 50)}));
    EXPECT_FALSE(MayCloseDuringJobs({Running(JOB_UPLOADING, 20), Done(1)}));
    EXPECT_TRUE(MayCloseDuringJobs({Running(JOB_UPLOADING, 90)}));
    // A job that failed in its window no longer holds the button disabled.
    JobSnapshot failedInWindow{true, JOB_UPLOADING, 20, DEVICE_UNUSABLE};
    EXPECT_TRUE(MayCloseDuringJobs({failedInWindow}));
}

TEST(FirmwareUpdateClose, AbortQuestionOnlyWhileSomethingRuns) {
    EXPECT_FALSE(ShouldAskBeforeAbort({}, false));
    EXPECT_TRUE(ShouldAskBeforeAbort({}, true));
    EXPECT_TRUE(ShouldAskBeforeAbort({Done(1), Running(JOB_CONNECTING, 1)}, false));
    // Finished jobs of other states (restarted, failed) ask nothing any more.
    EXPECT_FALSE(ShouldAskBeforeAbort({Done(1), Done(-3), {true, JOB_RESTARTED, 100, 1}}, false));
}

TEST(FirmwareUpdateLogin, AsksAgainOnlyAfterRejectedOrUnanswered) {
    EXPECT_EQ(NextAfterLogin(DEVICE_SUCCESS), LoginNext::Proceed);
    EXPECT_EQ(NextAfterLogin(DEVICE_LOGIN_REJECTED), LoginNext::AskAgain);
    EXPECT_EQ(NextAfterLogin(DEVICE_NO_ANSWER), LoginNext::AskAgain);
    EXPECT_EQ(NextAfterLogin(DEVICE_CANCELLED), LoginNext::Cancelled);
    for (int r : {DEVICE_UNUSABLE, DEVICE_NO_ENDPOINT, DEVICE_FAILURE, DEVICE_NOT_SUPPORTED})
        EXPECT_EQ(NextAfterLogin(r), LoginNext::Failed) << r;
}

TEST(FirmwareUpdateList, ColumnWidthsScaleWithTheClientArea) {
    const std::vector<int> base{120, 88, 88, 125, 70, 80};
    EXPECT_EQ(FirmwareListColumnWidths(601), base);
    EXPECT_EQ(FirmwareListColumnWidths(30), base);
    EXPECT_EQ(FirmwareListColumnWidths(0), base);
    const std::vector<int> twice = FirmwareListColumnWidths(30 + 2 * 571);
    EXPECT_EQ(twice[0], 240);
    EXPECT_EQ(twice[5], 160);
    EXPECT_EQ(FormatVersionBuild("3.5.2", "20261201"), "3.5.2 (20261201)");
    EXPECT_EQ(FormatVersionBuild("3.5.2", ""), "3.5.2");
}

TEST(FirmwareUpdateList, ReleaseLookupKey) {
    EXPECT_EQ(ReleaseLookupModel("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ReleaseLookupModel("plain"), "plain");
    EXPECT_EQ(ReleaseLookupModel("hr-219x"), "hr-219");
}

}  // namespace
}  // namespace tavori::test
