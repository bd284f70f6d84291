#include "WaitProgressDlg.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/xrc/xmlres.h>
#include <algorithm>

#include "ControlLookup.h"
#include "XrcMissing.h"

namespace {
constexpr int kTimerId = 1;
constexpr int kTickMs = 200;
WaitDialogFallbackParent g_fallbackParent = nullptr;
}  // namespace

void SetWaitDialogFallbackParent(WaitDialogFallbackParent parent) { g_fallbackParent = parent; }

wxBEGIN_EVENT_TABLE(CWaitProgressDlg, wxDialog)
    EVT_INIT_DIALOG(CWaitProgressDlg::OnInitDialog)
    EVT_TIMER(wxID_ANY, CWaitProgressDlg::OnTimer)
    EVT_BUTTON(wxID_OK, CWaitProgressDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CWaitProgressDlg::OnCancel)
wxEND_EVENT_TABLE()

CWaitProgressDlg::CWaitProgressDlg(wxWindow* parent, int timeoutMs, int notifyType, int okId,
                                   int cancelId, wxWindowID, const wxString&, const wxPoint&,
                                   const wxSize&, long) {
    Init(parent, timeoutMs, notifyType, okId, cancelId, nullptr);
}

CWaitProgressDlg::CWaitProgressDlg(wxWindow* parent, int16_t* progress, const wxString&,
                                   const wxPoint&, const wxSize&, long) {
    Init(parent, 0, wxEVT_NULL, 0, 0, progress);
}

void CWaitProgressDlg::Init(wxWindow* parent, int timeoutMs, int notifyType, int okId, int cancelId,
                            int16_t* progress) {
    m_stopWatch.Start(0);
    // With no parent, the application's top window, else the one the application installed.
    if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
    if (!parent && g_fallbackParent) parent = g_fallbackParent();
    m_pNotifyTarget = parent;
    LoadXrcDialog(this, parent, wxS("IDD_WAIT_PROGRESS"));
    SetTitle(wxEmptyString);
    m_nTimeout = std::max(timeoutMs, 0);
    m_nNotifyType = notifyType;
    m_nOkId = okId;
    m_nCancelId = cancelId;
    m_startTime = 0;
    m_endTime = 0;
    m_nRetCode = 0;
    m_pTimer = nullptr;
    m_pProgress = progress;
    m_pGauge = FindControl<wxGauge>(this, "IDC_PROGRESS");
}

CWaitProgressDlg::~CWaitProgressDlg() { delete m_pTimer; }

void CWaitProgressDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    CentreOnParent(wxBOTH);
    if (m_ended) return;  // ended before it was shown: no timer to start
    if (m_nTimeout != 0) {
        // The time limit counts from here, not from construction: shown after 150 ms with a limit
        // of 8000, the dialog has its end time at 8150. An m_endTime of 0 means no limit.
        m_startTime = static_cast<uint32_t>(m_stopWatch.Time());
        m_endTime = m_startTime + static_cast<uint32_t>(m_nTimeout);
    }
    delete m_pTimer;
    m_pTimer = new wxTimer(this, kTimerId);
    m_pTimer->Start(kTickMs, wxTIMER_CONTINUOUS);
}

void CWaitProgressDlg::OnTimer(wxTimerEvent&) {
    if (m_ended) return;
    if (m_endTime == 0) {
        // Read on every tick, so the caller's counter must stay alive until the dialog has ended.
        if (m_pProgress) SetGauge(*m_pProgress);
        return;
    }
    const uint32_t now = static_cast<uint32_t>(m_stopWatch.Time());
    if (now > m_endTime) {
        SetGauge(100);
        OnOK();
        return;
    }
    // The check above keeps this unsigned difference from wrapping. With an end time of 8150 and a
    // limit of 8000, at 2150 the share left is 0.75 and the gauge shows 25.
    const float left = static_cast<float>(m_endTime - now) / static_cast<float>(m_nTimeout);
    SetGauge(100 - static_cast<int>(left * 100.0f));
}

void CWaitProgressDlg::OnOK(wxCommandEvent&) { End(wxID_OK, m_nOkId); }

void CWaitProgressDlg::OnCancel(wxCommandEvent&) { End(wxID_CANCEL, m_nCancelId); }

void CWaitProgressDlg::End(int code, int notifyId) {
    if (m_ended) return;
    // Set before the notification, because the parent's handler may end the dialog again; that
    // nested call then returns at once.
    m_ended = true;
    m_nRetCode = code;
    if (m_pTimer) m_pTimer->Stop();
    if (m_nNotifyType != 0 && m_pNotifyTarget) {
        // A real timer event, so that an EVT_TIMER handler of the parent receives the type it
        // is declared for. Processed at once: the parent's handler runs while we still stand.
        wxTimer source(this, notifyId);
        wxTimerEvent notify(source);
        m_pNotifyTarget->GetEventHandler()->ProcessEvent(notify);
    }
    if (IsModal()) {
        EndModal(code);
    } else if (m_shownModeless && !m_runModal) {
        Destroy();  // also when its owner hid it meanwhile
    }
    // Otherwise its owner runs (or ran, or will run) it modally and destroys it itself.
}

bool CWaitProgressDlg::Show(bool show) {
    if (show && !m_runModal && !m_ended) m_shownModeless = true;
    return wxDialog::Show(show);
}

int CWaitProgressDlg::ShowModal() {
    // Set before the base call, which may itself go through Show: the dialog must not count as
    // modeless, or End could destroy it under its owner.
    m_runModal = true;
    if (m_ended) return m_nRetCode;
    return wxDialog::ShowModal();
}

void CWaitProgressDlg::SetGauge(int value) {
    if (!m_pGauge) return;
    // Clipped but not scaled, so a percentage fills the gauge correctly only when its range is
    // 100.
    m_pGauge->SetValue(std::clamp(value, 0, m_pGauge->GetRange()));
}

int CWaitProgressDlg::GetGaugeValue() const { return m_pGauge ? m_pGauge->GetValue() : -1; }
