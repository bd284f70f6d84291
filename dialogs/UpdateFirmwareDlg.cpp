#include "UpdateFirmwareDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "FirmwareReleaseList.h"
#include "FirmwareTrailer.h"
#include "HelpersFolders.h"
#include "HelpersVersion.h"
#include "MessageBox.h"
#include "ModalEnd.h"
#include "PictureList.h"
#include "Ravlo_NAS_Dll.h"
#include "WireText.h"
#include "XrcMissing.h"

namespace {

constexpr int kCheckedPicture = 0;
constexpr int kUncheckedPicture = 1;

wxString Text(const char* field) { return WireTextToString(field, SERVER_TEXT_SIZE); }

// Texts this dialog shows from more than one place.
wxString NoFirmwareText() { return _("Failed to find the firmware"); }
wxString DownloadFailedText() { return _("Failed to download the firmware."); }

}  // namespace

// ---- download thread ---------------------------------------------------------------------

wxDownloadThread::wxDownloadThread(CUpdateFirmwareDlg* dialog, const wxString& url,
                                   const PrivateDownloadFolder& folder)
    : wxThread(wxTHREAD_JOINABLE), m_dialog(dialog), m_url(url), m_folder(folder) {}

wxThread::ExitCode wxDownloadThread::Entry() {
    // The abort flag is set only by the dialog: a Cancel before this line still counts.
    CUpdateFirmwareDlg* dialog = m_dialog;
    if (dialog) dialog->SetJobsProgress(0, JOB_DOWNLOADING);
    const FirmwareDownloadLimits limits = GetFirmwareDownloadLimits();
    m_result = DownloadToFolder(
        m_url, m_folder, &m_abort,
        [dialog](uint32_t percent) {
            if (dialog) dialog->SetJobsProgress(percent, JOB_DOWNLOADING);
        },
        limits.download);
    // Unpacking a large archive here keeps the dialog responsive.
    if (m_result.outcome == DownloadOutcome::Ok)
        m_image =
            PrepareDownloadedImage(m_folder, m_result.fileName, limits.unzip, nullptr, &m_abort);
    m_finished.store(true);
    return nullptr;
}

// ---- dialog ------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CUpdateFirmwareDlg, wxDialog)
    EVT_INIT_DIALOG(CUpdateFirmwareDlg::OnInitDialog)
    EVT_BUTTON(XRCID("IDC_BROWSE"), CUpdateFirmwareDlg::OnBrowse)
    EVT_TEXT_ENTER(XRCID("IDC_UPDATE_PATH"), CUpdateFirmwareDlg::OnUpdatePath)
    EVT_BUTTON(XRCID("IDC_START"), CUpdateFirmwareDlg::OnStart)
    EVT_CHECKBOX(XRCID("IDC_GROUP_UPDATE"), CUpdateFirmwareDlg::OnGroupUpdate)
    EVT_BUTTON(wxID_CANCEL, CUpdateFirmwareDlg::OnCancel)
    EVT_CLOSE(CUpdateFirmwareDlg::OnClose)
    EVT_TIMER(wxID_ANY, CUpdateFirmwareDlg::OnTimer)
    EVT_RADIOBUTTON(XRCID("IDC_AUTO_FIRMWARE_UPDATE"), CUpdateFirmwareDlg::OnAutoUpdate)
    EVT_RADIOBUTTON(XRCID("IDC_MANUALLY_FIRMWARE_UPDATE"), CUpdateFirmwareDlg::OnManualUpdate)
    EVT_LIST_COL_BEGIN_DRAG(XRCID("IDC_LIST_DETAIL"), CUpdateFirmwareDlg::OnColBeginDrag)
wxEND_EVENT_TABLE()

CUpdateFirmwareDlg::CUpdateFirmwareDlg(wxWindow* parent, wxWindowID, const wxString&,
                                       const wxPoint&, const wxSize&, long) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_UPDATE_FIRMWARE"));
    m_timer.SetOwner(this);
    m_list = FindControl<wxListCtrl>(this, "IDC_LIST_DETAIL");
}

