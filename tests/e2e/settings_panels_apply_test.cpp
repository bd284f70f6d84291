// Apply of each settings panel against a simulated device: the request each panel sends
// (commands 19, 20, 21, 22) with exactly its tags as the device decoded them, the modified flag
// after success, after a failure answer (-6) and after no answer (-3), the time-set exempt
// models, and a manual time that reaches the device advanced by the whole seconds elapsed.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>
#include <string>
#include <vector>

#include "CommandTestRig.h"
#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "PanelServices.h"
#include "WizardLanguagePanel.h"
#include "WizardPasswordPanel.h"
#include "WizardServerNamePanel.h"
#include "WizardTimePanel.h"

namespace tavori::test {
namespace {

// A request's tags as "<tag>=<text>", "<tag>#<int>" or "<tag>*<length>" (masked by the
// simulator: 10, 51, 52).
std::vector<std::string> Rendered(const SimRecord& rec) {
    std::vector<std::string> out;
    for (const SimTag& t : rec.tags) {
        const std::string n = std::to_string(t.tag);
        if (t.masked)
            out.push_back(n + "*" + std::to_string(t.len));
        else if (t.text && t.len == int(t.text->size()) + 1)
            out.push_back(n + "=" + *t.text);
        else if (t.intValue)
            out.push_back(n + "#" + std::to_string(*t.intValue));
        else
            out.push_back(n + "?" + std::to_string(t.len));
    }
    return out;
}

template <class T>
T* Control(wxWindow* panel, const char* name) {
    return FindControl<T>(panel, name);
}

class PanelApply : public tavori::test::CommandRig {
protected:
    void Start(nlohmann::json device = nlohmann::json::object()) {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        ASSERT_NO_FATAL_FAILURE(StartDevices({device}));
        if (IsSkipped()) return;
        PanelServices s;
        s.core = [this] { return m_core.get(); };
        s.messageBox = [](const wxString& text, const wxString&, long, wxWindow*) {
            ADD_FAILURE() << "unexpected message: " << text.utf8_str().data();
            return wxOK;
        };
        s.ping = [](const wxString&) { return true; };
        s.nowMillis = [this] { return m_nowMs; };
        m_services.reset(new ScopedPanelServices(s));
        m_frame = new wxFrame(nullptr, wxID_ANY, "sheet");
    }
    void TearDown() override {
        if (m_frame) m_frame->Destroy();
        tavori::test::Pump(50);
        m_services.reset();
        CommandRig::TearDown();
    }
    template <class Panel>
    Panel* Make() {
        auto* panel = new Panel(m_frame);
        panel->SetDeviceKey(CoreMac(1));
        return panel;
    }
    // The last request of `command` after `before` of them were logged.
    SimRecord Sent(int command, size_t before) { return LastRequest(command, before + 1); }
    size_t Count(int command) { return m_sim->Requests(command).size(); }

