// The configuring page in a bare wizard under a real display, its worker running the steps
// against a scripted device: the rows and gauges as the run goes, the end (result, Next), the
// questions on the GUI thread, the quit question with its real pause, and stopping.
#include <gtest/gtest.h>

#include <chrono>

#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "PollUntil.h"
#include "ProtocolClock.h"
#include "ScriptedConfigDevice.h"
#include "WizardConfiguringPanel.h"
#include "WizardPageEvents.h"
#include "WizardPageKit.h"

namespace tavori::test {
namespace {

// Puts the configuring page into a real wizard while its worker thread sends the steps to
// m_device. A test scripts answers or hooks onCall first, then gives RunPage a callback that runs
// on the GUI thread in the wizard's modal loop and has to pump events for the page to move on.
// Results come back through the shared m_record, the device's log and counts, and m_boxes, which
// hands out answers and records the questions. onCall runs on the worker's side, so tests hold the
// worker there and use atomics to talk to it.
class ConfiguringPage : public tavori::test::WizardPageTest {
protected:
    void SetUp() override {
        WizardPageTest::SetUp();
        // The previous scale is kept for TearDown, so the shortened protocol times do not reach
        // other tests.
        m_previousScale = SetProtocolTimeScale(0.01);
        SetSettingsText(m_record.serverName, "vault");
        SetSettingsText(m_record.modelName, "KN-200");
        m_record.diskInitMode = 1;
    }
    void TearDown() override {
        SetProtocolTimeScale(m_previousScale);
        WizardPageTest::TearDown();
    }
    // Runs the wizard on the configuring page; `inside` runs from the wizard's modal loop.
    void RunPage(const std::function<void(wxWizard*, CWizardConfiguringPanel*)>& inside) {
        auto* wizard = new wxWizard(m_frame, wxID_ANY, "Velmora");
        auto* page = new CWizardConfiguring(wizard);
        CWizardConfiguringPanel* p = page->GetPanel();
        p->SetDeviceKey("00-08-9B-AB-CD-EF");
        // The panel gets pointers to the fixture's record and device. Both outlive it, because
        // RunPage destroys the wizard before it returns.
        p->SetSettings(&m_record);
        p->SetConfigDevice(&m_device);
        // Fixed answers in place of real lookups, so the run does not depend on the machine it is
        // on.
        p->SetStepServices([](ConfigContext& c) {
            c.hostName = "desk";
            c.edition = [](const wxString&) { return wxString(); };
            c.checkImage = [](const wxString&, const wxString&) { return 0; };
        });
        p->OnInitDialog();
        // If the wizard returned without running the callback, none of the checks inside would be
        // made and the test would pass for nothing.
        bool ran = false;
        ModalScript script({ModalScript::RunForReal([&](wxDialog*) {
            ran = true;
            PostPageEvent(page, TAVORI_EVT_PAGE_SHOWN);
            // The event is only posted; pumping lets the page handle it before the test looks.
            Pump(50);
            inside(wizard, p);
            // The callback can also come back early through a failed ASSERT, with the wizard still
            // open. EndModal is valid only while the dialog is modal.
            if (wizard->IsModal()) wizard->EndModal(wxID_CANCEL);
        })});
        wizard->RunWizard(page);
        EXPECT_TRUE(ran);
        // Destroy puts off the deletion of a top-level window, and the pumping after it lets that
        // happen while the fixture's members still exist.
        wizard->Destroy();
        Pump(50);
    }
    static int Gauge(wxWindow* p, const char* name) {
        return FindControl<wxGauge>(p, name)->GetValue();
    }
    // False for a missing control as well as a hidden one. IsShown tells the window's own state,
    // not whether its parents are visible.
    static bool Shown(wxWindow* p, const wxString& name) {
        wxWindow* w = p->FindWindow(XRCID(name.c_str()));
        return w && w->IsShown();
    }

