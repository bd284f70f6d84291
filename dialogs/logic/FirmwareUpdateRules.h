// Rules of the firmware update dialog that need no window: the list's columns, the row texts
// and the summary, when Cancel/Close may be used, the login loop's decision and the look-up key
// of the release list. The dialog only moves these values into its controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

// List columns: their untranslated titles and base widths.
struct FirmwareListColumn {
    const char* title;
    int baseWidth;
};
constexpr int FIRMWARE_LIST_COLUMN_COUNT = 6;
constexpr int FIRMWARE_LIST_NAME_COLUMN = 0;
constexpr int FIRMWARE_LIST_VERSION_COLUMN = 2;
constexpr int FIRMWARE_LIST_MAC_COLUMN = 3;
constexpr int FIRMWARE_LIST_PROGRESS_COLUMN = 4;
constexpr int FIRMWARE_LIST_STATUS_COLUMN = 5;
// A device key is the MAC text alone ("00-08-9B-5A-00-01"); the column may show more after it.
constexpr size_t FIRMWARE_LIST_KEY_CHARS = 17;
const FirmwareListColumn* FirmwareListColumns();
// Widths for a list whose client area is `clientWidth` pixels wide.
std::vector<int> FirmwareListColumnWidths(int clientWidth);

// "%s (%s)" of version and build, or the version alone when the build is empty.
wxString FormatVersionBuild(const wxString& version, const wxString& build);

// What the timer reads of one job.
struct JobSnapshot {
    bool done = false;
    int state = 0;
    uint32_t percent = 0;
    int result = 0;
};

enum class JobOutcome { Active, Success, Failure };

struct JobRow {
    wxString status;    // untranslated
    wxString progress;  // "%d%%"; empty for a job that ended before its upload began
    JobOutcome outcome = JobOutcome::Active;
};
JobRow DescribeJob(const JobSnapshot& job);
// Every status text a running or ended job can show (untranslated), for sizing the column.
const std::vector<const char*>& JobStatusTexts();

struct JobTally {
    int active = 0;
    int success = 0;
    int failure = 0;
};
JobTally TallyJobs(const std::vector<JobSnapshot>& jobs);

// The summary at the end of an update (untranslated; the counts are filled in by the caller's
// translated format when `counted`).
struct UpdateSummary {
    wxString text;
    bool error = false;    // error icon, else information
    bool counted = false;  // text is a format taking the success and failure counts
};
UpdateSummary SummarizeJobs(const JobTally& tally);

// A job in its flashing window: from the end of the stream (20 % in state 3) through the
// device writing its image, the receiver's closing and the restart. Stopping a job there leaves
// the device with its receiver open or without its restart, so the dialog must not be closed.
// A job that took the image at once (state 3 at 90 % and more) and a job that has ended are
// out of it. Cancel/Close is usable whenever no job is in it.
bool IsInFlashingWindow(const JobSnapshot& job);
bool MayCloseDuringJobs(const std::vector<JobSnapshot>& jobs);
// The abort question is asked only while a job or the download still runs.
bool ShouldAskBeforeAbort(const std::vector<JobSnapshot>& jobs, bool downloadRunning);

// After an interactive login gave `result`: ask again (rejected or unanswered), or end with it.
enum class LoginNext { Proceed, AskAgain, Cancelled, Failed };
LoginNext NextAfterLogin(int result);

// The release list's look-up key for a model: its first 16 characters; a suffix variant is
// looked up by its base model.
wxString ReleaseLookupModel(const wxString& model);

// The message for a failed image check (CheckFirmwareImage's or VerifyDownloadedImage's code
// other than 0), translated; codes without a message of their own read as a wrong format.
wxString FirmwareImageMessage(int code);

// Column 1 of a row: the display model (or the model when empty) as classified.
wxString RowModelText(const char* displayModel, const char* model);