// Stops the workers before freeing what they use: the download thread holds a reference to
// m_downloadFolder and writes to the jobs, and the upload threads were given raw job pointers.
CUpdateFirmwareDlg::~CUpdateFirmwareDlg() {
    m_timer.Stop();
    // Every thread is told to stop before the GUI thread waits for it.
    StopDownload();
    StopJobs();
    ClearJobs();
    // The list only borrows the image list, which m_imageList owns, so it is detached before that
    // member is destroyed.
    if (m_list) m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_downloadFolder.Remove();
}

void CUpdateFirmwareDlg::Enable(const char* name, bool enable) {
    if (wxWindow* w = FindWindow(XRCID(name))) w->Enable(enable);
}

void CUpdateFirmwareDlg::ShowControl(const char* name, bool show) {
    if (wxWindow* w = FindWindow(XRCID(name))) w->Show(show);
}

bool CUpdateFirmwareDlg::AutomaticSelected() const {
    auto* r = FindControl<wxRadioButton>(this, "IDC_AUTO_FIRMWARE_UPDATE");
    return r && r->GetValue();
}

void CUpdateFirmwareDlg::EndDialog(int code) { EndModalOrSetReturnCode(*this, code); }

void CUpdateFirmwareDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    Enable("IDC_START", false);
    ShowControl("IDC_AUTO_FIRMWARE_UPDATE_INFO", false);
    if (auto* r = FindControl<wxRadioButton>(this, "IDC_MANUALLY_FIRMWARE_UPDATE"))
        r->SetValue(true);
    if (m_list) {
        m_list->Unbind(wxEVT_LEFT_DOWN, &CUpdateFirmwareDlg::OnListLeftDown, this);
        m_list->Bind(wxEVT_LEFT_DOWN, &CUpdateFirmwareDlg::OnListLeftDown, this);
        if (!m_imageList) {
            // A missing picture still takes its place: a row's picture index must draw.
            m_imageList =
                MakePictureList(GetAppDir() + "res/", {"Checked.gif", "UnChecked.gif"}, *wxWHITE);
            m_list->SetImageList(m_imageList.get(), wxIMAGE_LIST_SMALL);
        }
        if (m_list->GetColumnCount() == 0) {
            m_baseWidths = FirmwareListColumnWidths(m_list->GetClientSize().GetWidth());
            for (int c = 0; c < FIRMWARE_LIST_COLUMN_COUNT; ++c)
                m_list->InsertColumn(c, wxGetTranslation(FirmwareListColumns()[c].title),
                                     wxLIST_FORMAT_LEFT, m_baseWidths[size_t(c)]);
        }
    }

    SERVER_NODE node;
    if (!m_core || m_core->GetServerByMac(m_deviceKey, &node) < 0) {
        ShowMessageBox(OperationFailedMessage(), _("Warning"), wxOK | wxICON_EXCLAMATION);
        // Ending the dialog from its init handler would leave ShowModal running.
        CallAfter([this] { EndDialog(wxID_CANCEL); });
        return;
    }
    m_model = Text(node.model);
    m_adminName = Text(node.adminName);
    m_adminPassword = Text(node.adminPassword);

    if (auto* c = FindControl<wxCheckBox>(this, "IDC_GROUP_UPDATE")) c->SetValue(m_groupUpdate);
    FillServerList(m_groupUpdate);

    const wxString cwd = GetCurrentDir();
    const wxString firmware = cwd + "/Firmware/";
    if (auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH"))
        box->ChangeValue(wxDirExists(firmware) ? firmware : cwd);
    UpdatePath();
    if (m_list) m_list->Enable();
}

