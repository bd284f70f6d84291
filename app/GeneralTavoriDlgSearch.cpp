// Main dialog: first show, the device search with its modeless progress dialog and its
// thread, the end of a search and the firmware-list notifications.
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "AskInitSetupDlg.h"
#include "FirmwareReleaseList.h"
#include "GeneralTavoriDlg.h"
#include "MessageBox.h"
#include "Ravlo_NAS_Dll.h"
#include "ReleaseFetchThreads.h"
#include "WaitProgressDlg.h"
#include "WarnNoServerDlg.h"

int CGeneralTavoriDlg::s_searchDurationMs = SEARCH_PROGRESS_MS;

wxFunThread::wxFunThread(CGeneralTavoriDlg* dialog)
    : wxThread(wxTHREAD_JOINABLE), m_pDialog(dialog) {}

wxThread::ExitCode wxFunThread::Entry() {
    if (m_pDialog && !m_stop.load()) m_pDialog->RunSearch();
    return 0;
}

void CGeneralTavoriDlg::OnInitDialog(wxInitDialogEvent& event) {
    wxWindow* banner = FindWindow(XRCID("IDC_LOGO"));
    StartFirmwareInfoCheck();
    LayoutBanner(banner);
    InsertListColumns(ColumnFactor());
    ConnectListHandlers();
    OpenCommunicationPort();
    StartSearch();
    event.Skip();  // the toolkit's own transfer of validator data
}

void CGeneralTavoriDlg::StartFirmwareInfoCheck() {
    if (CFirmwareReleaseList::GetInstance()->IsLoaded()) {
        // A list loaded earlier is as usable as a fresh one; it is not fetched again.
        m_bFirmwareListUsable = true;
        return;
    }
    if (m_pCore) StartFirmwareInfoThread(this, ID_FIRMWARE_LIST_LOADED, ID_FIRMWARE_LIST_FAILED);
    m_bFirmwareListUsable = true;
}

void CGeneralTavoriDlg::OpenCommunicationPort() {
    if (!m_pCore) return;
    // Opened here, on the GUI thread: the search thread then finds them open.
    m_pCore->OpenSockets();
    if (m_pCore->GetEndpointCount() == 0) {
        // Nothing is listed and no search runs yet: no command is offered while the box stands
        // (the search that follows turns the controls back on when it ends).
        EnableControls(false);
        ShowMessageBox(DeviceResultMessage(DEVICE_NO_ENDPOINT), wxS("Message"), wxOK);
    }
}

void CGeneralTavoriDlg::StartSearch() {
    ShowSearchProgress(s_searchDurationMs);
    if (m_searchThread) return;
    EnableControls(false);
    m_searchThread.Start(std::make_unique<wxFunThread>(this), 0);
}

void CGeneralTavoriDlg::ShowSearchProgress(int milliseconds) {
    if (m_pSearchProgress) CloseSearchProgress();
    m_pSearchProgress = new CWaitProgressDlg(this, milliseconds, wxEVT_TIMER, ID_SEARCH_TIMEOUT,
                                             ID_SEARCH_CANCELLED, 134, wxS("Orvanta"));
    m_pSearchProgress->Show();
    EnableControls(false);
}

void CGeneralTavoriDlg::CloseSearchProgress() {
    if (m_pSearchProgress) {
        m_pSearchProgress->Destroy();
        m_pSearchProgress = nullptr;
    }
    EnableControls(true);
}

void CGeneralTavoriDlg::RunSearch() {
    if (!m_pCore) return;
    m_pCore->SetCallback(&CGeneralTavoriDlg::OnServerFound, 0, this);
    m_pCore->Refresh();
}

void CGeneralTavoriDlg::StopSearch() {
    wxBusyCursor busy;
    if (!m_searchThread) return;
    m_searchThread.RequestStop();
    // Waits for a running thread and collects a finished one.
    m_searchThread.Reset();
}

