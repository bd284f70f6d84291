// The setup wizard under a real display, without a device: the page chain and the welcome
// page's numbered steps by model group; Next runs the page's leave step (a refusal keeps the
// page and posts nothing), Back runs none but still posts the leaving event; the no-disk
// message and the details question of the welcome page; the finish page's texts and hidden
// buttons; the exit codes of Finish and of Cancel with the quit question.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <map>

#include "GuiTestSupport.h"
#include "SetupWizard.h"
#include "WizardDriving.h"
#include "WizardPageEvents.h"
#include "WizardPageKit.h"
#include "WizardPages.h"

namespace tavori::test {
namespace {

const char* kKey = "00-08-9B-AB-CD-41";

class WizardFrame : public tavori::test::WizardPageTest {
protected:
    std::unique_ptr<CWizard> Make(const char* model, const char* platform) {
        auto w = std::make_unique<CWizard>(kKey, model, platform, "HR-X", 0x03010200, "Velmora",
                                           m_frame);
        if (auto* welcome = w->GetPageOf<CWizardWelcome>())
            welcome->GetPanel()->SetDiskSource(&m_disks);
        return w;
    }
    static void Click(wxWizard* w, int id) { tavori::test::ClickWizardButton(w, id, 60); }
    // Counts the page events each page receives (the page's own handlers still run).
    void CountEvents(CWizard& w) {
        for (int id : w.GetPageIds()) {
            wxWindow* page = w.GetPageById(id);
            page->Bind(TAVORI_EVT_PAGE_LEAVING, [this, id](wxCommandEvent& e) {
                ++m_leaving[id];
                e.Skip();
            });
            page->Bind(TAVORI_EVT_PAGE_SHOWN, [this, id](wxCommandEvent& e) {
                ++m_shown[id];
                e.Skip();
            });
        }
    }
    // Runs the wizard modally; `drive` runs inside its loop and must end it.
    int RunDriven(CWizard& w, std::function<void()> drive) {
        tavori::test::ModalScript script({tavori::test::ModalScript::RunForReal([drive](wxDialog*) {
            Pump(100);
            drive();
        })});
        const int code = w.Run();
        EXPECT_EQ(script.Remaining(), 0u);
        return code;
    }
    static int CurrentId(CWizard& w) { return tavori::test::CurrentWizardPageId(w); }

    static void Shot(wxWizard* w, const std::string& name) {
        tavori::test::SaveWizardShot(w, name);
    }