void CUpdateFirmwareDlg::FillServerList(bool group) {
    if (!m_list || !m_core) return;
    SERVER_NODE self;
    if (m_core->GetServerByMac(m_deviceKey, &self) < 0) return;
    m_list->DeleteAllItems();
    auto addRow = [this](const SERVER_NODE& node) {
        const long row =
            m_list->InsertItem(m_list->GetItemCount(), Text(node.name), kCheckedPicture);
        m_list->SetItem(row, 1, RowModelText(node.displayModel, node.model));
        m_list->SetItem(row, 2, FormatVersionBuild(Text(node.versionText), Text(node.buildText)));
        m_list->SetItem(row, FIRMWARE_LIST_MAC_COLUMN, Text(node.macText));
    };
    addRow(self);
    if (!group) return;
    const wxString selfKey = Text(self.macText);
    for (int i = 0; i < m_core->GetServerCount(); ++i) {
        SERVER_NODE node;
        if (!m_core->GetServerAt(i, &node)) break;
        if (Text(node.macText).IsSameAs(selfKey, false)) continue;
        if (Text(node.model) != m_model) continue;
        addRow(node);
    }
    FitColumns();
}

void CUpdateFirmwareDlg::FitColumns() {
    if (!m_list || m_list->GetColumnCount() != FIRMWARE_LIST_COLUMN_COUNT ||
        m_baseWidths.size() != size_t(FIRMWARE_LIST_COLUMN_COUNT))
        return;
    const bool hasRows = m_list->GetItemCount() > 0;
    // The progress and status cells are empty until an update runs: row 0 lends them the
    // widest text they will show, so the list measures it as it draws it.
    auto widest = [this](const std::vector<wxString>& texts) {
        wxString best;
        int bestWidth = -1;
        for (const wxString& t : texts) {
            const int w = m_list->GetTextExtent(t).GetWidth();
            if (w > bestWidth) bestWidth = w, best = t;
        }
        return best;
    };
    std::vector<wxString> statuses;
    for (const char* t : JobStatusTexts()) statuses.push_back(wxGetTranslation(t));
    const wxString lent[2] = {widest({wxS("100%")}), widest(statuses)};
    const int lentColumns[2] = {FIRMWARE_LIST_PROGRESS_COLUMN, FIRMWARE_LIST_STATUS_COLUMN};
    wxString kept[2];
    if (hasRows) {
        for (int i = 0; i < 2; ++i) {
            kept[i] = m_list->GetItemText(0, lentColumns[i]);
            m_list->SetItem(0, lentColumns[i], lent[i]);
        }
    }
    // A name of a device can be long: beyond this the user widens the column.
    constexpr int kMaxColumnWidth = 400;
    int total = 0;
    for (int c = 0; c < FIRMWARE_LIST_COLUMN_COUNT; ++c) {
        int width = m_baseWidths[size_t(c)];
        m_list->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        width = std::max(width, m_list->GetColumnWidth(c));
        if (hasRows) {
            m_list->SetColumnWidth(c, wxLIST_AUTOSIZE);
            width = std::max(width, std::min(m_list->GetColumnWidth(c), kMaxColumnWidth));
        }
        m_list->SetColumnWidth(c, width);
        total += width;
    }
    if (hasRows)
        for (int i = 0; i < 2; ++i) m_list->SetItem(0, lentColumns[i], kept[i]);

    // Room for every column and a vertical scroll bar, so no column hides behind the edge.
    const int frame = m_list->GetSize().GetWidth() - m_list->GetClientSize().GetWidth();
    const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list));
    wxSize min = m_list->GetMinSize();
    const int wanted = total + std::max(frame, 0) + scrollBar;
    if (min.GetWidth() >= wanted) return;
    min.SetWidth(wanted);
    m_list->SetMinSize(min);
    if (wxSizer* sizer = GetSizer()) {
        wxSize size = GetSize();
        size.IncTo(sizer->ComputeFittingWindowSize(this));
        SetMinSize(wxDefaultSize);
        SetSize(size);
        SetMinSize(sizer->ComputeFittingWindowSize(this));
        Layout();
    }
}

