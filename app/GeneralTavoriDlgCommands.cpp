// Main dialog: command enabling from the action mask, the button, menu and key commands on
// the selected device, the Wake-on-LAN removal events and the software-update check.
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "AskInitSetupDlg.h"
#include "CommandFlags.h"
#include "GeneralTavoriDlg.h"
#include "HelpersIpAddress.h"
#include "MessageBox.h"
#include "Ravlo_NAS_Dll.h"
#include "ReleaseFetchThreads.h"
#include "SoftwareReleaseList.h"
#include "UpdateTavoriDlg.h"
#include "WaitProgressDlg.h"
#include "WelcomeInitDlg.h"

namespace {

// Serialises the start of an update check.
wxMutex& UpdateCheckMutex() {
    // The mutex is built on the first call, so it does not depend on the order in which static
    // objects of other files are set up.
    static wxMutex mutex;
    return mutex;
}

struct MaskTarget {
    uint32_t bit;
    const char* button;       // null: no button
    const char* menus[2][2];  // {menu title, item}
};

// Which buttons and menu items each bit of the action mask enables.
const MaskTarget kMaskTargets[] = {
    {COMMAND_CONFIGURE,
     "IDC_BTN_CONFIG",
     {{"Settings", "IDM_CONFIGURE_SETTINGS"}, {nullptr, nullptr}}},
    {COMMAND_DETAILS, "IDC_BTN_DETAIL", {{"Servers", "IDM_DEVICE_DETAILS"}, {nullptr, nullptr}}},
    {COMMAND_QUICK_SETUP, nullptr, {{"Settings", "IDM_RUN_ORVANTA"}, {nullptr, nullptr}}},
    {COMMAND_WEB_PAGE,
     "IDC_BTN_CONNECT",
     {{"Settings", "IDM_OPEN_ADMIN_WEB"}, {"Connect", "IDM_OPEN_VIA_BROWSER"}}},
    {COMMAND_RESTART, nullptr, {{"Tools", "IDM_RESTART_DEVICE"}, {nullptr, nullptr}}},
    {COMMAND_SHUTDOWN, nullptr, {{"Tools", "IDM_SHUTDOWN_DEVICE"}, {nullptr, nullptr}}},
    {COMMAND_SHARES,
     "IDC_BTN_SHAREFOLDER",
     {{"Tools", "IDM_MAP_NETWORK_DRIVE"}, {"Connect", "IDM_OPEN_VIA_FTP"}}},
    {COMMAND_FIRMWARE, nullptr, {{"Tools", "IDM_UPDATE_FIRMWARE"}, {nullptr, nullptr}}},
    {COMMAND_FILE_MANAGER, nullptr, {{"Connect", "IDM_OPEN_VIA_EXPLORER"}, {nullptr, nullptr}}},
};

// Baseline for a selected row whose flags the core cannot give. Flags that do arrive replace it
// entirely and are not merged with it.
constexpr uint32_t kAlwaysMask = COMMAND_DETAILS | COMMAND_UNUSED | COMMAND_WEB_PAGE;  // 0x16

}  // namespace

// ---- enabling ----