    ScriptedConfigDevice m_device;
    double m_previousScale = 1;
};

TEST_F(ConfiguringPage, RowsFollowTheRunAndTheEndEnablesNext) {
    // The disk step holds its first poll until the test has looked at the rows.
    std::atomic<bool> release{false};
    // Comparing rfind at position 0 with 0 is a prefix test, so the arguments in the entry do not
    // matter. The 60-second limit frees the worker if the test fails before it sets release.
    m_device.onCall = [&](const std::string& entry) {
        if (entry.rfind("GetDiskStatus", 0) == 0)
            PollUntil([&] { return release.load(); }, 60000, 5);
    };
    RunPage([&](wxWizard* wizard, CWizardConfiguringPanel* p) {
        wxWindow* next = wizard->FindWindow(wxID_FORWARD);
        wxWindow* back = wizard->FindWindow(wxID_BACKWARD);
        EXPECT_FALSE(next->IsEnabled());
        EXPECT_FALSE(back->IsEnabled());
        ASSERT_TRUE(PumpUntil([&] { return Shown(p, "IDC_STATIC1"); }, 10000));
        EXPECT_EQ(dynamic_cast<wxStaticText*>(p->FindWindow(XRCID("IDC_STATIC1")))->GetLabel(),
                  "Initialize the hard disk.");
        EXPECT_FALSE(Shown(p, "IDI_ICON_CHECK1"));
        EXPECT_FALSE(Shown(p, "IDC_STATIC2"));
        EXPECT_EQ(Gauge(p, "IDC_PROGRESS_TOTAL"), 12);
        tavori::test::SaveScreenshot(p, "wizard_configuring_disk.png");
        // Set only after the checks and the screenshot; earlier, the worker could finish the disk
        // step while the first row is being compared.
        release = true;
        ASSERT_TRUE(PumpUntil([&] { return next->IsEnabled(); }, 30000));
        EXPECT_EQ(m_record.configuringResult, 0);
        // Row n belongs to entry n of ConfigStepTable, counted from 1.
        for (int n = 1; n <= 8; ++n) {
            EXPECT_TRUE(Shown(p, wxString::Format("IDC_STATIC%d", n))) << n;
            EXPECT_TRUE(Shown(p, wxString::Format("IDI_ICON_CHECK%d", n))) << n;
            // Also the rows of steps that ran between two ticks.
            EXPECT_EQ(dynamic_cast<wxStaticText*>(
                          p->FindWindow(XRCID(wxString::Format("IDC_STATIC%d", n).c_str())))
                          ->GetLabel(),
                      ConfigStepTable[n].description)
                << n;
        }
        EXPECT_FALSE(Shown(p, "IDC_STATIC9"));
        EXPECT_TRUE(Shown(p, "IDC_STATIC_CONF_COMPLETE"));
        EXPECT_EQ(Gauge(p, "IDC_PROGRESS_TOTAL"), 100);
        EXPECT_EQ(Gauge(p, "IDC_PROGRESS_CONFIGURE"), 100);
        EXPECT_FALSE(back->IsEnabled());
        EXPECT_FALSE(p->IsWorkerRunning());
        // The GUI thread kept ticking although a device call was held, so the worker's waiting
        // does not block the page.
        EXPECT_LT(p->GetLongestTickDelayMs(), 1000);
        tavori::test::SaveScreenshot(p, "wizard_configuring_done.png");
    });
    EXPECT_EQ(m_device.Count("RestartAndWait"), 1u);
}

TEST_F(ConfiguringPage, FailedCommandAsksOnTheGuiThreadThenResends) {
    // Only the first call gets this result. The second one goes through, which makes the expected
    // count 2: the failed command and its repeat.
    m_device.Script("SetServerName", {DEVICE_NO_ANSWER});
    m_boxes.answers = {wxOK};
    RunPage([&](wxWizard* wizard, CWizardConfiguringPanel*) {
        ASSERT_TRUE(
            PumpUntil([&] { return wizard->FindWindow(wxID_FORWARD)->IsEnabled(); }, 30000));
    });
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].text,
              "Failed to get response from the server. Do you want to try again?");
    EXPECT_EQ(m_boxes.asked[0].caption, "Error");
    EXPECT_EQ(m_boxes.asked[0].style, long(wxOK));
    EXPECT_EQ(m_device.Count("SetServerName"), 2u);
    EXPECT_EQ(m_record.configuringResult, 0);
}

TEST_F(ConfiguringPage, SkippedPasswordCheckGivesTheOrdinaryBox) {
    m_core.m_skipPasswordCheck = true;
    m_device.Script("SetCodePage", {DEVICE_LOGIN_REJECTED});
    RunPage([&](wxWizard* wizard, CWizardConfiguringPanel*) {
        ASSERT_TRUE(
            PumpUntil([&] { return wizard->FindWindow(wxID_FORWARD)->IsEnabled(); }, 30000));
    });
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    // 16 is the length of "Operation failed"; the rest of the message is left open.
    EXPECT_EQ(m_boxes.asked[0].text.Left(16), "Operation failed");
    EXPECT_EQ(m_device.Count("SetCodePage"), 2u);
}