void CUpdateFirmwareDlg::SetRowChecked(long row, bool checked) {
    if (!m_list || row < 0 || row >= m_list->GetItemCount()) return;
    m_list->SetItemImage(row, checked ? kCheckedPicture : kUncheckedPicture);
}

// Reads the check state back from the row's picture, the one place where it is kept. Any picture
// other than the unchecked one counts as checked; a row that is out of range or cannot be read
// does not.
bool CUpdateFirmwareDlg::IsRowChecked(long row) const {
    if (!m_list || row < 0 || row >= m_list->GetItemCount()) return false;
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    if (!m_list->GetItem(item)) return false;
    return item.GetImage() != kUncheckedPicture;
}

int CUpdateFirmwareDlg::GetCheckedCount() const {
    int n = 0;
    for (long r = 0; m_list && r < m_list->GetItemCount(); ++r) n += IsRowChecked(r) ? 1 : 0;
    return n;
}

wxString CUpdateFirmwareDlg::RowText(long row, int column) const {
    return m_list ? m_list->GetItemText(row, column) : wxString();
}

void CUpdateFirmwareDlg::OnListLeftDown(wxMouseEvent& event) {
    if (m_rowsLocked) return;  // the jobs were built from the rows' check states
    int flags = 0;
    const long row = m_list->HitTest(event.GetPosition(), flags);
    if (row >= 0 && (flags & wxLIST_HITTEST_ONITEM)) SetRowChecked(row, !IsRowChecked(row));
}

void CUpdateFirmwareDlg::OnGroupUpdate(wxCommandEvent& event) { FillServerList(event.IsChecked()); }

// Other columns resize freely. A drag on the status column is vetoed and fits the column to its
// content instead, but never narrower than before: at 120 wide, content needing 80 leaves it at
// 120 and content needing 200 widens it to 200.
void CUpdateFirmwareDlg::OnColBeginDrag(wxListEvent& event) {
    if (event.GetColumn() != FIRMWARE_LIST_STATUS_COLUMN) {
        event.Skip();
        return;
    }
    event.Veto();
    const int before = m_list->GetColumnWidth(FIRMWARE_LIST_STATUS_COLUMN);
    m_list->SetColumnWidth(FIRMWARE_LIST_STATUS_COLUMN, wxLIST_AUTOSIZE);
    if (m_list->GetColumnWidth(FIRMWARE_LIST_STATUS_COLUMN) < before)
        m_list->SetColumnWidth(FIRMWARE_LIST_STATUS_COLUMN, before);
}

void CUpdateFirmwareDlg::OnUpdatePath(wxCommandEvent&) { UpdatePath(); }

void CUpdateFirmwareDlg::UpdatePath() {
    auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH");
    m_imagePath = box ? box->GetValue() : wxString();
    wxString model, version;
    const bool ok = ReadFirmwareTrailer(m_imagePath, model, version);
    if (auto* info = FindControl<wxStaticText>(this, "IDC_MANUALLY_FIRMWARE_UPDATE_INFO")) {
        if (ok)
            info->SetLabel(wxString::Format(_("Firmware Model: %s, Version: %s."), model, version));
        info->Show(ok);
    }
    Enable("IDC_START", ok);
    Layout();
}

void CUpdateFirmwareDlg::OnBrowse(wxCommandEvent&) {
    auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH");
    m_imagePath = box ? box->GetValue() : wxString();
    wxString folder = m_imagePath;
    if (folder.empty()) folder = GetCurrentDir() + "/Firmware/";
    if (!wxDirExists(folder)) folder = GetCurrentDir();
    if (!folder.EndsWith("/")) folder += "/";
    wxFileDialog dlg(this, _("Select Firmware File"), folder, "*.img",
                     _("Firmware files (*.img)|*.img|All files (*.*)|*.*||"), wxFD_OPEN,
                     wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dlg.ShowModal() != wxID_OK) return;
    if (box) box->ChangeValue(dlg.GetPath());
    UpdatePath();
}

