// The wait-progress dialog: its own time-out (counted from when it is shown, ending as OK),
// the notification to its parent, the modeless form that destroys itself, and ending once
// whatever comes first (answer, time-up, Cancel) and however often the owner calls again.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <vector>

#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

constexpr int kSearchOk = 9999;
constexpr int kSearchCancel = 9998;

// A parent window that records the notifications it gets, and what the dialog looked like
// while its handler ran.
struct NotifiedParent {
    struct Seen {
        int id;
        bool dialogShown;
        int gauge;
    };
    wxFrame frame{nullptr, wxID_ANY, "parent"};
    std::vector<Seen> seen;
    wxWeakRef<CWaitProgressDlg> dialog;
    NotifiedParent() {
        frame.Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
            CWaitProgressDlg* d = dialog.get();
            seen.push_back({e.GetId(), d && d->IsShown(), d ? d->GetGaugeValue() : -2});
        });
    }
};

class WaitProgress : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
};

TEST_F(WaitProgress, ModalTimeUpReturnsOkWithFullGauge) {
    CWaitProgressDlg dlg(nullptr, 600, 0, 0, 0);
    std::vector<int> gauge;
    wxTimer sampler;
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { gauge.push_back(dlg.GetGaugeValue()); });
    ModalScript script({ModalScript::RunForReal([&](wxDialog*) { sampler.Start(50); })});
    wxStopWatch sw;
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    const long elapsed = sw.Time();
    sampler.Stop();
    EXPECT_GE(elapsed, 600);
    EXPECT_LT(elapsed, 3000);  // margin for a loaded machine; a stuck dialog never ends
    EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dlg.GetGaugeValue(), 100);
    ASSERT_FALSE(gauge.empty());
    for (size_t i = 1; i < gauge.size(); ++i) EXPECT_LE(gauge[i - 1], gauge[i]);
    EXPECT_GT(gauge.back(), 0);
}

TEST_F(WaitProgress, TimeCountsFromShowNotFromConstruction) {
    CWaitProgressDlg dlg(nullptr, 400, 0, 0, 0);
    tavori::test::Pump(700);  // longer than the time-out, before the dialog is shown
    ModalScript script({ModalScript::RunForReal()});
    wxStopWatch sw;
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_GE(sw.Time(), 400);
}

TEST_F(WaitProgress, NoTimeLimitWaitsForTheCancelButton) {
    CWaitProgressDlg dlg(nullptr, 0, 0, 0, 0);
    int gaugeBeforeClick = -1;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        tavori::test::Pump(1000);
        gaugeBeforeClick = dlg.GetGaugeValue();
        EXPECT_TRUE(d->IsModal());
        wxWindow* cancel = d->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
        tavori::test::Pump(100);
        sim.MouseClick();
        // If the real click never arrives, end it so the test still stops.
        if (!PumpUntil([&] { return dlg.HasEnded(); }, 3000)) dlg.OnOK();
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(gaugeBeforeClick, 0);
}

TEST_F(WaitProgress, CloseBoxEndsAsCancel) {
    CWaitProgressDlg dlg(nullptr, 5000, 0, 0, 0);
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) { d->Close(); })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
}

TEST_F(WaitProgress, TimeUpNotifiesTheParentWithTheOkIdWhileStillShown) {
    NotifiedParent parent;
    // Any non-zero notify type gives a timer event.
    CWaitProgressDlg dlg(&parent.frame, 300, wxEVT_BUTTON, kSearchOk, kSearchCancel);
    parent.dialog = &dlg;
    ModalScript script({ModalScript::RunForReal()});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].id, kSearchOk);
    EXPECT_TRUE(parent.seen[0].dialogShown);
    EXPECT_EQ(parent.seen[0].gauge, 100);
}

TEST_F(WaitProgress, NotifyTypeZeroTellsNobody) {
    NotifiedParent parent;
    CWaitProgressDlg dlg(&parent.frame, 200, 0, kSearchOk, kSearchCancel);
    ModalScript script({ModalScript::RunForReal()});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(parent.seen.empty());
}

// First of answer, time-up and Cancel wins; later calls change nothing and notify nobody.
TEST_F(WaitProgress, EndsOnceWhateverComesFirst) {
    struct Case {
        const char* name;
        std::function<void(CWaitProgressDlg&)> first, later;
        int code;
        int notified;
    };
    const std::vector<Case> cases = {
        {"cancel then answer", [](CWaitProgressDlg& d) { d.OnCancel(); },
         [](CWaitProgressDlg& d) { d.OnOK(); }, wxID_CANCEL, kSearchCancel},
        {"answer then cancel", [](CWaitProgressDlg& d) { d.OnOK(); },
         [](CWaitProgressDlg& d) { d.OnCancel(); }, wxID_OK, kSearchOk},
        {"answer twice", [](CWaitProgressDlg& d) { d.OnOK(); },
         [](CWaitProgressDlg& d) { d.OnOK(); }, wxID_OK, kSearchOk},
        {"close box then answer", [](CWaitProgressDlg& d) { d.Close(); },
         [](CWaitProgressDlg& d) { d.OnOK(); }, wxID_CANCEL, kSearchCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotifiedParent parent;
        CWaitProgressDlg dlg(&parent.frame, 10000, wxEVT_TIMER, kSearchOk, kSearchCancel);
        ModalScript script({ModalScript::RunForReal([&](wxDialog*) {
            c.first(dlg);
            c.later(dlg);
        })});
        EXPECT_EQ(dlg.ShowModal(), c.code);
        c.later(dlg);  // after the modal run: still nothing, and no Destroy of our object
        EXPECT_EQ(dlg.GetReturnCode(), c.code);
        ASSERT_EQ(parent.seen.size(), 1u);
        EXPECT_EQ(parent.seen[0].id, c.notified);
    }
}

// The parent's handler may itself end the dialog (an answer racing the time-up).
TEST_F(WaitProgress, EndingFromTheParentsHandlerDoesNotEndTwice) {
    wxFrame frame(nullptr, wxID_ANY, "parent");
    CWaitProgressDlg dlg(&frame, 200, wxEVT_TIMER, kSearchOk, kSearchCancel);
    int calls = 0;
    frame.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++calls;
        dlg.OnCancel();
    });
    ModalScript script({ModalScript::RunForReal()});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(calls, 1);
}