TEST_F(ConfiguringPage, QuitDuringAQuestionStopsTheWorkerAndSendsNothingMore) {
    m_device.Script("InitializeDisks", {DEVICE_NO_ANSWER});
    size_t sentAtQuit = 0;
    // Stays at -1 if the callback leaves before the measurement, which the check for at least 0
    // then reports.
    int64_t stopMs = -1;
    m_boxes.answers = {};
    RunPage([&](wxWizard* wizard, CWizardConfiguringPanel* p) {
        // The failure question is open on the worker's side; the user presses Cancel.
        ASSERT_TRUE(PumpUntil([&] { return p->GetRunState().questionPending.load(); }, 10000));
        // The worker is waiting for an answer at this point, so the log cannot grow by itself. An
        // equal size at the end means that quitting sent neither a repeat nor a next step.
        sentAtQuit = m_device.Log().size();
        m_boxes.answers = {wxYES};
        wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, wizard->GetId(), false, nullptr);
        const int64_t t0 = ProtocolNowMs();
        // Called directly, so the time measured is the handler's own, and it must have stopped the
        // worker by the time it returns.
        p->OnWizardCancel(cancel);
        stopMs = ProtocolNowMs() - t0;
        EXPECT_TRUE(cancel.IsAllowed());
        EXPECT_FALSE(p->IsWorkerRunning());
        EXPECT_EQ(m_core.GetParentWindow(), nullptr);
    });
    EXPECT_GE(stopMs, 0);
    EXPECT_LT(stopMs, 2000);
    EXPECT_EQ(m_device.Log().size(), sentAtQuit);
    EXPECT_EQ(m_device.Count("InitializeDisks"), 1u);
    ASSERT_FALSE(m_boxes.asked.empty());
    EXPECT_EQ(m_boxes.asked.back().text, CSettingsPanel::QuitQuestion());
}

TEST_F(ConfiguringPage, NoToTheQuitQuestionPausesOnlyWhileItIsOpen) {
    std::atomic<bool> hold{true};
    std::atomic<size_t> callsWhileOpen{0};
    std::atomic<bool> open{false};
    m_device.onCall = [&](const std::string& entry) {
        // Counted before the hold below, so a call that was already waiting there when the box
        // opened is not taken for a new one.
        if (open.load()) ++callsWhileOpen;
        if (entry.rfind("SetServerName", 0) == 0) PollUntil([&] { return !hold.load(); }, 60000, 5);
    };
    RunPage([&](wxWizard* wizard, CWizardConfiguringPanel* p) {
        ASSERT_TRUE(PumpUntil(
            [&] {
                // Step 2 reached with the command not yet counted: the worker has not got past the
                // held call.
                return m_device.Count("SetServerName") == 0 &&
                       p->GetRunState().currentStep.load() >= 2;
            },
            10000));
        PanelServices s;
        s.messageBox = [&](const wxString&, const wxString&, long, wxWindow*) {
            // Set before the worker is let go; the other way round, its next call could slip
            // through uncounted.
            open = true;
            hold = false;  // the worker finishes its command and must then wait at the gate
            Pump(300);
            // Cleared before the answer is returned, because calls made after "No" are the run
            // going on as it should.
            open = false;
            return int(wxNO);
        };
        ScopedPanelServices quitBox(s);
        wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, wizard->GetId(), false, nullptr);
        p->OnWizardCancel(cancel);
        // A vetoed event keeps the wizard open, and the run has to reach its end from there.
        EXPECT_FALSE(cancel.IsAllowed());
        EXPECT_TRUE(
            PumpUntil([&] { return wizard->FindWindow(wxID_FORWARD)->IsEnabled(); }, 30000));
    });
    EXPECT_EQ(callsWhileOpen.load(), 0u);
    // One restart shows that the pause neither lost the rest of the run nor started it again.
    EXPECT_EQ(m_device.Count("RestartAndWait"), 1u);
    EXPECT_EQ(m_record.configuringResult, 0);
}

}  // namespace
}  // namespace tavori::test