void CUpdateFirmwareDlg::OnManualUpdate(wxCommandEvent&) { ManualMode(); }

void CUpdateFirmwareDlg::ManualMode() {
    Enable("IDC_BROWSE", true);
    Enable("IDC_UPDATE_PATH", true);
    if (auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH"))
        box->ChangeValue(wxEmptyString);
    ShowControl("IDC_AUTO_FIRMWARE_UPDATE_INFO", false);
    Enable("IDC_START", false);
    Layout();
}

const FirmwareReleaseEntry* CUpdateFirmwareDlg::ReleaseEntry() const {
    return CFirmwareReleaseList::GetInstance()->FindByModel(ReleaseLookupModel(m_model));
}

void CUpdateFirmwareDlg::OnAutoUpdate(wxCommandEvent&) { AutoMode(); }

void CUpdateFirmwareDlg::AutoMode() {
    Enable("IDC_BROWSE", false);
    Enable("IDC_UPDATE_PATH", false);
    ShowControl("IDC_MANUALLY_FIRMWARE_UPDATE_INFO", false);
    const FirmwareReleaseEntry* entry = ReleaseEntry();
    // An entry without a download address cannot start a download either.
    if (!entry || entry->downloadURLs.empty()) {
        ShowMessageBox(NoFirmwareText(), _("Warning"), wxOK | wxICON_EXCLAMATION, this);
        if (auto* r = FindControl<wxRadioButton>(this, "IDC_MANUALLY_FIRMWARE_UPDATE"))
            r->SetValue(true);
        ManualMode();
        return;
    }
    if (auto* info = FindControl<wxStaticText>(this, "IDC_AUTO_FIRMWARE_UPDATE_INFO")) {
        info->SetLabel(
            wxString::Format(_("Firmware Model: %s, Version: %s."), m_model, entry->version));
        info->Show();
    }
    Enable("IDC_START", true);
    Layout();
    for (long row = 0; m_list && row < m_list->GetItemCount(); ++row) {
        if (!IsRowChecked(row)) continue;
        const int c = CompareVersion(entry->version, RowText(row, FIRMWARE_LIST_VERSION_COLUMN));
        if (c != 0 && c != 2) continue;
        const int answer = ShowMessageBox(
            wxString::Format(_("The server(%s) is running the latest firmware version. Are you "
                               "sure you want to update the firmware?"),
                             RowText(row, FIRMWARE_LIST_NAME_COLUMN)),
            _("Warning"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
        if (answer != wxYES) SetRowChecked(row, false);
    }
}

void CUpdateFirmwareDlg::OnStart(wxCommandEvent&) {
    if (GetCheckedCount() == 0) return;
    uint8_t flag = 1;
    if (m_core && m_core->GetInitializedFlag(m_deviceKey, &flag) == 1 && flag == 0) {
        const int answer = ShowMessageBox(
            _("Some of the system settings have not been initialized. To avoid update failure, "
              "you are recommended to initialize the system first. Click \"Yes\" to continue to "
              "update the system."),
            _("Warning"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this);
        if (answer != wxYES) return;
    }
    Enable("IDC_AUTO_FIRMWARE_UPDATE", false);
    Enable("IDC_MANUALLY_FIRMWARE_UPDATE", false);
    if (!AutomaticSelected()) {
        auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH");
        StartFirmwareUpdate(box ? box->GetValue() : wxString(), m_model);
        return;
    }
    if (m_downloadThread) {
        ShowMessageBox(_("Downloading firmware."), _("Result"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    const FirmwareReleaseEntry* entry = ReleaseEntry();
    if (!entry || entry->downloadURLs.empty()) {
        ShowMessageBox(NoFirmwareText(), _("Warning"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    Enable("IDC_START", false);
    Enable("IDC_BROWSE", false);
    Enable("IDC_GROUP_UPDATE", false);
    m_rowsLocked = true;
    BuildJobs();
    StartDownload(*entry);
}

void CUpdateFirmwareDlg::StartDownload(const FirmwareReleaseEntry& entry) {
    m_downloadedImage.clear();
    m_releaseVersion = entry.version;
    if (!m_downloadFolder.Create()) {
        FailAndFinish(DEVICE_UNUSABLE, DownloadFailedText());
        return;
    }
    // Created here, when it starts: a thread created and never run leaks.
    if (!m_downloadThread.Start(
            std::make_unique<wxDownloadThread>(this, entry.downloadURLs[0], m_downloadFolder))) {
        FailAndFinish(DEVICE_UNUSABLE, DownloadFailedText());
        return;
    }
    m_timerId = kDownloadTimerId;
    m_timer.Start(1000);
}

// Called from the download thread. It needs no lock because percent and state are atomic, but
// m_jobs itself must not be rebuilt while that thread runs. Jobs already done keep their last
// values.
void CUpdateFirmwareDlg::SetJobsProgress(uint32_t percent, int state) {
    for (const auto& job : m_jobs) {
        if (job->done.load()) continue;
        job->percent.store(percent);
        job->state.store(state);
    }
}

int CUpdateFirmwareDlg::BuildJobs() {
    ClearJobs();
    for (long row = 0; m_list && row < m_list->GetItemCount(); ++row) {
        if (!IsRowChecked(row)) continue;
        auto job = std::make_unique<UploadJob>();
        job->key = RowText(row, FIRMWARE_LIST_MAC_COLUMN).Left(FIRMWARE_LIST_KEY_CHARS);
        job->retries = m_retries;
        job->row = int(row);
        job->core = m_core;
        m_jobs.push_back(std::move(job));
    }
    return int(m_jobs.size());
}

void CUpdateFirmwareDlg::ClearJobs() {
    // Only finished or never started threads are left here: callers set the cancel flags first.
    for (auto& t : m_threads) t.Join();
    m_threads.clear();
    m_jobs.clear();
}

void CUpdateFirmwareDlg::FailPendingJobs(int result) {
    for (const auto& job : m_jobs) {
        if (job->done.load()) continue;
        job->result.store(result);
        job->done.store(true);
    }
    HandleTimer(kRowsOnly);
}

void CUpdateFirmwareDlg::FailAndFinish(int result, const wxString& message) {
    if (!message.empty()) ShowMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
    FailPendingJobs(result);
    FinishUpdate();
}

void CUpdateFirmwareDlg::StartFirmwareUpdate(const wxString& path, const wxString& model,
                                             bool downloaded) {
    m_imagePath = path;
    if (m_updating) return;
    if (!AcceptImage(path, model, downloaded)) return;
    if (BuildJobs() == 0) {
        if (m_list && m_list->GetItemCount() > 0) {
            m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_list->EnsureVisible(0);
        }
        return;
    }
    Enable("IDC_START", false);
    Enable("IDC_BROWSE", false);
    Enable("IDC_GROUP_UPDATE", false);
    Enable("IDC_UPDATE_PATH", false);
    m_rowsLocked = true;
    m_updating = true;
    LogInJobs();
    StartUploads(path);
}

bool CUpdateFirmwareDlg::AcceptImage(const wxString& path, const wxString& model, bool downloaded) {
    int code = 0;
    if (downloaded) {
        wxString trailerModel, trailerVersion;
        code = VerifyDownloadedImage(path, model, m_releaseVersion, &trailerModel, &trailerVersion);
        if (code == 0) {
            const int answer = ShowMessageBox(
                wxString::Format(_("The downloaded firmware is for the model %s, version %s. Do "
                                   "you want to install it?"),
                                 trailerModel, trailerVersion),
                _("Warning"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
            if (answer != wxYES) {
                FailAndFinish(DEVICE_CANCELLED);
                return false;
            }
        }
    } else if (!CheckFirmwareImage(path, model, &code)) {
        if (code == 0) code = FIRMWARE_IMAGE_UNREADABLE;
    }
    if (code == 0) return true;
    ShowMessageBox(FirmwareImageMessage(code), _("Error"), wxOK | wxICON_ERROR, this);
    if (auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH")) box->SelectAll();
    // A local image can be chosen again; the downloaded one ends the update.
    if (downloaded) FailAndFinish(DEVICE_UNUSABLE);
    return false;
}

void CUpdateFirmwareDlg::LogInJobs() {
    const wxScopedCharBuffer name = m_adminName.utf8_str();
    const wxScopedCharBuffer password = m_adminPassword.utf8_str();
    for (const auto& job : m_jobs) {
        if (!m_core) break;
        m_core->SetServerAccount(job->key, name, password);
        if (m_core->CheckStoredLogin(job->key) == DEVICE_SUCCESS) continue;
        for (;;) {
            const int r = m_core->LoginCheck(job->key);
            const LoginNext next = NextAfterLogin(r);
            if (next == LoginNext::Proceed) break;
            if (next == LoginNext::AskAgain) continue;
            job->result.store(next == LoginNext::Cancelled ? DEVICE_CANCELLED : r);
            job->done.store(true);
            break;
        }
    }
}

void CUpdateFirmwareDlg::StartUploads(const wxString& path) {
    for (const auto& job : m_jobs) {
        if (job->done.load()) continue;
        job->imagePath = path;
        WorkerThread<wxUploadThread> thread;
        if (!thread.Start(std::make_unique<wxUploadThread>(job.get()))) {
            job->result.store(DEVICE_UNUSABLE);
            job->done.store(true);
            continue;
        }
        m_threads.push_back(std::move(thread));
    }
    m_timerId = kUploadTimerId;
    m_timer.Start(1000);
    HandleTimer(kUploadTimerId);
}

std::vector<JobSnapshot> CUpdateFirmwareDlg::SnapshotJobs() const {
    std::vector<JobSnapshot> out;
    for (const auto& job : m_jobs)
        out.push_back(
            {job->done.load(), job->state.load(), job->percent.load(), job->result.load()});
    return out;
}

void CUpdateFirmwareDlg::OnTimer(wxTimerEvent&) { HandleTimer(m_timerId); }

void CUpdateFirmwareDlg::TickForTest(int timerId) { HandleTimer(timerId); }

void CUpdateFirmwareDlg::HandleTimer(int id) {
    const std::vector<JobSnapshot> jobs = SnapshotJobs();
    for (size_t i = 0; i < jobs.size() && m_list; ++i) {
        const JobRow row = DescribeJob(jobs[i]);
        const long r = m_jobs[i]->row;
        if (r >= m_list->GetItemCount()) continue;
        if (m_list->GetItemText(r, FIRMWARE_LIST_PROGRESS_COLUMN) != row.progress)
            m_list->SetItem(r, FIRMWARE_LIST_PROGRESS_COLUMN, row.progress);
        const wxString status = wxGetTranslation(row.status);
        if (m_list->GetItemText(r, FIRMWARE_LIST_STATUS_COLUMN) != status)
            m_list->SetItem(r, FIRMWARE_LIST_STATUS_COLUMN, status);
    }
    if (auto* cancel = FindWindow(wxID_CANCEL)) cancel->Enable(MayCloseDuringJobs(jobs));
    // Its answer decides what comes next (CancelOrClose catches up afterwards).
    if (m_askingAbort) return;

    if (id == kUploadTimerId) {
        const JobTally tally = TallyJobs(jobs);
        if (!m_updating || tally.active > 0) return;
        m_updating = false;
        m_timer.Stop();
        FinishUpdate();
        const UpdateSummary summary = SummarizeJobs(tally);
        const wxString text = summary.counted ? wxString::Format(wxGetTranslation(summary.text),
                                                                 tally.success, tally.failure)
                                              : wxGetTranslation(summary.text);
        ShowMessageBox(text, _("Result"),
                       wxOK | (summary.error ? wxICON_ERROR : wxICON_INFORMATION), this);
    } else if (id == kDownloadTimerId) {
        if (!m_downloadThread || m_downloadThread->Abort().load()) {
            m_timer.Stop();
            return;
        }
        if (m_downloadThread->Finished()) DownloadEnded();
    }
}

void CUpdateFirmwareDlg::DownloadEnded() {
    m_timer.Stop();
    m_downloadThread.Join();
    const DownloadResult result = m_downloadThread->Result();
    m_downloadedImage = m_downloadThread->Image();
    m_downloadThread.Reset();
    if (result.outcome != DownloadOutcome::Ok) {
        FailAndFinish(DEVICE_UNUSABLE, DownloadFailedText());
        return;
    }
    if (m_downloadedImage.empty()) {
        FailAndFinish(DEVICE_UNUSABLE, _("The downloaded firmware file could not be unpacked."));
        return;
    }
    StartFirmwareUpdate(m_downloadedImage, m_model, true);
}

void CUpdateFirmwareDlg::FinishUpdate() {
    m_updating = false;
    if (auto* cancel = FindControl<wxButton>(this, wxID_CANCEL)) {
        cancel->SetLabel(_("Close"));
        cancel->Enable();
    }
}

void CUpdateFirmwareDlg::StopDownload() {
    if (!m_downloadThread) return;
    m_downloadThread->Abort().store(true);
    m_downloadThread.Reset();  // the client notices the flag within 100 ms
}

void CUpdateFirmwareDlg::StopJobs() {
    for (const auto& job : m_jobs) job->cancel.store(true);
    for (auto& t : m_threads) t.Join();
}

bool CUpdateFirmwareDlg::CancelOrClose() {
    if (m_askingAbort) return false;  // the close box while the question is open
    const std::vector<JobSnapshot> jobs = SnapshotJobs();
    if (!MayCloseDuringJobs(jobs)) return false;
    auto downloading = [this] { return m_downloadThread && !m_downloadThread->Finished(); };
    if (ShouldAskBeforeAbort(jobs, downloading())) {
        m_askingAbort = true;
        const int answer = ShowMessageBox(_("Do you want to abort the operation in progress?"),
                                          _("Warning"), wxYES_NO | wxICON_QUESTION, this);
        m_askingAbort = false;
        // The jobs went on behind the question: when they have all ended there is nothing left
        // to abort, and when one has begun writing its image it must not be stopped. Either
        // way the answer no longer applies; the timer's held-back step (the summary, the
        // downloaded image's check) runs now, once.
        const std::vector<JobSnapshot> now = SnapshotJobs();
        // A download thread still held (finished or not) or a job still running is what Yes
        // would stop.
        const bool somethingToAbort = m_downloadThread || ShouldAskBeforeAbort(now, false);
        if (answer != wxYES || !MayCloseDuringJobs(now) || !somethingToAbort) {
            HandleTimer(m_timerId);
            return false;
        }
    }
    m_timer.Stop();
    StopDownload();
    StopJobs();
    Enable("IDC_AUTO_FIRMWARE_UPDATE", true);
    Enable("IDC_MANUALLY_FIRMWARE_UPDATE", true);
    EndDialog(wxID_CANCEL);
    return true;
}

void CUpdateFirmwareDlg::OnCancel(wxCommandEvent&) { CancelOrClose(); }

void CUpdateFirmwareDlg::OnClose(wxCloseEvent& event) {
    // The close box bypasses a disabled Cancel button: it runs the same rules.
    if (!CancelOrClose() && event.CanVeto()) event.Veto();
}

// The core and the key go in before ShowModal because OnInitDialog looks the device up with them.
// The value returned is the initial -2 of m_result, whatever the outcome.
int RunFirmwareUpdateDialog(Ravlo_NAS_Dll& core, const wxString& macText) {
    CUpdateFirmwareDlg dlg(nullptr, 5022, wxS("Orvanta"));
    dlg.SetCore(&core);
    dlg.SetDeviceKey(macText);
    dlg.ShowModal();
    return dlg.GetResult();
}
