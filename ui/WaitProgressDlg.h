#pragma once
// The small dialog with a progress gauge that stands on the screen while Tavori waits: modal
// while the core waits for a device's answer, modeless for the 8-second search. It times
// itself out (ending as OK) and can tell its parent by a timer event how it ended.
#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <cstdint>

class wxGauge;

// The parent a wait dialog given none takes when the application has no top window. The
// application installs it at start-up; this floor cannot know the application's windows.
using WaitDialogFallbackParent = wxWindow* (*)();
void SetWaitDialogFallbackParent(WaitDialogFallbackParent parent);

class CWaitProgressDlg : public wxDialog {
public:
    // timeoutMs 0: no time limit. notifyType 0: the parent is not told how the dialog ended;
    // any other value: the parent's handler gets a wxEVT_TIMER event with okId or cancelId.
    // The id, title, position, size and style are accepted for the callers' sake; the layout
    // comes from the resource "IDD_WAIT_PROGRESS".
    CWaitProgressDlg(wxWindow* parent, int timeoutMs, int notifyType, int okId, int cancelId,
                     wxWindowID id = 134, const wxString& title = wxS("Orvanta"),
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    // The gauge follows *progress (never times out); notifies with ids 0.
    CWaitProgressDlg(wxWindow* parent, int16_t* progress, const wxString& title = wxS("Orvanta"),
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~CWaitProgressDlg() override;

    virtual void OnInitDialog(wxInitDialogEvent& event);
    void OnTimer(wxTimerEvent& event);
    // The core calls these directly. The first end (time-up, OK, Cancel, close box or a
    // direct call) wins; every later call does nothing.
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnOK() {
        wxCommandEvent e;
        OnOK(e);
    }
    void OnCancel() {
        wxCommandEvent e;
        OnCancel(e);
    }

    // A dialog ended before it was shown does not show: it returns its code at once.
    int ShowModal() override;
    bool Show(bool show = true) override;

    int GetReturnCode() const { return m_nRetCode; }
    bool HasEnded() const { return m_ended; }
    wxGauge* GetGauge() const { return m_pGauge; }
    // Elapsed share of the time-out shown on the gauge, or -1 without a gauge.
    int GetGaugeValue() const;

private:
    void Init(wxWindow* parent, int timeoutMs, int notifyType, int okId, int cancelId,
              int16_t* progress);
    void End(int code, int notifyId);
    void SetGauge(int value);

    int m_nRetCode = 0;
    wxGauge* m_pGauge = nullptr;
    wxTimer* m_pTimer = nullptr;
    int m_nTimeout = 0;
    int m_nNotifyType = 0;
    int m_nOkId = 0;
    int m_nCancelId = 0;
    uint32_t m_startTime = 0;
    uint32_t m_endTime = 0;
    int16_t* m_pProgress = nullptr;
    wxWindow* m_pNotifyTarget = nullptr;
    wxStopWatch m_stopWatch;

    bool m_ended = false;          // ends once: the first of answer, time-up and Cancel
    bool m_runModal = false;       // the owner runs and destroys it; never Destroy() it here
    bool m_shownModeless = false;  // shown without a modal loop: it destroys itself on ending

    wxDECLARE_EVENT_TABLE();
};
