#pragma once
// The main window: banner, five command buttons, the device list. Owns the core and the
// Wake-on-LAN store. Split by role:
//   GeneralTavoriDlg.cpp          construction, destruction, banner layout
//   GeneralTavoriDlgList.cpp      columns, rows, intake from the core, sorting, firmware status
//   GeneralTavoriDlgSearch.cpp    first show, search with its progress dialog, end of search
//   GeneralTavoriDlgCommands.cpp  enabling, button/menu/key commands, update check
#include <wx/dialog.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MainListRules.h"
#include "ReleaseFetchThreads.h"
#include "WolStore.h"
#include "WorkerThread.h"

// One found-device report waiting for its row.
struct PendingIntakeItem {
    std::string name, ip, version, model, mac, cloudHost;
};
class CGeneralTavoriDlg;
class CWaitProgressDlg;
class Ravlo_NAS_Dll;
class UiBridge;
class wxListCtrl;
class wxListEvent;
class wxMenuBar;
class wxIdleEvent;
class wxImageList;
struct SERVER_NODE;

// Timer-event ids of the main dialog (wxEVT_TIMER command events reaching OnTimer).
enum MAIN_DIALOG_TIMER_IDS {
    ID_FIRMWARE_LIST_FAILED = 9995,
    ID_FIRMWARE_LIST_LOADED = 9996,
    ID_SEARCH_FINISHED = 9997,
    ID_SEARCH_CANCELLED = 9998,
    ID_SEARCH_TIMEOUT = 9999,
};

constexpr int ID_LIST_SERVER = 1001;
constexpr int ID_INTAKE_TIMER = 9990;  // next slice when no idle time comes (see OnIntakeIdle)
constexpr int SEARCH_PROGRESS_MS = 8000;

// The search thread: registers the dialog's callback and broadcasts, then ends.
class wxFunThread : public wxThread {
public:
    explicit wxFunThread(CGeneralTavoriDlg* dialog);
    ~wxFunThread() override = default;

    // Once asked to stop before it has begun, it asks the core for nothing.
    void RequestStop() { m_stop.store(true); }

protected:
    ExitCode Entry() override;

private:
    CGeneralTavoriDlg* m_pDialog;
    std::atomic<bool> m_stop{false};
};

