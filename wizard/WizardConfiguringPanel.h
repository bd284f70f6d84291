#pragma once
// The configuring page (page id 5017): applies the wizard's record to the device. When shown
// it starts a worker thread that runs the nine configuring steps; a 500 ms GUI timer turns
// what the worker publishes into the rows and gauges, shows its questions (or the core's login
// dialog after a refused login) and, at the end, writes the run's result into the record and
// enables Next. The worker never touches a window.
//
// How the wizard adds the page (before RunWizard, like every page):
//   auto* page = new CWizardConfiguring(wizard);
//   page->GetPanel()->SetDeviceKey(mac);       // the core's device key
//   page->GetPanel()->SetSettings(&record);    // read by the steps, result written back
//   // chain it after the confirmation page and before the finish page
// and posts TAVORI_EVT_PAGE_SHOWN / TAVORI_EVT_PAGE_LEAVING and the init-dialog event to the
// page as for every page. While the run goes on Next and Back stay disabled; Cancel asks the
// quit question (Yes stops the worker and lets the cancellation go on). The record's
// configuringResult is 0 after a finished run and -1 after a stopped one.
#include <cstdint>
#include <memory>

#include <wx/thread.h>
#include <wx/timer.h>

#include "ConfigSteps.h"
#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"
#include "WorkerThread.h"

class wxAnimationCtrl;
class CWizardConfiguringPanel;

class wxConfiguringThread : public wxThread {
public:
    explicit wxConfiguringThread(CWizardConfiguringPanel* panel)
        : wxThread(wxTHREAD_JOINABLE), m_pPanel(panel) {}

    // Raises the run's stop flag; the steps see it before each command and in their waits.
    void RequestStop();

protected:
    ExitCode Entry() override;

private:
    CWizardConfiguringPanel* m_pPanel;
};

class CWizardConfiguringPanel : public CSettingsPanel {
public:
    static constexpr int kTimerId = 100;
    static constexpr int kTickMs = 500;

    explicit CWizardConfiguringPanel(wxWindow* parent);
    ~CWizardConfiguringPanel() override;

    // The device the steps talk to; null (the default) is the panels' core. Not owned; set
    // before the page is shown (test harnesses put a scripted device here).
    void SetConfigDevice(ConfigDevice* device) { m_pDevice = device; }
    // Replaces the clock, host name, edition and image check of the steps (tests).
    void SetStepServices(const std::function<void(ConfigContext&)>& adjust) { m_adjust = adjust; }

    void OnInitDialog() override;
    void OnPageShown(wxCommandEvent& event) override;
    void OnPageLeaving(wxCommandEvent& event) override;
    void OnWizardCancel(wxWizardEvent& event) override;
    bool StoreSettings() override { return true; }

    // The rows for step s (0..8, or above 8 at the end) and the step gauge at percent p.
    void UpdateRows(int step, int percent);

    ConfigRunState& GetRunState() { return *m_run; }
    uint32_t GetProtocolLevel() const { return m_protocolLevel; }
    bool IsWorkerRunning() const { return m_worker && m_worker->IsRunning(); }
    // The longest a tick came later than asked during this panel's life (ms): how long the GUI
    // thread was held from its posted events.
    int64_t GetLongestTickDelayMs() const { return m_longestTickDelayMs; }

private:
    friend class wxConfiguringThread;
    void RunWorker();
    void OnTimer(wxTimerEvent& event);
    void StartTimer(int ms);
    void AnswerPendingQuestion();
    // Stops and deletes the worker; a pending question is answered with `answer` first.
    void StopWorker(int answer);
    void EnableButton(int id, bool enable);

    std::unique_ptr<ConfigRunState> m_run;
    std::unique_ptr<ConfigDevice> m_pCoreDevice;
    ConfigDevice* m_pDevice = nullptr;
    std::function<void(ConfigContext&)> m_adjust;
    ConfigContext m_context;
    uint32_t m_protocolLevel = 0;
    WorkerThread<wxConfiguringThread> m_worker;
    wxAnimationCtrl* m_pAnimation = nullptr;
    wxTimer* m_pTimer = nullptr;
    bool m_bQuitQuestionOpen = false;
    int64_t m_tickDueMs = 0;
    int64_t m_longestTickDelayMs = 0;
};

using CWizardConfiguring = CWizardSettingsPage<CWizardConfiguringPanel, 5017>;