TEST_F(WaitProgress, AnswerBeforeShowReturnsAtOnce) {
    CWaitProgressDlg dlg(nullptr, 5000, 0, 0, 0);
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsBeingDeleted());
    wxStopWatch sw;
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);  // not shown: no modal hook, no loop
    EXPECT_LT(sw.Time(), 2000);           // a shown dialog would wait its 5000 ms
}

TEST_F(WaitProgress, ModelessTimeUpNotifiesAndDestroysItself) {
    NotifiedParent parent;
    parent.frame.Show();
    auto* dlg = new CWaitProgressDlg(&parent.frame, 400, wxEVT_TIMER, kSearchOk, kSearchCancel);
    parent.dialog = dlg;
    wxWeakRef<CWaitProgressDlg> alive(dlg);
    dlg->Show();
    EXPECT_TRUE(PumpUntil([&] { return !alive; }, 3000));
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].id, kSearchOk);
    EXPECT_TRUE(parent.seen[0].dialogShown);
}

// The search's owner hides the dialog and forgets it in its handler: it still goes away.
TEST_F(WaitProgress, ModelessHiddenByItsOwnersHandlerStillDestroysItself) {
    wxFrame frame(nullptr, wxID_ANY, "parent");
    frame.Show();
    auto* dlg = new CWaitProgressDlg(&frame, 300, wxEVT_TIMER, kSearchOk, kSearchCancel);
    wxWeakRef<CWaitProgressDlg> alive(dlg);
    CWaitProgressDlg* owned = dlg;
    frame.Bind(wxEVT_TIMER, [&owned](wxTimerEvent&) {
        owned->Hide();
        owned = nullptr;
    });
    dlg->Show();
    EXPECT_TRUE(PumpUntil([&] { return !alive; }, 3000));
    EXPECT_EQ(owned, nullptr);
}

TEST_F(WaitProgress, ModelessCancelNotifiesWithTheCancelId) {
    NotifiedParent parent;
    parent.frame.Show();
    auto* dlg = new CWaitProgressDlg(&parent.frame, 8000, wxEVT_TIMER, kSearchOk, kSearchCancel);
    wxWeakRef<CWaitProgressDlg> alive(dlg);
    dlg->Show();
    tavori::test::Pump(300);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    dlg->GetEventHandler()->ProcessEvent(click);
    dlg->OnOK();  // a late answer: ignored, the dialog is already on its way out
    EXPECT_TRUE(PumpUntil([&] { return !alive; }, 2000));
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].id, kSearchCancel);
}

// The search's real 8-second dialog ends between 8000 and about 8200 ms after it was shown.
TEST_F(WaitProgress, SearchDialogEndsAfterEightSeconds) {
    NotifiedParent parent;
    parent.frame.Show();
    auto* dlg = new CWaitProgressDlg(&parent.frame, 8000, wxEVT_TIMER, kSearchOk, kSearchCancel);
    parent.dialog = dlg;
    wxWeakRef<CWaitProgressDlg> alive(dlg);
    long endedAt = -1;
    wxStopWatch sw;
    parent.frame.Bind(wxEVT_TIMER, [&](wxTimerEvent& e) {
        endedAt = sw.Time();
        e.Skip();
    });
    dlg->Show();
    sw.Start();
    EXPECT_TRUE(PumpUntil([&] { return !alive; }, 12000));
    EXPECT_GE(endedAt, 8000);
    EXPECT_LE(endedAt, 8500);
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].gauge, 100);
}

TEST_F(WaitProgress, SecondFormFollowsTheProgressValueAndNeverTimesOut) {
    wxFrame frame(nullptr, wxID_ANY, "parent");
    int16_t progress = 40;
    CWaitProgressDlg dlg(&frame, &progress);
    std::vector<int> seen;
    ModalScript script({ModalScript::RunForReal([&](wxDialog*) {
        for (int16_t v : {int16_t(40), int16_t(75), int16_t(-5), int16_t(300)}) {
            progress = v;
            tavori::test::Pump(300);
            seen.push_back(dlg.GetGaugeValue());
        }
        EXPECT_FALSE(dlg.HasEnded());
        dlg.OnCancel();
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    // Values outside the gauge's range are held at its ends.
    EXPECT_EQ(seen, (std::vector<int>{40, 75, 0, 100}));
}

}  // namespace
}  // namespace tavori::test