    ScriptedDiskSource m_disks;
    std::map<int, int> m_leaving, m_shown;
};

TEST_F(WizardFrame, PagesAndNumberedStepsFollowTheModelGroups) {
    tavori::test::XrcErrorScope errors;
    struct Case {
        const char* model;
        const char* platform;
        std::vector<int> ids;
        int steps;
    };
    const Case cases[] = {
        {"HR-210", "PL9900", {5004, 5007, 5008, 5009, 5014, 5010, 5016, 5017, 5005}, 5},
        {"HR-210", "PL2200", {5004, 5007, 5008, 5009, 5014, 5010, 5012, 5018, 5016, 5017, 5005}, 7},
        {"JW-2X", "PL1100", {5004, 5007, 5008, 5009, 5014, 5010, 5011, 5016, 5017, 5005}, 6},
        {"x", "PL4400-R2", {5004, 5007, 5008, 5009, 5014, 5010, 5023, 5018, 5016, 5017, 5005}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        auto w = Make(c.model, c.platform);
        EXPECT_EQ(w->GetPageIds(), c.ids);
        // Chained both ways.
        wxWizardPage* last = nullptr;
        for (wxWizardPage* p = w->GetFirstPage(); p; p = p->GetNext()) {
            EXPECT_EQ(p->GetPrev(), last);
            last = p;
        }
        CWizardWelcomePanel* welcome = w->GetPageOf<CWizardWelcome>()->GetPanel();
        welcome->OnInitDialog();
        for (int n = 1; n <= 8; ++n) {
            auto* line = wxDynamicCast(
                welcome->FindWindow(XRCID(wxString::Format("IDC_DESC_STEP%d", n))), wxStaticText);
            ASSERT_NE(line, nullptr) << n;
            if (n <= c.steps) {
                wxString label = line->GetLabel();
                label.Replace("\n", " ");  // wrapped lines
                EXPECT_EQ(label, wxString::Format("%d. %s", n, w->GetWizardStepTitle(n)));
                EXPECT_TRUE(line->IsShown());
            } else {
                EXPECT_EQ(line->GetLabel(), "");
                EXPECT_FALSE(line->IsShown());
            }
        }
        EXPECT_EQ(w->GetWizardStepTitle(3), "Enter the date, time and time zone for this server.");
        EXPECT_EQ(w->GetExitCode(), wxID_CANCEL);
        // Without a listed device the record keeps what the constructor gave it.
        EXPECT_STREQ(w->GetSettings().deviceKey, kKey);
        EXPECT_STREQ(w->GetSettings().internalModel, c.platform);
        EXPECT_EQ(w->GetSettings().furtherAction, 0);
    }
}

TEST_F(WizardFrame, NextRunsTheLeaveStepBackRunsNone) {
    m_disks.SetDisks({{"--", "--"}, {"KD-4000", "4000 GB"}});
    auto w = Make("HR-210", "PL9900");
    CountEvents(*w);
    std::vector<std::string> shots;
    const int code = RunDriven(*w, [&] {
        EXPECT_EQ(CurrentId(*w), 5004);
        EXPECT_EQ(m_shown[5004], 1);
        EXPECT_EQ(m_core.GetParentWindow(), w->GetPageOf<CWizardWelcome>()->GetPanel());
        Shot(w.get(), "wizard_welcome.png");
        Click(w.get(), wxID_FORWARD);  // one disk of two slots: on
        EXPECT_EQ(m_disks.detailCalls, 1);
        EXPECT_EQ(CurrentId(*w), 5007);
        EXPECT_EQ(m_leaving[5004], 1);
        EXPECT_EQ(m_shown[5007], 1);
        auto* name =
            wxDynamicCast(w->GetCurrentPage()->FindWindow(XRCID("IDC_KZP_SVRNAME")), wxTextCtrl);
        ASSERT_NE(name, nullptr);
        name->ChangeValue("");
        Click(w.get(), wxID_BACKWARD);  // no check of the empty name
        EXPECT_TRUE(m_boxes.asked.empty());
        EXPECT_EQ(CurrentId(*w), 5004);
        EXPECT_EQ(m_leaving[5007], 1);
        Click(w.get(), wxID_FORWARD);
        EXPECT_EQ(m_disks.detailCalls, 2);  // queried again
        const int leftBefore = m_leaving[5007];
        Click(w.get(), wxID_FORWARD);  // the empty name is refused
        EXPECT_EQ(m_boxes.asked.size(), 1u);
        EXPECT_EQ(CurrentId(*w), 5007);
        EXPECT_EQ(m_leaving[5007], leftBefore);
        EXPECT_EQ(m_core.GetParentWindow(), w->GetPageOf<CWizardServerName>()->GetPanel());
        name->ChangeValue("store-1");
        const int nextY = w->FindWindow(wxID_FORWARD)->GetPosition().y;
        for (int id : {5008, 5009, 5014, 5010, 5016}) {
            Click(w.get(), wxID_FORWARD);
            EXPECT_EQ(CurrentId(*w), id);
            Shot(w.get(), "wizard_page_" + std::to_string(id) + ".png");
            // A full layout keeps the buttons below the page (the page area never collapses).
            w->Layout();
            EXPECT_EQ(w->FindWindow(wxID_FORWARD)->GetPosition().y, nextY);
        }
        EXPECT_STREQ(w->GetSettings().serverName, "store-1");
        m_boxes.answers = {wxYES};
        Click(w.get(), wxID_CANCEL);  // the quit question, Yes
    });
    EXPECT_EQ(code, wxID_CANCEL);
    EXPECT_EQ(w->GetExitCode(), wxID_CANCEL);
}

TEST_F(WizardFrame, WelcomeKeepsTheUserUntilADiskIsReported) {
    auto w = Make("HR-210", "PL9900");
    CWizardWelcomePanel* welcome = w->GetPageOf<CWizardWelcome>()->GetPanel();
    welcome->SetServerName("fresh");
    // Capacity tags alone, and "--" models, are no disks.
    m_disks.answer = tavori::test::DetailsAnswer({{39, "4000 GB"}, {47, "2000 GB"}, {38, "--"}});
    EXPECT_FALSE(welcome->CheckDisksBeforeLeave());
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].text, CWizardWelcomePanel::NoDiskMessage("fresh", kKey));
    EXPECT_EQ(m_boxes.asked[0].caption, "Error");
    EXPECT_EQ(m_boxes.asked[0].style & wxICON_ERROR, wxICON_ERROR);
    EXPECT_EQ(m_boxes.asked[0].parent, welcome);
    // Slots 9 and 16 count.
    m_disks.answer = tavori::test::DetailsAnswer({{230, "KD-9"}, {244, "KD-16"}, {246, "KD-17"}});
    EXPECT_EQ(welcome->CountDisks(), 2);

