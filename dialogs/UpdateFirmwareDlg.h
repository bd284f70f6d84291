#pragma once
// Updates the firmware of one device, or of it and every listed device of the same model at
// once, from a local image (manual mode) or from the image the firmware release list names
// (automatic mode, downloaded into a private folder). One upload job per checked row runs on
// its own thread; a one-second timer shows their progress and, at the end, a summary.
#include <atomic>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "DownloadFolder.h"
#include "FirmwareDownload.h"
#include "FirmwareUpdateRules.h"
#include "UploadJob.h"
#include "WorkerThread.h"

class Ravlo_NAS_Dll;
class CUpdateFirmwareDlg;
struct FirmwareReleaseEntry;

// The automatic mode's download and the unpacking of what it fetched: joinable, created only
// when a download starts.
class wxDownloadThread : public wxThread {
public:
    wxDownloadThread(CUpdateFirmwareDlg* dialog, const wxString& url,
                     const PrivateDownloadFolder& folder);

    std::atomic<bool>& Abort() { return m_abort; }
    bool Finished() const { return m_finished.load(); }
    // Valid once Finished() is true.
    const DownloadResult& Result() const { return m_result; }
    // The image to check after a successful download; empty when it could not be unpacked.
    const wxString& Image() const { return m_image; }

protected:
    ExitCode Entry() override;

private:
    CUpdateFirmwareDlg* m_dialog;
    const wxString m_url;
    const PrivateDownloadFolder& m_folder;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_finished{false};
    DownloadResult m_result;
    wxString m_image;
};

class CUpdateFirmwareDlg : public wxDialog {
public:
    static constexpr int kDownloadTimerId = 556;
    static constexpr int kUploadTimerId = 101;
    // HandleTimer with this id refreshes the rows and the Cancel button, and steps nothing.
    static constexpr int kRowsOnly = 0;

    // Only the parent is used; the resource "IDD_DLG_UPDATE_FIRMWARE" defines the rest.
    explicit CUpdateFirmwareDlg(wxWindow* parent, wxWindowID id = 5022,
                                const wxString& title = wxS("Orvanta"),
                                const wxPoint& pos = wxDefaultPosition,
                                const wxSize& size = wxDefaultSize,
                                long style = wxDEFAULT_DIALOG_STYLE);
    ~CUpdateFirmwareDlg() override;

    void SetCore(Ravlo_NAS_Dll* core) { m_core = core; }
    void SetDeviceKey(const wxString& macText) { m_deviceKey = macText; }
    int GetResult() const { return m_result; }

    // Every job of the dialog that is not done gets this percent and state (download thread).
    void SetJobsProgress(uint32_t percent, int state);

    // Rows and their check pictures (picture 0 checked, 1 unchecked).
    void FillServerList(bool group);
    void SetRowChecked(long row, bool checked);
    bool IsRowChecked(long row) const;
    int GetCheckedCount() const;
    int BuildJobs();
    void StartFirmwareUpdate(const wxString& path, const wxString& model, bool downloaded = false);

    // Test seams: the jobs' fields as the timer reads them, and a tick of the timer.
    std::vector<JobSnapshot> SnapshotJobs() const;
    void TickForTest(int timerId);
    bool IsUpdating() const { return m_updating; }
    const PrivateDownloadFolder& DownloadFolder() const { return m_downloadFolder; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnUpdatePath(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnGroupUpdate(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnAutoUpdate(wxCommandEvent& event);
    void OnManualUpdate(wxCommandEvent& event);
    void OnColBeginDrag(wxListEvent& event);
    void OnListLeftDown(wxMouseEvent& event);

    void UpdatePath();
    // Widens each column to its title and to every text it can show in this language (the
    // progress and status texts included), and the dialog with the list.
    void FitColumns();
    void ManualMode();
    void AutoMode();
    void HandleTimer(int id);
    // True when the dialog closed (or was allowed to close).
    bool CancelOrClose();
    void StartDownload(const FirmwareReleaseEntry& entry);
    void DownloadEnded();
    // The jobs that have not ended fail with `result` (a failed download or image check).
    void FailPendingJobs(int result);
    void FinishUpdate();
    // Shows `message` as an error when there is one, fails the pending jobs with `result` and
    // ends the update.
    void FailAndFinish(int result, const wxString& message = wxString());
    // The steps of StartFirmwareUpdate: the image's check (false: the update does not start,
    // the user has been told), the logins of the jobs' devices, one upload thread per job
    // still open and the timer.
    bool AcceptImage(const wxString& path, const wxString& model, bool downloaded);
    void LogInJobs();
    void StartUploads(const wxString& path);
    void StopDownload();
    void StopJobs();
    void ClearJobs();
    bool AutomaticSelected() const;
    const FirmwareReleaseEntry* ReleaseEntry() const;
    wxString RowText(long row, int column) const;
    void Enable(const char* name, bool enable);
    void ShowControl(const char* name, bool show);
    void EndDialog(int code);

    Ravlo_NAS_Dll* m_core = nullptr;
    wxString m_deviceKey;
    int m_result = -2;  // the outcome is reported by the dialog itself
    int m_retries = 2;
    wxString m_model;
    wxString m_adminName;
    wxString m_adminPassword;
    wxString m_imagePath;
    wxString m_downloadedImage;
    wxString m_releaseVersion;  // the version of the release entry the download came from
    bool m_groupUpdate = true;
    bool m_updating = false;
    // Set from Start on: clicks no longer toggle rows (the list stays enabled for its columns).
    bool m_rowsLocked = false;
    // While the abort question is open the timer only shows progress: no summary, no next step.
    bool m_askingAbort = false;
    std::vector<int> m_baseWidths;  // the columns' widths before they were fitted
    std::vector<std::unique_ptr<UploadJob>> m_jobs;
    std::vector<WorkerThread<wxUploadThread>> m_threads;
    wxListCtrl* m_list = nullptr;
    std::unique_ptr<wxImageList> m_imageList;
    wxTimer m_timer;
    int m_timerId = 0;
    PrivateDownloadFolder m_downloadFolder;
    WorkerThread<wxDownloadThread> m_downloadThread;

    wxDECLARE_EVENT_TABLE();
};

// The core's firmware command's dialog: no parent, window id 5022, the device key set, shown
// modally; returns the dialog's own result.
int RunFirmwareUpdateDialog(Ravlo_NAS_Dll& core, const wxString& macText);