    wxFrame* m_frame = nullptr;
    int64_t m_nowMs = 1750000000000;
    std::unique_ptr<ScopedPanelServices> m_services;
};

TEST_F(PanelApply, ServerNameSendsCommand19) {
    Start();
    if (IsSkipped()) return;
    auto* panel = Make<CWizardServerNamePanel>();
    panel->SetServerName("dev1");
    panel->InitDialog();
    Control<wxTextCtrl>(panel, "IDC_KZP_SVRNAME")->ChangeValue("kitchen-nas");
    ASSERT_TRUE(panel->Validate(false));
    panel->SetModified(true);
    const size_t before = Count(19);
    EXPECT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(Rendered(Sent(19, before)),
              (std::vector<std::string>{"11=admin", "10*6", "1=kitchen-nas"}));
}

TEST_F(PanelApply, PasswordSendsCommand20OnlyWhenChanged) {
    Start();
    if (IsSkipped()) return;
    auto* panel = Make<CWizardPasswordPanel>();
    panel->SetAccountName("admin");
    panel->InitDialog();
    // Kept: nothing goes out, and the tab is clean.
    panel->SetModified(true);
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(Count(20), 0u);

    Control<wxCheckBox>(panel, "IDC_KZP_PWD_ORIGINAL")->SetValue(false);
    Control<wxTextCtrl>(panel, "IDC_KZP_PWD_FIRST")->ChangeValue("n3w-pass");
    Control<wxTextCtrl>(panel, "IDC_KZP_PWD_SECOND")->ChangeValue("n3w-pass");
    ASSERT_TRUE(panel->Validate(false));
    panel->SetModified(true);
    EXPECT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(Rendered(Sent(20, 0)),
              (std::vector<std::string>{"11=admin", "10*9", "51*6", "52*6"}));
    EXPECT_TRUE(m_sim->CheckAccount(SimMac(1), "admin", "n3w-pass"));
    EXPECT_STREQ(Record(1).adminPassword, "n3w-pass") << "later commands log in with it";
}

TEST_F(PanelApply, CodePageSendsCommand22AsDecimalText) {
    Start();
    if (IsSkipped()) return;
    auto* panel = Make<CWizardLanguagePanel>();
    panel->SetCodePage(437);
    panel->InitDialog();
    Control<wxComboBox>(panel, "IDC_CODEPAGE")->SetSelection(9);
    ASSERT_TRUE(panel->Validate(false));
    panel->SetModified(true);
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(Rendered(Sent(22, 0)), (std::vector<std::string>{"11=admin", "10*6", "35=850"}));
    EXPECT_EQ(m_sim->State(SimMac(1))["profile"]["code_page"], 850);
}

// By hand: zone, date and time (advanced by the 90 whole seconds since they were read), "FALSE".
TEST_F(PanelApply, ManualTimeSendsCommand21AdvancedByTheElapsedSeconds) {
    Start();
    if (IsSkipped()) return;
    auto* panel = Make<CWizardTimePanel>();
    panel->SetVersion("4.1.0");
    panel->SetGivenZoneName("(GMT+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna");
    ASSERT_TRUE(panel->SetDeviceTime("12312026", "235930", m_nowMs));
    panel->SetNtpMode(false);
    panel->InitDialog();
    ASSERT_TRUE(panel->Validate(false));
    m_nowMs += 90700;
    panel->SetModified(true);
    EXPECT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(Rendered(Sent(21, 0)), (std::vector<std::string>{"33#23", "3=01012027", "4=000100",
                                                               "42=FALSE", "11=admin", "10*6"}));
}

TEST_F(PanelApply, TimeServerSendsCommand21WithoutDateAndTime) {
    Start();
    if (IsSkipped()) return;
    auto* panel = Make<CWizardTimePanel>();
    panel->SetNtpMode(true);
    panel->SetNtpServer("ntp.example.org");
    panel->InitDialog();
    ASSERT_TRUE(panel->Validate(false));
    panel->SetModified(true);
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(
        Rendered(Sent(21, 0)),
        (std::vector<std::string>{"33#11", "42=TRUE", "49=ntp.example.org", "11=admin", "10*6"}));
}

// A failure answer and no answer at all keep the tab modified.
TEST_F(PanelApply, FailureOrSilenceLeavesTheTabModified) {
    Start();
    if (IsSkipped()) return;
    auto* panel = Make<CWizardServerNamePanel>();
    panel->SetServerName("kitchen-nas");
    panel->InitDialog();
    ASSERT_TRUE(panel->Validate(false));
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 19, {{"result", -1}}));
    panel->SetModified(true);
    EXPECT_FALSE(panel->Apply());  // -6
    EXPECT_TRUE(panel->IsModified());
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 19, {{"silent", true}}));
    SetProtocolTimeScale(0.01);  // all three tries of the silent device
    const size_t before = Count(19);
    EXPECT_FALSE(panel->Apply());  // -3
    EXPECT_TRUE(panel->IsModified());
    EXPECT_EQ(Count(19), before + 3);
}

// Devices of the exempt models report failure although they set the time.
TEST_F(PanelApply, ExemptModelFailureAnswerStillClearsTheTab) {
    Start({{"model", "PD-400"}});
    if (IsSkipped()) return;
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 21, {{"result", -1}}));
    // The same answer for any other model (also in another letter case) is a failure.
    for (const char* model : {"PD-400", "pd-400"}) {
        SCOPED_TRACE(model);
        const bool exempt = std::string(model) == "PD-400";
        auto* panel = Make<CWizardTimePanel>();
        panel->SetModel(model);
        panel->InitDialog();
        ASSERT_TRUE(panel->Validate(false));
        panel->SetModified(true);
        EXPECT_EQ(panel->Apply(), exempt);
        EXPECT_EQ(panel->IsModified(), !exempt);
    }
}

}  // namespace
}  // namespace tavori::test
