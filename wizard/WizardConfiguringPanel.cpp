#include "WizardConfiguringPanel.h"

#include <algorithm>

#include <wx/animate.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "HelpersFolders.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ServerNode.h"
#include "WizardSettings.h"

namespace {
constexpr int kRows = 9;      // rows in the resource; row 9 is never used
constexpr int kStepRows = 8;  // row n belongs to step n
constexpr int kEndTickMs = 2000;
constexpr int kAnimationId = 5017;

wxWindow* Row(wxWindow* panel, const char* prefix, int n) {
    return panel->FindWindow(XRCID((wxString(prefix) << n).c_str()));
}
}  // namespace

wxThread::ExitCode wxConfiguringThread::Entry() {
    m_pPanel->RunWorker();
    return 0;
}

void wxConfiguringThread::RequestStop() { m_pPanel->GetRunState().RequestStop(); }

CWizardConfiguringPanel::CWizardConfiguringPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_CONFIGURING"), wxString()),
      m_run(std::make_unique<ConfigRunState>()) {
    m_strTabTitle.clear();  // the page has no tab title
    Bind(wxEVT_TIMER, &CWizardConfiguringPanel::OnTimer, this, kTimerId);
}

CWizardConfiguringPanel::~CWizardConfiguringPanel() {
    StopWorker(CONFIG_ANSWER_CANCEL);
    if (m_pTimer) m_pTimer->Stop();
    delete m_pTimer;
    m_pTimer = nullptr;
}

void CWizardConfiguringPanel::RunWorker() { RunSteps(m_context); }

void CWizardConfiguringPanel::OnInitDialog() {
    if (Ravlo_NAS_Dll* core = PanelCore()) {
        SERVER_NODE node;
        if (core->GetServerByMac(m_strDeviceKey, &node) >= 0) m_protocolLevel = node.protocolLevel;
    }
    for (int n = 1; n <= kRows; ++n) {
        if (wxWindow* text = Row(this, "IDC_STATIC", n)) text->Hide();
        if (wxWindow* icon = Row(this, "IDI_ICON_CHECK", n)) icon->Hide();
    }
    for (const char* name : {"IDC_PROGRESS_CONFIGURE", "IDC_PROGRESS_TOTAL"})
        if (auto* gauge = FindControl<wxGauge>(this, name)) gauge->SetValue(0);
}

void CWizardConfiguringPanel::OnPageShown(wxCommandEvent&) {
    if (!m_pAnimation) {
        wxWindow* first = Row(this, "IDC_ANIMATE", 1);
        m_pAnimation = new wxAnimationCtrl(
            this, kAnimationId, wxNullAnimation,
            first ? ScreenToClient(first->GetScreenPosition()) : wxDefaultPosition,
            first ? first->GetSize() : wxDefaultSize, wxAC_NO_AUTORESIZE | wxBORDER_NONE);
        // Staged with the other pictures next to the executable; the staging folder's layout
        // below the working directory is the fallback. A missing picture leaves the control
        // without animation.
        for (const wxString& gif :
             {GetAppDir() + "res/Tavori.gif", wxString("Tavori/Contents/MacOS/res/Tavori.gif")}) {
            if (wxFileName::FileExists(gif) && m_pAnimation->LoadFile(gif)) break;
        }
        m_pAnimation->Hide();
    }
    if (!m_pTimer) m_pTimer = new wxTimer(this, kTimerId);
    EnableButton(wxID_FORWARD, false);
    EnableButton(wxID_BACKWARD, false);
    Ravlo_NAS_Dll* core = PanelCore();
    if (core) core->SetParentWindow(this);
    if (m_worker) return;

    m_context = ConfigContext();
    m_context.deviceKey = m_strDeviceKey;
    m_context.settings = m_pSettings;
    m_context.protocolLevel = m_protocolLevel;
    m_context.run = m_run.get();
    if (!m_pDevice && core) m_pCoreDevice = std::make_unique<CoreConfigDevice>(*core);
    m_context.device = m_pDevice ? m_pDevice : m_pCoreDevice.get();
    UseProductServices(m_context);
    if (m_adjust) m_adjust(m_context);
    if (!m_context.device) return;

    m_run->currentStep.store(0);
    m_run->currentPercent.store(0);
    m_run->ClearStop();
    if (!m_worker.Start(std::make_unique<wxConfiguringThread>(this), 50)) return;
    StartTimer(kTickMs);
}

void CWizardConfiguringPanel::StartTimer(int ms) {
    if (!m_pTimer) return;
    m_tickDueMs = ProtocolNowMs() + ms;
    m_pTimer->Start(ms, wxTIMER_ONE_SHOT);
}

void CWizardConfiguringPanel::EnableButton(int id, bool enable) {
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top) return;
    if (wxWindow* button = top->FindWindow(id)) button->Enable(enable);
}

void CWizardConfiguringPanel::AnswerPendingQuestion() {
    const ConfigQuestion q = m_run->PendingQuestion();
    Ravlo_NAS_Dll* core = PanelCore();
    // With "Skip Password Check" the core's login gives 1 without asking: the same command
    // would be refused for ever, so the user gets the ordinary box instead.
    if (q.login && core && !core->m_skipPasswordCheck) {
        int r;
        do {
            r = core->LoginCheck(m_strDeviceKey);
            // Only outcomes that came from the login dialog are tried again; any other (no
            // device, no endpoint) would loop without the user seeing anything.
        } while (r == DEVICE_LOGIN_REJECTED || r == DEVICE_NO_ANSWER || r == DEVICE_FAILURE);
        if (r == DEVICE_SUCCESS) {
            m_run->Answer(CONFIG_ANSWER_NONE);
            return;
        }
    }
    const long style = q.yesNoCancel ? (wxYES_NO | wxCANCEL | wxICON_ERROR) : 0;
    const int answer = ShowMessageBox(q.message, q.caption, style == 0 ? wxOK : style, this);
    // Withdrawn while the box was open (the page is being left): keep the withdrawal.
    if (m_run->questionPending.load()) m_run->Answer(answer);
}

