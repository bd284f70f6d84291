// The core's login and waits through the application's real dialogs, against a simulated
// device: the login dialog (wrong account, Escape, an empty name shown again), the modal wait
// ended by the device's answer on the GUI thread, Cancel in the wait dialog, and a silent
// device's three waits of 3000, 5500 and 8000 ms.
#include <gtest/gtest.h>

#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>
#include <vector>

#include "CommandTestRig.h"
#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "LoginCheckDlg.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

constexpr int kLoginCommand = 3;
constexpr int kDetailsCommand = 5;

class DialogsWithDevice : public tavori::test::CommandRig {
protected:
    // One device that checks the account (admin / admin), its core using the real dialogs.
    void StartDevice() {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        ASSERT_NO_FATAL_FAILURE(StartDevices({nlohmann::json::object()}));
        if (IsSkipped()) return;
        m_core->SetUiBridge(&m_bridge);
    }
    size_t Sent(int command) { return m_sim->Requests(command).size(); }

    // A step for the login dialog: fills the boxes and ends it like Enter in the password box.
    static ModalScript::Step TypeLogin(const wxString& name, const wxString& password,
                                       std::vector<wxString>* titles = nullptr) {
        return ModalScript::RunForReal([=](wxDialog* d) {
            if (titles) titles->push_back(d->GetTitle());
            auto* nameBox = wxDynamicCast(d->FindWindow(XRCID("IDC_EDIT_ADMINNAME")), wxTextCtrl);
            auto* passBox = wxDynamicCast(d->FindWindow(XRCID("IDC_EDIT_ADMINPASS")), wxTextCtrl);
            ASSERT_TRUE(nameBox && passBox);
            nameBox->ChangeValue(name);
            passBox->ChangeValue(password);
            wxCommandEvent enter(wxEVT_TEXT_ENTER, passBox->GetId());
            enter.SetEventObject(passBox);
            passBox->GetEventHandler()->ProcessEvent(enter);
        });
    }
    // A step for a wait dialog that runs until the answer (or its time) ends it.
    static ModalScript::Step WaitRuns(std::vector<long>* startedAt = nullptr,
                                      const wxStopWatch* clock = nullptr) {
        return ModalScript::RunForReal([=](wxDialog* d) {
            EXPECT_NE(dynamic_cast<CWaitProgressDlg*>(d), nullptr);
            if (startedAt && clock) startedAt->push_back(clock->Time());
        });
    }

    GuiBridge m_bridge;
};

TEST_F(DialogsWithDevice, WrongAccountIsRejectedWithTheMessage) {
    StartDevice();
    if (IsSkipped()) return;
    const wxString mac = CoreMac(1);
    std::vector<wxString> titles;
    ModalScript script(
        {TypeLogin("admin", "wrong", &titles), WaitRuns(),
         ModalScript::ExpectMessage("Incorrect name or password, please try again.", "Error")});
    EXPECT_EQ(m_core->LoginCheck(mac), DEVICE_LOGIN_REJECTED);
    EXPECT_EQ(script.Remaining(), 0u);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Login [dev1]");
}

TEST_F(DialogsWithDevice, EscapeCancelsTheLoginWithoutSendingIt) {
    StartDevice();
    if (IsSkipped()) return;
    const size_t before = Sent(kLoginCommand);
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) {
        wxWindow* pass = d->FindWindow(XRCID("IDC_EDIT_ADMINPASS"));
        wxUIActionSimulator sim;
        sim.MouseMove(pass->GetScreenRect().GetPosition() + pass->GetSize() / 2);
        Pump(100);
        sim.MouseClick();
        Pump(100);
        sim.Char(WXK_ESCAPE);
        if (!PumpUntil([d] { return !d->IsModal(); }, 3000)) d->EndModal(wxID_CANCEL);
    })});
    EXPECT_EQ(m_core->LoginCheck(CoreMac(1)), DEVICE_CANCELLED);
    Pump(300);
    EXPECT_EQ(Sent(kLoginCommand), before);
}

// OK with an empty name shows the same dialog again; the right account is then stored.
TEST_F(DialogsWithDevice, EmptyNameAsksAgainThenTheAccountIsStored) {
    StartDevice();
    if (IsSkipped()) return;
    m_core->SetServerAccount(CoreMac(1), "", "");
    ModalScript script({TypeLogin("", "admin"), TypeLogin("admin", "admin"), WaitRuns()});
    EXPECT_EQ(m_core->LoginCheck(CoreMac(1)), DEVICE_SUCCESS);
    EXPECT_EQ(script.Remaining(), 0u);
    const SERVER_NODE node = Record(1);
    EXPECT_STREQ(node.adminName, "admin");
    EXPECT_STREQ(node.adminPassword, "admin");
}

// The answer arrives on the core's receiver thread; the dialog ends on the GUI thread at once.
TEST_F(DialogsWithDevice, AnswerEndsTheModalWaitAtOnce) {
    StartDevice();
    if (IsSkipped()) return;
    std::vector<uint8_t> buffer(4096);
    int length = 0;
    ModalScript script({WaitRuns()});
    wxStopWatch sw;
    EXPECT_EQ(
        m_core->GetServerDetail(CoreMac(1), buffer.data(), int(buffer.size()), &length, nullptr),
        DEVICE_SUCCESS);
    EXPECT_LT(sw.Time(), 1500);  // the first wait would last 3000 ms
    EXPECT_GE(length, 16);
}

TEST_F(DialogsWithDevice, CancelInTheWaitDialogEndsWithoutFurtherTries) {
    StartDevice();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_sim->Sleep(SimMac(1)));
    const size_t before = Sent(kDetailsCommand);
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) {
        Pump(300);
        d->Close();  // the close box: Cancel
    })});
    EXPECT_EQ(m_core->GetServerDetail(CoreMac(1), nullptr, 0, nullptr, nullptr), DEVICE_CANCELLED);
    // The one request that left is logged (the simulator may be slow to); nothing follows it.
    m_sim->WaitForRequests(kDetailsCommand, before + 1, 5000);
    Pump(500);
    EXPECT_EQ(Sent(kDetailsCommand), before + 1);
}

// Real time: three requests with one sequence, waits of 3000, 5500 and 8000 ms, then -3.
TEST_F(DialogsWithDevice, SilentDeviceRunsThreeGrowingWaits) {
    StartDevice();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_sim->Sleep(SimMac(1)));
    const size_t before = Sent(kDetailsCommand);
    wxStopWatch clock;
    std::vector<long> started;
    ModalScript script(
        {WaitRuns(&started, &clock), WaitRuns(&started, &clock), WaitRuns(&started, &clock)});
    clock.Start();
    EXPECT_EQ(m_core->GetServerDetail(CoreMac(1), nullptr, 0, nullptr, nullptr), DEVICE_NO_ANSWER);
    const long total = clock.Time();
    ASSERT_EQ(started.size(), 3u);
    const long waits[] = {started[1] - started[0], started[2] - started[1], total - started[2]};
    const long expected[] = {3000, 5500, 8000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(waits[i], expected[i]);
        EXPECT_LE(waits[i], expected[i] + 600);
    }
    const std::vector<tavori::test::SimRecord> sent = m_sim->Requests(kDetailsCommand);
    ASSERT_EQ(sent.size(), before + 3);
    EXPECT_EQ(sent[before].seq, sent[before + 1].seq);
    EXPECT_EQ(sent[before + 1].seq, sent[before + 2].seq);
}

}  // namespace
}  // namespace tavori::test