class CGeneralTavoriDlg : public wxDialog {
public:
    CGeneralTavoriDlg(wxWindow* parent, wxMenuBar* menuBar, wxWindowID id = 102,
                      const wxString& title = wxS("Orvanta"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(360, 210),
                      long style = wxDEFAULT_DIALOG_STYLE);
    ~CGeneralTavoriDlg() override;

    Ravlo_NAS_Dll* GetCore() const { return m_pCore; }
    wxListCtrl* GetList() const { return m_pList; }
    // The store with every device seen so far (feeds still waiting are taken first).
    CWOLDeviceInfoArray& GetWolStore() {
        FlushWolFeeds();
        return m_wolStore;
    }
    void FlushWolFeeds();
    size_t PendingWolFeedCount() const { return m_wolFeeds.size(); }
    wxMenuBar* GetMenuBarRef() const { return m_pMenuBar; }
    UiBridge* GetUiBridge() const { return m_uiBridge.get(); }

    // ---- start and search ----
    virtual void OnInitDialog(wxInitDialogEvent& event);
    void StartFirmwareInfoCheck();
    void OpenCommunicationPort();
    void StartSearch();
    void ShowSearchProgress(int milliseconds);
    void CloseSearchProgress();
    void RunSearch();  // search thread
    void StopSearch();
    // Timer-id commands (MAIN_DIALOG_TIMER_IDS) by id; other ids do nothing.
    void OnTimer(wxCommandEvent& event);
    void PromptInitSetup();
    // Also while the answers that came before the search's end are still being listed.
    bool IsSearching() const { return m_pSearchProgress != nullptr || m_pendingSearchEnd != 0; }
    CWaitProgressDlg* GetSearchProgress() const { return m_pSearchProgress; }

    // ---- list ----
    void LayoutBanner(wxWindow* banner);
    // After the banner layout: list, Exit and the banner's buttons follow the dialog's size.
    void FollowSize();
    void InsertListColumns(float factor);
    float ColumnFactor() const;
    void ClearServerList();
    void AddServer(const wxString& name, const wxString& ip, const wxString& version,
                   const wxString& model, const wxString& mac, const wxString& cloudHost);
    // Answers are taken in slices so that thousands of them never hold the GUI thread up.
    size_t PendingIntakeCount() const { return m_intake.size(); }
    static int OnServerFound(SERVER_NODE* node, const char* ipText, const char* versionText,
                             const char* modelText, const char* macText, const char* cloudHostName,
                             void* userData, const char* empty);
    wxString GetCloudShortName(const wxString& cloudHost) const;
    wxString GetFirmwareStatusText(long row, const wxString& modelName, const wxString& version);
    void RecomputeFirmwareStatus();
    void OnListColClick(wxListEvent& event);
    void SortList(int column, bool ascending);
    void PaintRows();
    SERVER_ROW* GetRowRecord(long row) const;
    int GetRowCountMember() const { return m_nRowCount; }
    bool IsFirmwareListUsable() const { return m_bFirmwareListUsable; }

    // ---- enabling ----
    void OnListSelChanged(wxListEvent& event);
    void UpdateCommands(long row);
    void EnableControls(bool on);
    long GetSelectedRow() const;
    void DeselectAll();

    // ---- commands ----
    void OnBtnConnect(wxCommandEvent& event);
    void OnOpenViaBrowser(wxCommandEvent& event);
    void OnOpenAdminWeb(wxCommandEvent& event);
    void OnListDoubleClick(wxMouseEvent& event);
    void OnBtnShareFolder(wxCommandEvent& event);
    void OnOpenViaFtp(wxCommandEvent& event);
    void OnBtnConfig(wxCommandEvent& event);
    void OnBtnDetail(wxCommandEvent& event);
    void OnRestartDevice(wxCommandEvent& event);
    void OnShutdownDevice(wxCommandEvent& event);
    void OnUpdateFirmware(wxCommandEvent& event);
    void OnRunOrvanta(wxCommandEvent& event);
    void OnBtnRefresh(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWOLRemoveDevice(wxCommandEvent& event);
    void OnWOLRemoveOffline(wxCommandEvent& event);
    void OpenViaBrowser(int mode);
    bool RunQuickSetup(const wxString& macText);
    bool ReportResult(int result, const wxString& caption);

    // ---- software-update check ----
    void CheckSoftwareUpdate();
    void OnCheckUpdateDone(wxCommandEvent& event);
    void DeleteUpdateThread();
    bool IsUpdateCheckRunning() const { return bool(m_updateThread); }

    // Length of the search's progress dialog (8000 ms; tests shorten it).
    static void SetSearchDurationMs(int ms) { s_searchDurationMs = ms; }
    static int GetSearchDurationMs() { return s_searchDurationMs; }

    bool GetDontAskAgain() const { return m_bDontAskAgain; }
    void SetDontAskAgain(bool value) { m_bDontAskAgain = value; }

private:
    void CreateDiscoveryCore();
    void SetupStatusImages();
    void ConnectListHandlers();
    long FindRowByKey(const wxString& key) const;
    // Row text of a column, "" for a row out of range.
    wxString RowText(long row, int column) const;
    void EnableWindowById(const wxString& xrcName, bool on);
    void EnableMenuItem(const wxString& menuTitle, const wxString& xrcName, bool on);
    void EnableMenuItem(const wxString& menuTitle, int id, bool on);
    // The selected row's name, IP and MAC; false when no row is selected.
    bool SelectedDevice(long* row, wxString* name, wxString* ip, wxString* mac) const;
    // The selected device's commands brought up to date, then `command` on its MAC text:
    // `successText` (when given) for 1, else the result reported under the device's name.
    void RunSelectedDeviceCommand(int (Ravlo_NAS_Dll::*command)(const wxString&),
                                  const wxString& successText = wxString());
    // The end of a search (time-up or Cancel): the progress dialog goes at once; the rest
    // waits until the answers received before it are listed, a slice at a time.
    void BeginSearchEnd(int id);
    void FinishSearchEnd();
    void OnTimerEvent(wxEvent& event);
    // The callback's texts as they came (converted when their row is made).
    void QueueIntake(const char* name, const char* ip, const char* version, const char* model,
                     const char* mac, const char* cloudHost);
    void TakeIntake(const struct PendingIntakeItem& item);
    void ProcessIntakeSlice();
    void OnIntakeIdle(wxIdleEvent& event);
    void ScheduleIntake();
    void RebuildRowIndex();
    void OpenUrl(const wxString& url);

    wxMenuBar* m_pMenuBar = nullptr;
    bool m_bFirmwareListUsable = false;
    WorkerThread<CheckTavoriUpdateThread> m_updateThread;
    Ravlo_NAS_Dll* m_pCore = nullptr;
    std::unique_ptr<UiBridge> m_uiBridge;
    CWOLDeviceInfoArray m_wolStore;
    CWaitProgressDlg* m_pSearchProgress = nullptr;
    WorkerThread<wxFunThread> m_searchThread;
    wxListCtrl* m_pList = nullptr;
    wxWindow* m_pPlaceholder = nullptr;
    wxImageList* m_pStatusImages = nullptr;
    short m_nSortColumn = -1;
    bool m_bSortAscending = true;
    int m_nRowCount = 0;
    bool m_bDontAskAgain = false;
    bool m_bListHandlersConnected = false;
    // Row of each key: intake finds a device's row without walking the list.
    std::unordered_map<std::string, long> m_rowByKey;
    // What each device last gave the Wake-on-LAN store during this search: a device answering
    // again with the same texts changes nothing there, so the store is not walked again.
    std::unordered_map<std::string, std::string> m_wolFed;
    bool m_bDestroying = false;
    // Banner layout results the size-following layout starts from (height -1: not laid out).
    int m_bannerHeight = -1;
    int m_bannerWidth = 0;
    int m_columnsWidth = 0;
    struct BannerItem {
        wxWindow* window;
        int x;
    };
    std::vector<BannerItem> m_bannerItems;
    std::deque<struct PendingIntakeItem> m_intake;
    // Wake-on-LAN store updates, taken after the rows: the store looks entries up one by one,
    // so thousands of devices would otherwise slow every row down.
    struct WolFeed {
        wxString name, ip, version, internalModel, serverType;
        tavori::StringArray macs;
    };
    std::deque<WolFeed> m_wolFeeds;
    bool m_bIntakeScheduled = false;
    // Answers queued so far; the search's end waits until those taken reach the mark.
    uint64_t m_intakeQueued = 0;
    uint64_t m_searchEndMark = 0;
    // Every queued answer was taken or dropped except those still waiting.
    uint64_t IntakeTaken() const { return m_intakeQueued - m_intake.size(); }
    int m_pendingSearchEnd = 0;  // ID_SEARCH_TIMEOUT or ID_SEARCH_CANCELLED, 0: none
    bool m_bSearchEndPosted = false;
    wxTimer m_intakeTimer;
    static int s_searchDurationMs;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CGeneralTavoriDlg);
    wxDECLARE_EVENT_TABLE();

public:
    // For the toolkit's dynamic creation only: no parent, no menu bar.
    CGeneralTavoriDlg();
};