void CGeneralTavoriDlg::BeginSearchEnd(int id) {
    if (m_pSearchProgress) m_pSearchProgress->Hide();
    // Forgotten before the controls come back on, so selections are no longer undone;
    // the dialog destroys itself once its notification has been handled.
    m_pSearchProgress = nullptr;
    m_pendingSearchEnd = id;
    m_searchEndMark = m_intakeQueued;
    m_bSearchEndPosted = false;
    // Every answer so far counts for the end of the search. Thousands of them taken here in
    // one go would hold the window up for most of a second.
    if (IntakeTaken() >= m_searchEndMark)
        FinishSearchEnd();
    else
        ScheduleIntake();
}

void CGeneralTavoriDlg::FinishSearchEnd() {
    const int id = m_pendingSearchEnd;
    m_bSearchEndPosted = false;
    if (!id || m_bDestroying) return;
    m_pendingSearchEnd = 0;
    EnableControls(true);
    StopSearch();
    if (id == ID_SEARCH_CANCELLED) {
        DeselectAll();
        return;
    }
    wxCommandEvent finished(wxEVT_TIMER, ID_SEARCH_FINISHED);
    finished.SetEventObject(this);
    OnTimer(finished);
}

void CGeneralTavoriDlg::DeselectAll() {
    if (!m_pList) return;
    for (long row = 0; row < m_pList->GetItemCount(); ++row)
        if (m_pList->GetItemState(row, wxLIST_STATE_SELECTED))
            m_pList->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}

void CGeneralTavoriDlg::OnTimerEvent(wxEvent& event) {
    // The ids arrive both as command events of the timer type (the firmware-list thread) and
    // as timer events (the progress dialog); either way only the id counts.
    if (event.GetId() == ID_INTAKE_TIMER && !dynamic_cast<wxCommandEvent*>(&event)) {
        ProcessIntakeSlice();
        return;
    }
    if (auto* command = dynamic_cast<wxCommandEvent*>(&event)) {
        OnTimer(*command);
        return;
    }
    wxCommandEvent command(wxEVT_TIMER, event.GetId());
    command.SetEventObject(event.GetEventObject());
    OnTimer(command);
}

void CGeneralTavoriDlg::OnTimer(wxCommandEvent& event) {
    switch (event.GetId()) {
        case ID_FIRMWARE_LIST_FAILED:
            m_bFirmwareListUsable = false;
            RecomputeFirmwareStatus();
            break;
        case ID_FIRMWARE_LIST_LOADED:
            RecomputeFirmwareStatus();
            break;
        case ID_SEARCH_FINISHED:
            if (m_pList && m_pList->GetItemCount() > 0) {
                DeselectAll();
            } else {
                CWarnNoServerDlg warn(nullptr, 100, wxS("Orvanta"));
                warn.ShowModal();
            }
            if (!m_bDontAskAgain) {
                EnableControls(false);
                PromptInitSetup();
                EnableControls(true);
            }
            break;
        case ID_SEARCH_CANCELLED:
        case ID_SEARCH_TIMEOUT:
            BeginSearchEnd(event.GetId());
            break;
        default:
            break;
    }
}

void CGeneralTavoriDlg::PromptInitSetup() {
    if (!m_pList || !m_pCore) return;
    for (long row = m_pList->GetItemCount() - 1; row >= 0 && !m_bDontAskAgain; --row) {
        const wxString mac = RowText(row, COL_MAC);
        uint8_t initialized = 1;
        if (m_pCore->GetInitializedFlag(mac, &initialized) != 1 || initialized != 0) continue;
        CAskInitSetupDlg ask(this, 168, wxS("Orvanta"));
        ask.SetDeviceName(RowText(row, COL_NAME));
        ask.SetDeviceIp(RowText(row, COL_IP));
        const int answer = ask.ShowModal();
        m_bDontAskAgain = ask.GetDontAskAgain();
        if (answer == wxID_OK) {
            m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            UpdateCommands(row);
            RunQuickSetup(mac);
        }
        // The rows may have changed while the modal dialogs ran.
        if (row > m_pList->GetItemCount()) row = m_pList->GetItemCount();
    }
}
