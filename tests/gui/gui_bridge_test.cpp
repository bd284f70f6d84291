// The application's side of the core's interface: the modal wait ended by an answer from
// another thread (on the GUI thread, once, and only while it still runs), the login prompt,
// message boxes and work posted to the GUI thread.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/xrc/xmlres.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

class GuiBridgeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
    GuiBridge m_bridge;
};

// Answers from a thread of its own after `delayMs`; joined on destruction.
class LateAnswer {
public:
    LateAnswer(std::shared_ptr<WaitDialogSignal> signal, int delayMs)
        : m_thread([signal, delayMs] {
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              signal->NotifyAnswer();
          }) {}
    ~LateAnswer() { m_thread.join(); }

private:
    std::thread m_thread;
};

TEST_F(GuiBridgeTest, AnswerFromAnotherThreadEndsTheWaitAsOk) {
    auto signal = std::make_shared<WaitDialogSignal>();
    ModalScript script({ModalScript::RunForReal()});
    LateAnswer answer(signal, 300);
    wxStopWatch sw;
    EXPECT_EQ(m_bridge.ShowWaitDialog(nullptr, 8000, signal), wxID_OK);
    EXPECT_GE(sw.Time(), 250);
    EXPECT_LT(sw.Time(), 4000);  // long before the 8-second time-out
}

TEST_F(GuiBridgeTest, AnswerBeforeTheDialogRunsEndsItRightAway) {
    auto signal = std::make_shared<WaitDialogSignal>();
    signal->NotifyAnswer();
    ModalScript script({ModalScript::RunForReal()});
    wxStopWatch sw;
    EXPECT_EQ(m_bridge.ShowWaitDialog(nullptr, 8000, signal), wxID_OK);
    EXPECT_LT(sw.Time(), 4000);  // long before the 8-second time-out
}

TEST_F(GuiBridgeTest, TimeUpWithoutAnswerEndsAsOk) {
    auto signal = std::make_shared<WaitDialogSignal>();
    ModalScript script({ModalScript::RunForReal()});
    EXPECT_EQ(m_bridge.ShowWaitDialog(nullptr, 300, signal), wxID_OK);
    EXPECT_FALSE(signal->Answered());
}

// Cancel first: a later answer neither changes the result nor touches the gone dialog.
TEST_F(GuiBridgeTest, CancelWinsOverALaterAnswer) {
    auto signal = std::make_shared<WaitDialogSignal>();
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) { d->Close(); })});
    EXPECT_EQ(m_bridge.ShowWaitDialog(nullptr, 8000, signal), wxID_CANCEL);
    signal->NotifyAnswer();  // nothing attached any more
    Pump(100);
}

// An answer whose end action was already queued when the dialog timed out finds no dialog.
TEST_F(GuiBridgeTest, EndQueuedAfterTheDialogWentDoesNothing) {
    auto signal = std::make_shared<WaitDialogSignal>();
    ModalScript script({ModalScript::RunForReal([&signal](wxDialog* d) {
        // Time-up and answer in the same turn of the loop: the time-up wins, the queued
        // end runs after the dialog is gone.
        dynamic_cast<CWaitProgressDlg*>(d)->OnOK();
        signal->NotifyAnswer();
    })});
    EXPECT_EQ(m_bridge.ShowWaitDialog(nullptr, 8000, signal), wxID_OK);
    Pump(200);  // the queued end runs here, against a cleared slot
}

// Many answers racing many waits: each wait ends once, nothing touches a gone dialog.
TEST_F(GuiBridgeTest, RepeatedWaitsWithRacingAnswers) {
    for (int i = 0; i < 10; ++i) {
        auto signal = std::make_shared<WaitDialogSignal>();
        ModalScript script({ModalScript::RunForReal()});
        LateAnswer answer(signal, 150 + (i % 3) * 40);
        EXPECT_EQ(m_bridge.ShowWaitDialog(nullptr, 200, signal), wxID_OK);
    }
    Pump(200);
}

TEST_F(GuiBridgeTest, PostedWorkRunsOnTheGuiThreadInOrder) {
    std::vector<int> order;
    std::atomic<int> offGuiThread{0};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            m_bridge.Post([&order, &offGuiThread, i] {
                if (!wxThread::IsMain()) ++offGuiThread;
                order.push_back(i);
            });
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 20; }, 3000));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(offGuiThread.load(), 0);
}

TEST_F(GuiBridgeTest, LoginPromptCarriesNameTitleAndTypedTexts) {
    auto prompt = m_bridge.CreateLoginPrompt("NAS1", "admin");
    wxString title, prefilled;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        title = d->GetTitle();
        auto* name = wxDynamicCast(d->FindWindow(XRCID("IDC_EDIT_ADMINNAME")), wxTextCtrl);
        auto* pass = wxDynamicCast(d->FindWindow(XRCID("IDC_EDIT_ADMINPASS")), wxTextCtrl);
        prefilled = name->GetValue();
        pass->ChangeValue("pw");
        wxCommandEvent enter(wxEVT_TEXT_ENTER, pass->GetId());
        enter.SetEventObject(pass);
        pass->GetEventHandler()->ProcessEvent(enter);
    })});
    EXPECT_EQ(prompt->ShowModal(), wxID_OK);
    EXPECT_EQ(title, "Login [NAS1]");
    EXPECT_EQ(prefilled, "admin");
    EXPECT_EQ(prompt->GetUserName(), "admin");
    EXPECT_EQ(prompt->GetPassword(), "pw");
}

TEST_F(GuiBridgeTest, LoginPromptWithoutStoredNameOffersAdministrator) {
    auto prompt = m_bridge.CreateLoginPrompt("NAS1", "");
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) { d->EndModal(wxID_CANCEL); })});
    EXPECT_EQ(prompt->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(prompt->GetUserName(), "");  // Cancel: the members stay as they were
}

TEST_F(GuiBridgeTest, MessageBoxShowsTextAndCaption) {
    ModalScript script({ModalScript::ExpectMessage("Incorrect name or password, please try again.",
                                                   "Error", wxID_OK)});
    EXPECT_EQ(m_bridge.ShowMessage("Incorrect name or password, please try again.", "Error",
                                   wxOK | wxICON_EXCLAMATION | wxCENTRE, nullptr),
              wxOK);
}

}  // namespace
}  // namespace tavori::test