long CGeneralTavoriDlg::GetSelectedRow() const {
    // The start value -1 makes the search begin at the first row. The result is -1 both without a
    // list and without a selection, so callers need a single test.
    if (!m_pList) return -1;
    return m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CGeneralTavoriDlg::EnableWindowById(const wxString& xrcName, bool on) {
    // A name that matches no window is ignored.
    if (wxWindow* w = FindWindow(XRCID(xrcName))) w->Enable(on);
}

// The menu titles as the resource writes them (with their mnemonics): the catalog translates
// those texts, so the translated title is looked up through them.
static wxString ResourceMenuTitle(const wxString& title) {
    static const char* const titles[] = {"&Servers", "S&ettings", "&Tools", "&Connect", "&Help"};
    // GetLabelText drops the mnemonic mark, so "Settings" matches "S&ettings" and that second form
    // is returned as the catalog key. A title outside the table comes back unchanged.
    for (const char* t : titles)
        if (wxMenuItem::GetLabelText(t) == title) return t;
    return title;
}

void CGeneralTavoriDlg::EnableMenuItem(const wxString& menuTitle, int id, bool on) {
    if (!m_pMenuBar) return;
    int index = m_pMenuBar->FindMenu(wxGetTranslation(ResourceMenuTitle(menuTitle)));
    // Second try for a catalog that holds the title without its mnemonic. If that fails too, the
    // call changes nothing.
    if (index == wxNOT_FOUND) index = m_pMenuBar->FindMenu(wxGetTranslation(menuTitle));
    if (index == wxNOT_FOUND) return;
    wxMenu* menu = m_pMenuBar->GetMenu(index);
    // wxMenu::Enable asserts on an id the menu does not hold, hence the lookup first.
    if (menu && menu->FindItem(id)) menu->Enable(id, on);
}

void CGeneralTavoriDlg::EnableMenuItem(const wxString& menuTitle, const wxString& xrcName,
                                       bool on) {
    EnableMenuItem(menuTitle, XRCID(xrcName), on);
}

void CGeneralTavoriDlg::OnListSelChanged(wxListEvent& event) {
    // Return code 0 counts as a search still running. The row just picked is deselected again,
    // which keeps it out of reach of SelectedDevice.
    if (m_pSearchProgress && m_pSearchProgress->GetReturnCode() == 0) {
        // No device command during a search.
        if (m_pList && event.GetIndex() >= 0)
            m_pList->SetItemState(event.GetIndex(), 0, wxLIST_STATE_SELECTED);
        return;
    }
    // A disabled Cancel button shows that EnableControls(false) is in force. Without this test,
    // picking a row would switch device commands back on through UpdateCommands.
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    if (cancel && !cancel->IsEnabled()) return;
    UpdateCommands(GetSelectedRow());
}

// Builds one mask for the row and applies it to the whole table. A negative row leaves the mask at
// 0, which turns every command in the table off.
void CGeneralTavoriDlg::UpdateCommands(long row) {
    const long current = GetSelectedRow();
    uint32_t mask = 0;
    if (row >= 0) {
        mask = kAlwaysMask;
        uint32_t flags = 0;
        // Only a return of 1 makes the flags count. Flags of 0 are then a real answer and disable
        // everything in the table.
        if (m_pCore && m_pCore->GetCommandFlags(RowText(row, COL_MAC), &flags) == 1) mask = flags;
        // Callers may pass a row that is not selected, as EnableControls does with row 0. It
        // becomes selected here, so that the commands shown and the device they act on agree.
        if (row != current && m_pList && row < m_pList->GetItemCount())
            m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Both on and off are written, so nothing stays from the previous row. With the baseline mask,
    // the Detail and Connect buttons and the items IDM_DEVICE_DETAILS, IDM_OPEN_ADMIN_WEB and
    // IDM_OPEN_VIA_BROWSER are on and the rest is off; COMMAND_UNUSED has no table row and changes
    // nothing.
    for (const MaskTarget& target : kMaskTargets) {
        const bool on = (mask & target.bit) != 0;
        if (target.button) EnableWindowById(target.button, on);
        for (const auto& item : target.menus)
            if (item[0]) EnableMenuItem(item[0], item[1], on);
    }
}

void CGeneralTavoriDlg::EnableControls(bool on) {
    if (m_bDestroying) return;
    for (const char* name : {"IDC_BTN_REFRESH", "IDC_BTN_DETAIL", "IDC_BTN_SHAREFOLDER",
                             "IDC_BTN_CONFIG", "IDC_BTN_CONNECT"})
        EnableWindowById(name, on);
    if (wxWindow* cancel = FindWindow(wxID_CANCEL)) cancel->Enable(on);
    if (m_pMenuBar) {
        if (!on) {
            EnableMenuItem("Servers", "IDM_DEVICE_DETAILS", false);
            for (const char* item :
                 {"IDM_OPEN_VIA_BROWSER", "IDM_OPEN_VIA_EXPLORER", "IDM_OPEN_VIA_FTP"})
                EnableMenuItem("Connect", item, false);
            for (const char* item :
                 {"IDM_CONFIGURE_SETTINGS", "IDM_RUN_ORVANTA", "IDM_OPEN_ADMIN_WEB"})
                EnableMenuItem("Settings", item, false);
            for (const char* item : {"IDM_MAP_NETWORK_DRIVE", "IDM_RESTART_DEVICE",
                                     "IDM_SHUTDOWN_DEVICE", "IDM_UPDATE_FIRMWARE"})
                EnableMenuItem("Tools", item, false);
        }
        EnableMenuItem("Servers", "IDM_REFRESH", on);
        EnableMenuItem("Servers", wxID_EXIT, on);
        EnableMenuItem("Help", "IDM_OPEN_SUPPORT_WEB_SITE", on);
        EnableMenuItem("Help", wxID_ABOUT, on);
    }
    if (!on) return;
    if (m_pList && m_pList->GetItemCount() > 0) {
        const long selected = GetSelectedRow();
        UpdateCommands(selected >= 0 ? selected : 0);
    } else {
        for (const char* name :
             {"IDC_BTN_DETAIL", "IDC_BTN_SHAREFOLDER", "IDC_BTN_CONFIG", "IDC_BTN_CONNECT"})
            EnableWindowById(name, false);
    }
}

// ---- commands ----

bool CGeneralTavoriDlg::SelectedDevice(long* row, wxString* name, wxString* ip,
                                       wxString* mac) const {
    const long selected = GetSelectedRow();
    if (selected < 0) return false;
    if (row) *row = selected;
    if (name) *name = RowText(selected, COL_NAME);
    if (ip) *ip = RowText(selected, COL_IP);
    if (mac) *mac = RowText(selected, COL_MAC);
    return true;
}

bool CGeneralTavoriDlg::ReportResult(int result, const wxString& caption) {
    const wxString text = DeviceResultMessage(result);
    if (text.empty()) return false;
    ShowMessageBox(text, caption, wxOK);
    return true;
}

void CGeneralTavoriDlg::OpenViaBrowser(int mode) {
    long row = -1;
    wxString name, ip, mac;
    if (!m_pCore || !SelectedDevice(&row, &name, &ip, &mac)) return;
    uint8_t initialized = 1;
    if (m_pCore->GetInitializedFlag(mac, &initialized) == 1 && initialized == 0 &&
        !m_bDontAskAgain) {
        CAskInitSetupDlg ask(nullptr, 168, wxS("Orvanta"));
        ask.SetDeviceName(name);
        ask.SetDeviceIp(ip);
        const int answer = ask.ShowModal();
        m_bDontAskAgain = ask.GetDontAskAgain();
        if (answer == wxID_OK) {
            CWelcomeInitDlg welcome;
            if (welcome.ShowModal() == wxID_OK) {
                UpdateCommands(row);
                m_pCore->RunQuickSetup(mac);
            }
        }
        return;
    }
    if (m_pCore->OpenAdminPage(mac, mode) == 1) return;
    if (m_pCore->OpenWebPage(mac) == 1) return;
    // The IP column comes from the answer's sender address; anything else is not a host.
    if (IsValidIPAddress(ip)) OpenUrl(wxS("http://") + ip);
}

void CGeneralTavoriDlg::OnBtnConnect(wxCommandEvent&) { OpenViaBrowser(0); }
void CGeneralTavoriDlg::OnOpenViaBrowser(wxCommandEvent&) { OpenViaBrowser(0); }
void CGeneralTavoriDlg::OnOpenAdminWeb(wxCommandEvent&) { OpenViaBrowser(1); }

void CGeneralTavoriDlg::OnListDoubleClick(wxMouseEvent& event) {
    // Lets the list do its own handling of the double click as well.
    event.Skip();
    if (!m_pList) return;
    int flags = 0;
    const long item = m_pList->HitTest(event.GetPosition(), flags);
    // The hit test only filters out clicks on empty space. OpenViaBrowser works on the selected
    // row, not on this item.
    if (item >= 0 && (flags & wxLIST_HITTEST_ONITEM)) OpenViaBrowser(0);
}

void CGeneralTavoriDlg::OnBtnShareFolder(wxCommandEvent&) {
    long row = -1;
    wxString ip;
    if (!SelectedDevice(&row, nullptr, &ip, nullptr)) return;
    UpdateCommands(row);
    if (IsValidIPAddress(ip)) OpenUrl(wxS("smb://") + ip);
}

void CGeneralTavoriDlg::OnOpenViaFtp(wxCommandEvent&) {
    long row = -1;
    wxString mac;
    if (!m_pCore || !SelectedDevice(&row, nullptr, nullptr, &mac)) return;
    UpdateCommands(row);
    m_pCore->OpenFtp(mac);
}

void CGeneralTavoriDlg::RunSelectedDeviceCommand(int (Ravlo_NAS_Dll::*command)(const wxString&),
                                                 const wxString& successText) {
    long row = -1;
    wxString name, mac;
    if (!m_pCore || !SelectedDevice(&row, &name, nullptr, &mac)) return;
    UpdateCommands(row);
    const int result = (m_pCore->*command)(mac);
    if (result == DEVICE_SUCCESS && !successText.empty())
        ShowMessageBox(successText, name, wxOK);
    else
        ReportResult(result, name);
}

void CGeneralTavoriDlg::OnBtnConfig(wxCommandEvent&) {
    RunSelectedDeviceCommand(&Ravlo_NAS_Dll::ConfigureServer);
}

void CGeneralTavoriDlg::OnBtnDetail(wxCommandEvent&) {
    RunSelectedDeviceCommand(&Ravlo_NAS_Dll::ShowServerDetail);
}

void CGeneralTavoriDlg::OnRestartDevice(wxCommandEvent&) {
    RunSelectedDeviceCommand(&Ravlo_NAS_Dll::RestartServer,
                             _("The system is rebooting, please wait for a while."));
}

void CGeneralTavoriDlg::OnShutdownDevice(wxCommandEvent&) {
    RunSelectedDeviceCommand(&Ravlo_NAS_Dll::ShutdownServer,
                             _("The system is shutting down, please wait for a while."));
}

void CGeneralTavoriDlg::OnUpdateFirmware(wxCommandEvent&) {
    RunSelectedDeviceCommand(&Ravlo_NAS_Dll::UpdateFirmware);
}

void CGeneralTavoriDlg::OnRunOrvanta(wxCommandEvent&) {
    wxString mac;
    if (!SelectedDevice(nullptr, nullptr, nullptr, &mac)) return;
    RunQuickSetup(mac);
}

bool CGeneralTavoriDlg::RunQuickSetup(const wxString& macText) {
    if (!m_pList || !m_pCore) return false;
    long row = -1;
    for (long i = 0; i < m_pList->GetItemCount() && row < 0; ++i)
        if (RowText(i, COL_MAC) == macText) row = i;
    if (row < 0) return false;
    const wxString name = RowText(row, COL_NAME);
    uint8_t initialized = 0;
    if (m_pCore->GetInitializedFlag(macText, &initialized) == 1) {
        if (initialized) {
            if (ShowMessageBox(
                    _("The server has been configured already. Do you want to set it up again?"),
                    name, wxYES_NO) != wxYES)
                return false;
        } else {
            CWelcomeInitDlg welcome;
            if (welcome.ShowModal() != wxID_OK) return false;
        }
    }
    const int result = m_pCore->RunQuickSetup(macText);
    ReportResult(result, name);
    return result == DEVICE_SUCCESS;
}

void CGeneralTavoriDlg::OnBtnRefresh(wxCommandEvent&) {
    if (m_searchThread || m_pSearchProgress || m_pendingSearchEnd) return;  // one search at a time
    StartFirmwareInfoCheck();
    ClearServerList();
    OpenCommunicationPort();
    FlushWolFeeds();
    m_wolStore.ResetOnline();
    m_wolFed.clear();  // every device is fed again, now as seen by this search
    StartSearch();
}

void CGeneralTavoriDlg::OnCancel(wxCommandEvent&) {
    if (m_bDestroying) return;
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        // The parent gets a queued copy of the event, so it handles the exit after this handler
        // has returned.
        parent->GetEventHandler()->AddPendingEvent(exit);
    }
    Destroy();
}

void CGeneralTavoriDlg::OnCloseWindow(wxCloseEvent& event) {
    // The close box is the Cancel command.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(cancel);
    (void)event;
}

void CGeneralTavoriDlg::OnKeyDown(wxKeyEvent& event) {
    // Ctrl on this platform (the platform's command modifier).
    if (!event.CmdDown() || event.GetKeyCode() > 254 || event.GetKeyCode() <= 0) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    // Each button answers the key its shortcut label shows, in every language (a letter of
    // the translated caption would make the label a lie). Exit has no label of its own: it
    // is reached through the menu's accelerator.
    static const char* const buttons[][2] = {{"IDC_BTN_CONNECT", "IDC_BTN_CONNECT_TEXT"},
                                             {"IDC_BTN_CONFIG", "IDC_BTN_CONFIG_TEXT"},
                                             {"IDC_BTN_DETAIL", "IDC_BTN_DETAIL_TEXT"},
                                             {"IDC_BTN_REFRESH", "IDC_BTN_REFRESH_TEXT"}};
    for (const auto& pair : buttons) {
        wxWindow* w = FindWindow(XRCID(pair[0]));
        wxWindow* label = FindWindow(XRCID(pair[1]));
        // A disabled button must not answer its shortcut either, or the key would get round the
        // action mask.
        if (!w || !label || !w->IsEnabled()) continue;
        // wxWidgets reports letter keys by their upper-case code, 82 for R, so ShortcutKey has to
        // yield that form for a match.
        if (static_cast<int>(ShortcutKey(label->GetLabel())) == key) {
            wxCommandEvent click(wxEVT_BUTTON, w->GetId());
            click.SetEventObject(w);
            // Queued rather than called, so the command and its dialogs run after the key handler
            // has finished.
            GetEventHandler()->AddPendingEvent(click);
        }
    }
}

void CGeneralTavoriDlg::OnWOLRemoveDevice(wxCommandEvent& event) {
    // A feed still in the queue would put a removed device back into the store, so the queue is
    // emptied first.
    FlushWolFeeds();
    if (auto* macs = static_cast<tavori::StringArray*>(event.GetClientData()))
        m_wolStore.Remove(*macs, true);
}

void CGeneralTavoriDlg::OnWOLRemoveOffline(wxCommandEvent&) {
    // Queued answers are stored first, so that a device that has just answered is not judged by
    // its old state.
    FlushWolFeeds();
    m_wolStore.RemoveOffline(true);
}

// ---- software-update check ----

void CGeneralTavoriDlg::CheckSoftwareUpdate() {
    // One check at a time: a second request while one runs is refused.
    if (m_updateThread) return;
    CSoftwareReleaseList::GetInstance()->Clear();
    wxMutexLocker lock(UpdateCheckMutex());
    m_updateThread.Start(std::make_unique<CheckTavoriUpdateThread>(this), 50);
}

void CGeneralTavoriDlg::OnCheckUpdateDone(wxCommandEvent& event) {
    if (!m_updateThread) return;
    // The thread has posted its last word: collect it before any dialog runs.
    DeleteUpdateThread();
    CSoftwareReleaseList* list = CSoftwareReleaseList::GetInstance();
    if (event.GetId() != ID_UPDATE_CHECK_OK || !list->IsLoaded()) {
        // A failed check must not read as "no update".
        ShowMessageBox(_("Failed to get response from the update server."), wxS("Message"), wxOK);
        return;
    }
    const SoftwareReleaseEntry* entry = list->GetAt(0);
    if (entry && list->IsNewerVersion()) {
        CUpdateTavoriDlg dialog(this, true, wxS("Orvanta"), wxDEFAULT_DIALOG_STYLE);
        dialog.SetReleaseInfo(entry);
        dialog.ShowModal();
    } else {
        CUpdateTavoriDlg dialog(this, false, wxS("Orvanta"), wxDEFAULT_DIALOG_STYLE);
        dialog.ShowModal();
    }
}

void CGeneralTavoriDlg::DeleteUpdateThread() { m_updateThread.Reset(); }