void CWizardConfiguringPanel::OnTimer(wxTimerEvent&) {
    if (!m_pSettings) return;
    if (m_pTimer) m_pTimer->Stop();
    m_longestTickDelayMs = std::max(m_longestTickDelayMs, ProtocolNowMs() - m_tickDueMs);
    // The quit question is open: no second box over it; look again on the next tick.
    if (m_bQuitQuestionOpen) {
        StartTimer(kTickMs);
        return;
    }
    const int step = m_run->currentStep.load();
    if (step >= 0) UpdateRows(step, int(m_run->currentPercent.load()));
    if (m_run->questionPending.load()) AnswerPendingQuestion();

    switch (m_run->currentStep.load()) {
        case CONFIG_STEP_STOPPING:
            m_pSettings->configuringResult = -1;
            EnableButton(wxID_FORWARD, true);
            break;
        case CONFIG_STEP_END:
            m_pSettings->configuringResult = 0;
            UpdateRows(CONFIG_STEP_END, 0);
            EnableButton(wxID_FORWARD, true);
            m_run->currentStep.store(CONFIG_STEP_SHOWN);
            StartTimer(kEndTickMs);
            break;
        case CONFIG_STEP_SHOWN:
            EnableButton(wxID_FORWARD, true);
            break;
        default:
            StartTimer(kTickMs);
            break;
    }
}

void CWizardConfiguringPanel::UpdateRows(int step, int percent) {
    wxWindow* animateAt = nullptr;
    for (int n = 1; n <= kStepRows; ++n) {
        if (auto* text = wxDynamicCast(Row(this, "IDC_STATIC", n), wxStaticText)) {
            // Every row up to the running one gets its text: a step shorter than a tick would
            // otherwise leave its row shown without one.
            if (n <= step && n < CONFIG_STEP_COUNT && text->GetLabel().empty()) {
                const char* description = ConfigStepTable[n].description;
                if (*description) text->SetLabel(wxGetTranslation(description));
            }
            text->Show(n <= step);
        }
        if (wxWindow* icon = Row(this, "IDI_ICON_CHECK", n)) icon->Show(n < step);
        wxWindow* slot = Row(this, "IDC_ANIMATE", n);
        if (slot) slot->Show(n == step);
        if (n == step) animateAt = slot;
    }
    if (m_pAnimation) {
        if (animateAt) {
            m_pAnimation->Move(ScreenToClient(animateAt->GetScreenPosition()));
            m_pAnimation->Show();
            m_pAnimation->Raise();
            if (m_pAnimation->GetAnimation().IsOk()) m_pAnimation->Play();
        } else {
            m_pAnimation->Stop();
            m_pAnimation->Hide();
        }
    }
    const bool ended = step >= CONFIG_STEP_COUNT;
    if (auto* gauge = FindControl<wxGauge>(this, "IDC_PROGRESS_CONFIGURE"))
        gauge->SetValue(ended ? 100 : std::clamp(percent, 0, 100));
    // At the end marker the share lies above 100: a gauge asserts past its range.
    if (auto* gauge = FindControl<wxGauge>(this, "IDC_PROGRESS_TOTAL"))
        gauge->SetValue(std::clamp(std::max(step, 0) * 100 / kStepRows, 0, 100));
    if (wxWindow* done = FindWindow(XRCID("IDC_STATIC_CONF_COMPLETE"))) done->Show(ended);
    Layout();
}

void CWizardConfiguringPanel::StopWorker(int answer) {
    if (!m_worker) return;
    // The stop comes first: a worker woken by the answer must find it and send nothing more.
    m_worker.RequestStop();
    if (m_run->questionPending.load()) m_run->Answer(answer);
    m_run->Resume();
    m_worker.Reset();
    m_run->ClearStop();
}

void CWizardConfiguringPanel::OnPageLeaving(wxCommandEvent&) {
    if (m_pTimer) m_pTimer->Stop();
    StopWorker(CONFIG_ANSWER_WITHDRAWN);
}

void CWizardConfiguringPanel::OnWizardCancel(wxWizardEvent& event) {
    // The worker waits at its gate before each command and inside its waits while the
    // question is open (the toolkit's pause does nothing on a thread that never asks).
    m_run->Pause();
    m_bQuitQuestionOpen = true;
    const int answer =
        ShowMessageBox(QuitQuestion(), _("Warning"), wxYES_NO | wxICON_QUESTION, this);
    m_bQuitQuestionOpen = false;
    m_run->Resume();
    if (answer != wxYES) {
        event.Veto();
        return;
    }
    {
        wxBusyCursor busy;
        if (m_pTimer) m_pTimer->Stop();
        StopWorker(CONFIG_ANSWER_WITHDRAWN);
    }
    if (Ravlo_NAS_Dll* core = PanelCore()) core->SetParentWindow(nullptr);
    event.Skip();
}