    // No answer: three queries, the question; Yes three more, then No gives up quietly.
    m_boxes.asked.clear();
    m_disks.detailCalls = 0;
    m_disks.detailResults = {DEVICE_NO_ANSWER};
    m_boxes.answers = {wxYES, wxNO};
    EXPECT_FALSE(welcome->CheckDisksBeforeLeave());
    EXPECT_EQ(m_disks.detailCalls, 6);
    ASSERT_EQ(m_boxes.asked.size(), 2u);
    EXPECT_EQ(m_boxes.asked[0].text, CWizardWelcomePanel::QueryFailedQuestion());
    EXPECT_EQ(m_boxes.asked[0].style & (wxYES_NO | wxICON_ERROR), wxYES_NO | wxICON_ERROR);
    // A cancelled wait: no message at all.
    m_boxes.asked.clear();
    m_disks.detailCalls = 0;
    m_disks.detailResults = {DEVICE_CANCELLED};
    EXPECT_EQ(welcome->CountDisks(), -1);
    EXPECT_EQ(m_disks.detailCalls, 1);
    EXPECT_TRUE(m_boxes.asked.empty());
}

TEST_F(WizardFrame, CancelAsksTheQuitQuestionAndEndsWithCancel) {
    auto w = Make("HR-210", "PL9900");
    m_boxes.answers = {wxNO, wxYES};
    const int code = RunDriven(*w, [&] {
        Click(w.get(), wxID_CANCEL);  // No: stays
        EXPECT_TRUE(w->IsModal());
        EXPECT_EQ(CurrentId(*w), 5004);
        Click(w.get(), wxID_CANCEL);  // Yes
    });
    EXPECT_EQ(code, wxID_CANCEL);
    ASSERT_EQ(m_boxes.asked.size(), 2u);
    EXPECT_EQ(m_boxes.asked[0].text, CSettingsPanel::QuitQuestion());
    EXPECT_EQ(m_core.GetParentWindow(), nullptr);
}

TEST_F(WizardFrame, FinishPageShowsSuccessAfterACompletedRun) {
    auto w = Make("HR-210", "PL9900");
    CWizardFinishPanel* finish = w->GetPageOf<CWizardFinish>()->GetPanel();
    w->GetSettings().furtherAction = 1;
    finish->OnInitDialog();
    auto* box = wxDynamicCast(finish->FindWindow(XRCID("IDC_CHECK_FURTHER_ACTION")), wxCheckBox);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetValue());
    auto* ok = wxDynamicCast(finish->FindWindow(XRCID("IDC_STATIC_OK")), wxStaticText);
    const wxString success = ok->GetLabel();
    wxCommandEvent shown(TAVORI_EVT_PAGE_SHOWN, 0);
    finish->OnPageShown(shown);
    EXPECT_EQ(ok->GetLabel(), success);
    EXPECT_EQ(m_core.GetParentWindow(), finish);
    EXPECT_FALSE(w->FindWindow(wxID_CANCEL)->IsShown());
    EXPECT_FALSE(w->FindWindow(wxID_BACKWARD)->IsShown());
    EXPECT_TRUE(finish->StoreSettings());
    EXPECT_EQ(w->GetSettings().furtherAction, 0);  // hidden: not chosen

    // After an aborted run the success line carries the failure text, wrapped whole.
    auto* ng = wxDynamicCast(finish->FindWindow(XRCID("IDC_STATIC_NG")), wxStaticText);
    ASSERT_NE(ng, nullptr);
    EXPECT_FALSE(ng->IsShown());
    w->GetSettings().configuringResult = -1;
    finish->OnPageShown(shown);
    wxString label = ok->GetLabel(), failure = ng->GetLabel();
    label.Replace("\n", " ");
    failure.Replace("\n", " ");
    EXPECT_EQ(label, failure);
    EXPECT_GE(ok->GetSize().y, ok->GetBestSize().y);
}

}  // namespace
}  // namespace tavori::test
