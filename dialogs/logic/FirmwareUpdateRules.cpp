#include "FirmwareUpdateRules.h"

#include <cstring>

#include <wx/intl.h>

#include "DeviceResult.h"
#include "FirmwareDownload.h"
#include "FirmwareTrailer.h"
#include "HelpersModel.h"
#include "ModelGroups.h"
#include "ServerNode.h"
#include "UploadJob.h"
#include "WireText.h"

namespace {

const FirmwareListColumn kColumns[FIRMWARE_LIST_COLUMN_COUNT] = {
    {"Server Name", 120}, {"Model Name", 88}, {"Version", 88},
    {"MAC Address", 125}, {"Progress", 70},   {"Status", 80},
};
// The sum of the base widths above, 120 + 88 + 88 + 125 + 70 + 80; it must change with them or the
// columns no longer fill the list as intended.
constexpr int kBaseWidthSum = 571;

}  // namespace

const FirmwareListColumn* FirmwareListColumns() { return kColumns; }

std::vector<int> FirmwareListColumnWidths(int clientWidth) {
    // A client width of 601 gives (601 - 30) / 571 = 1, the base widths themselves; 1172 doubles
    // them.
    double scale = double(clientWidth - 30) / kBaseWidthSum;
    // A width of 30 or less would give zero or negative columns, so the base widths are used
    // instead.
    if (!(scale > 0)) scale = 1;
    std::vector<int> widths;
    for (const FirmwareListColumn& c : kColumns) widths.push_back(int(c.baseWidth * scale));
    return widths;
}

wxString FormatVersionBuild(const wxString& version, const wxString& build) {
    return build.empty() ? version : wxString::Format("%s (%s)", version, build);
}

namespace {

// Every status a row can show: DescribeJob picks from these, and the column is sized for all.
constexpr const char* kFinished = "Finished.";
constexpr const char* kCancelled = "Cancelled.";
constexpr const char* kFailed = "Failed.";
constexpr const char* kConnecting = "Connecting.";
constexpr const char* kDownloading = "Downloading firmware.";
constexpr const char* kUploading = "Uploading system firmware.";
constexpr const char* kRestarting = "Restarting system.";
constexpr const char* kUpdating = "Updating system.";

}  // namespace

JobRow DescribeJob(const JobSnapshot& job) {
    JobRow row;
    row.progress = wxString::Format("%d%%", int(job.percent > 100 ? 100 : job.percent));
    if (job.done) {
        // The percent of a job that never reached its upload is the download's or nothing:
        // beside "Cancelled." or "Failed." it would read as if something had been installed.
        if (job.state <= JOB_DOWNLOADING) row.progress.clear();
        if (job.result == DEVICE_SUCCESS) {
            row.status = kFinished;
            row.outcome = JobOutcome::Success;
        } else {
            row.status = job.result == DEVICE_CANCELLED ? kCancelled : kFailed;
            row.outcome = JobOutcome::Failure;
        }
        return row;
    }
    switch (job.state) {
        case JOB_CONNECTING:
            row.status = kConnecting;
            break;
        case JOB_DOWNLOADING:
            row.status = kDownloading;
            break;
        case JOB_UPLOADING:
            row.status = kUploading;
            break;
        case JOB_RESTARTING:
            row.status = kRestarting;
            break;
        default:
            row.status = kUpdating;
            break;
    }
    return row;
}

const std::vector<const char*>& JobStatusTexts() {
    static const std::vector<const char*> texts{kFinished,    kCancelled, kFailed,     kConnecting,
                                                kDownloading, kUploading, kRestarting, kUpdating};
    return texts;
}

JobTally TallyJobs(const std::vector<JobSnapshot>& jobs) {
    JobTally t;
    for (const JobSnapshot& j : jobs) {
        switch (DescribeJob(j).outcome) {
            case JobOutcome::Active:
                ++t.active;
                break;
            case JobOutcome::Success:
                ++t.success;
                break;
            case JobOutcome::Failure:
                ++t.failure;
                break;
        }
    }
    return t;
}

UpdateSummary SummarizeJobs(const JobTally& tally) {
    if (tally.failure == 0) return {"System update operation finished successfully.", false, false};
    if (tally.success > 0)
        return {
            "System update completed. %d server(s) updated successfully, %d server(s) failed "
            "to be updated.",
            true, true};
    return {
        "System update failed. Please check the network connection and the firmware version "
        "of the system; or update the firmware from the system administration web page.",
        true, false};
}

bool IsInFlashingWindow(const JobSnapshot& job) {
    if (job.done) return false;
    switch (job.state) {
        case JOB_UPLOADING:
            return job.percent >= 20 && job.percent <= 89;
        case JOB_UPDATING:
        case JOB_RESTARTING:
            return true;
        default:
            return false;
    }
}

bool MayCloseDuringJobs(const std::vector<JobSnapshot>& jobs) {
    for (const JobSnapshot& j : jobs)
        if (IsInFlashingWindow(j)) return false;
    return true;
}

bool ShouldAskBeforeAbort(const std::vector<JobSnapshot>& jobs, bool downloadRunning) {
    if (downloadRunning) return true;
    for (const JobSnapshot& j : jobs)
        if (!j.done) return true;
    return false;
}

LoginNext NextAfterLogin(int result) {
    switch (result) {
        case DEVICE_SUCCESS:
            return LoginNext::Proceed;
        case DEVICE_LOGIN_REJECTED:
        case DEVICE_NO_ANSWER:
            return LoginNext::AskAgain;
        case DEVICE_CANCELLED:
            return LoginNext::Cancelled;
        default:
            return LoginNext::Failed;
    }
}

wxString ReleaseLookupModel(const wxString& model) {
    const wxString key = model.Left(16);
    // The suffix look-up works on the shortened key, so a suffix beyond the 16th character plays
    // no part. An empty base means the model is no variant, and the key itself is used.
    const std::string base = SuffixVariantBase(key.utf8_str());
    return base.empty() ? key : wxString::FromUTF8(base.c_str());
}

wxString FirmwareImageMessage(int code) {
    // This code is tested here because it belongs to the download check, not to the image check
    // whose messages are looked up below.
    if (code == DOWNLOADED_IMAGE_OTHER_VERSION)
        return _("The downloaded firmware is not of the listed version.");
    const wxString text = FirmwareCheckMessage(code);
    return text.empty() ? FirmwareCheckMessage(FIRMWARE_IMAGE_NOT_FIRMWARE) : text;
}

wxString RowModelText(const char* displayModel, const char* model) {
    // Null and empty display names both fall back to the model, and a null model to an empty text.
    const char* shown = displayModel && *displayModel ? displayModel : (model ? model : "");
    wxString text = WireTextToString(shown, SERVER_TEXT_SIZE);
    ClassifyModelInPlace(text);
    return text;
}
