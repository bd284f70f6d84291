// The firmware update dialog's rules without a window: row texts and summary counts, when
// Cancel/Close may be used, the login loop, the list's columns and the release look-up key.
#include <gtest/gtest.h>

#include <algorithm>

#include "FirmwareUpdateRules.h"
#include "Ravlo_NAS_Dll.h"
#include "UploadJob.h"

namespace tavori::test {
namespace {

// A finished job whose state and percent stay at uploading and 100, so a difference between two
// such rows comes from the result alone.
JobSnapshot Done(int result) { return {true, JOB_UPLOADING, 100, result}; }
// The result stays 0 here. A finished job with result 0 reads as failed, so the rules must ignore
// the result while the first member is false.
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
        // The list's status column is sized for every text a job can show.
        const auto& all = JobStatusTexts();
        EXPECT_NE(std::find(all.begin(), all.end(), row.status), all.end()) << c.status;
    }
}

// A job that ended before its upload began shows no percent: after a download (100 %) whose
// image was declined, after a cancelled login, or after a failed receiver opening.
TEST(FirmwareUpdateRows, NoPercentForAJobThatNeverUploaded) {
    struct Case {
        JobSnapshot job;
        const char* status;
        const char* progress;
    } cases[] = {
        {{true, JOB_DOWNLOADING, 100, DEVICE_CANCELLED}, "Cancelled.", ""},
        {{true, JOB_DOWNLOADING, 40, DEVICE_UNUSABLE}, "Failed.", ""},
        {{true, JOB_NOT_STARTED, 0, DEVICE_CANCELLED}, "Cancelled.", ""},
        {{true, JOB_CONNECTING, 1, DEVICE_NO_ANSWER}, "Failed.", ""},
        {{true, JOB_UPLOADING, 14, DEVICE_CANCELLED}, "Cancelled.", "14%"},
        {{false, JOB_DOWNLOADING, 100, 0}, "Downloading firmware.", "100%"},
    };
    for (const Case& c : cases) {
        const JobRow row = DescribeJob(c.job);
        EXPECT_EQ(row.status, c.status) << c.job.state << " " << c.job.percent;
        EXPECT_EQ(row.progress, c.progress) << c.job.state << " " << c.job.percent;
    }
}

TEST(FirmwareUpdateRows, SummaryByCounts) {
    const JobTally all = TallyJobs({Done(1), Done(1)});
    EXPECT_EQ(all.success, 2);
    EXPECT_EQ(SummarizeJobs(all).text, "System update operation finished successfully.");
    EXPECT_FALSE(SummarizeJobs(all).error);

    // A job whose login was cancelled counts as a failure.
    const JobTally mixed = TallyJobs({Done(1), Done(DEVICE_CANCELLED), Running(JOB_UPDATING, 30)});
    // The three jobs land in three different counts: 1 succeeded, the cancelled one failed, and
    // the updating one is still active.
    EXPECT_EQ(mixed.success, 1);
    EXPECT_EQ(mixed.failure, 1);
    EXPECT_EQ(mixed.active, 1);
    // With successes and failures mixed, the text is a format string with two number places, and
    // counted is set. The number updated goes in first, then the number failed.
    const UpdateSummary s = SummarizeJobs({0, 1, 1});
    EXPECT_TRUE(s.counted);
    EXPECT_TRUE(s.error);
    EXPECT_EQ(wxString::Format(s.text, 1, 1),
              "System update completed. 1 server(s) updated successfully, 1 server(s) failed to "
              "be updated.");
    EXPECT_TRUE(SummarizeJobs({0, 0, 2}).text.StartsWith("System update failed."));
}

// From the end of the stream to the restart a job must not be stopped: the device would keep
// its receiver open or stay without its restart.
TEST(FirmwareUpdateClose, FlashingWindowBlocksCloseOnlyWhileItLasts) {
    struct Case {
        const char* what;
        std::vector<JobSnapshot> jobs;
        bool mayClose;
    } cases[] = {
        {"no jobs", {}, true},
        {"connecting, downloading",
         {Running(JOB_CONNECTING, 1), Running(JOB_DOWNLOADING, 50)},
         true},
        {"streaming", {Running(JOB_UPLOADING, 10), Running(JOB_UPLOADING, 19)}, true},
        {"stream sent, waiting for the reply", {Running(JOB_UPLOADING, 20), Done(1)}, false},
        {"still waiting for the reply", {Running(JOB_UPLOADING, 89)}, false},
        {"taken at once", {Running(JOB_UPLOADING, 90)}, true},
        {"device writes its image", {Running(JOB_UPLOADING, 15), Running(JOB_UPDATING, 20)}, false},
        {"closing the receiver", {Running(JOB_UPDATING, 80)}, false},
        {"restarting", {Running(JOB_RESTARTING, 90)}, false},
        {"restarted", {Running(JOB_RESTARTED, 100)}, true},
        // Another job having taken its image at once does not free one that writes.
        {"one done at once, one writing", {Done(1), Running(JOB_UPDATING, 50)}, false},
        // A job that failed in its window no longer holds the button disabled.
        {"failed in the window",
         {{true, JOB_UPLOADING, 20, DEVICE_UNUSABLE}, {true, JOB_UPDATING, 40, DEVICE_NO_ANSWER}},
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(MayCloseDuringJobs(c.jobs), c.mayClose) << c.what;
}

TEST(FirmwareUpdateClose, AbortQuestionOnlyWhileSomethingRuns) {
    EXPECT_FALSE(ShouldAskBeforeAbort({}, false));
    // The flag is enough by itself: the question comes even with an empty job list.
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
    // These results end the login without another prompt, since asking for the password again is
    // kept for a rejected or unanswered attempt.
    for (int r : {DEVICE_UNUSABLE, DEVICE_NO_ENDPOINT, DEVICE_FAILURE, DEVICE_NOT_SUPPORTED})
        EXPECT_EQ(NextAfterLogin(r), LoginNext::Failed) << r;
}

TEST(FirmwareUpdateList, ColumnWidthsScaleWithTheClientArea) {
    const std::vector<int> base{120, 88, 88, 125, 70, 80};
    // The base widths add up to 571 and 30 is held back from the client width, so 601 gives a
    // factor of exactly 1. At 30 or less nothing remains to share out, and the base widths are
    // returned instead of zero or negative ones.
    EXPECT_EQ(FirmwareListColumnWidths(601), base);
    EXPECT_EQ(FirmwareListColumnWidths(30), base);
    EXPECT_EQ(FirmwareListColumnWidths(0), base);
    // Here (1172 - 30) / 571 = 2, so 120 becomes 240 and 80 becomes 160.
    const std::vector<int> twice = FirmwareListColumnWidths(30 + 2 * 571);
    EXPECT_EQ(twice[0], 240);
    EXPECT_EQ(twice[5], 160);
    EXPECT_EQ(FormatVersionBuild("3.5.2", "20261201"), "3.5.2 (20261201)");
    EXPECT_EQ(FormatVersionBuild("3.5.2", ""), "3.5.2");
}

TEST(FirmwareUpdateList, ReleaseLookupKey) {
    // The key keeps at most 16 characters: the 19 letters are cut after P.
    EXPECT_EQ(ReleaseLookupModel("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ReleaseLookupModel("plain"), "plain");
    // A suffix variant is looked up under its base model, with the letter case left as given.
    EXPECT_EQ(ReleaseLookupModel("hr-219x"), "hr-219");
}

}  // namespace
}  // namespace tavori::test
