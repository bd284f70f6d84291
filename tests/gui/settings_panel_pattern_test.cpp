// The settings-panel pattern: the modified flag and its queued notification, StoreSettings and
// Apply around a panel's own rules, and the page wrapper's wiring (page shown sets the core's
// parent window, the quit question, init-dialog in either event form).
#include <gtest/gtest.h>

#include <vector>
#include <wx/frame.h>
#include <wx/wizard.h>

#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "PanelServices.h"
#include "PanelWizardPage.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardPageEvents.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

PanelServices WithCore(std::function<Ravlo_NAS_Dll*()> core) {
    PanelServices s;
    s.core = std::move(core);
    return s;
}

wxDEFINE_EVENT(TEST_EVT_MODIFIED, wxCommandEvent);

// A panel whose rules are scripted by the test.
class ProbePanel : public CSettingsPanel {
public:
    explicit ProbePanel(wxWindow* parent)
        : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_SERVER_NAME"), wxS("Server Name")) {}
    bool Validate(bool) override { return accept; }
    void OnInitDialog() override { ++inits; }
    bool accept = true;
    int result = DEVICE_SUCCESS;
    int inits = 0, stores = 0, sends = 0;

protected:
    void StoreInto(WizardSettings& record) override {
        ++stores;
        SetSettingsText(record.serverName, "stored");
    }
    int SendToDevice(Ravlo_NAS_Dll&) override {
        ++sends;
        return result;
    }
};

class PanelPattern : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        frame_ = new wxFrame(nullptr, wxID_ANY, "host");
        frame_->Bind(TEST_EVT_MODIFIED, [this](wxCommandEvent& e) { posted_.push_back(e.GetId()); });
    }
    void TearDown() override { frame_->Destroy(); }

    wxFrame* frame_ = nullptr;
    std::vector<int> posted_;
    Ravlo_NAS_Dll core_;
    ScopedPanelServices services_{WithCore([this] { return &core_; })};
};

TEST_F(PanelPattern, SetModifiedPostsForTrueAndFalseOnlyWithATarget) {
    ProbePanel panel(frame_);
    EXPECT_FALSE(panel.IsModified());
    EXPECT_EQ(panel.GetTabTitle(), "Server Name");
    panel.SetModified(true);
    EXPECT_TRUE(panel.IsModified());
    tavori::test::Pump(50);
    EXPECT_TRUE(posted_.empty());

    panel.SetNotify(frame_, TEST_EVT_MODIFIED);
    panel.SetModified(true);
    panel.SetModified(false);
    EXPECT_TRUE(posted_.empty()) << "delivered later, not from inside SetModified";
    ASSERT_TRUE(PumpUntil([&] { return posted_.size() == 2; }, 2000));
    EXPECT_EQ(posted_[0], 0);
    EXPECT_FALSE(panel.IsModified());
    panel.ResetModified();
    tavori::test::Pump(50);
    EXPECT_EQ(posted_.size(), 2u);
}

TEST_F(PanelPattern, StoreSettingsAndApplyFollowThePanelsRules) {
    ProbePanel panel(frame_);
    WizardSettings record;
    panel.accept = false;
    EXPECT_FALSE(panel.StoreSettings());
    panel.accept = true;
    EXPECT_TRUE(panel.StoreSettings()) << "no record: still accepted";
    EXPECT_EQ(panel.stores, 0);
    panel.SetSettings(&record);
    EXPECT_TRUE(panel.StoreSettings());
    EXPECT_STREQ(record.serverName, "stored");

    panel.SetModified(true);
    panel.result = DEVICE_FAILURE;
    EXPECT_FALSE(panel.Apply());
    EXPECT_TRUE(panel.IsModified());
    panel.result = DEVICE_SUCCESS;
    EXPECT_TRUE(panel.Apply());
    EXPECT_FALSE(panel.IsModified());
    EXPECT_EQ(panel.sends, 2);
}

TEST_F(PanelPattern, ApplyWithoutACoreFailsAndKeepsTheFlag) {
    ScopedPanelServices none(WithCore([]() -> Ravlo_NAS_Dll* { return nullptr; }));
    ProbePanel panel(frame_);
    panel.SetModified(true);
    EXPECT_FALSE(panel.Apply());
    EXPECT_TRUE(panel.IsModified());
    EXPECT_EQ(panel.sends, 0);
}

struct Asked {
    wxString text, caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

class PageWrapper : public PanelPattern {
protected:
    void SetUp() override {
        PanelPattern::SetUp();
        wizard_ = new wxWizard(frame_, wxID_ANY, "Velmora");
        page_ = new CPanelWizardPageOf<ProbePanel>(wizard_);
    }
    void TearDown() override {
        wizard_->Destroy();
        PanelPattern::TearDown();
    }
    // Sends the toolkit's cancel event to the page as the wizard does; true when allowed.
    bool Cancel() {
        wxWizardEvent event(wxEVT_WIZARD_CANCEL, wizard_->GetId(), false, page_);
        event.SetEventObject(wizard_);
        page_->GetEventHandler()->ProcessEvent(event);
        return event.IsAllowed();
    }
    ScopedPanelServices Answer(int code) {
        PanelServices s;
        s.messageBox = [this, code](const wxString& t, const wxString& c, long st, wxWindow* p) {
            asked_.push_back({t, c, st, p});
            return code;
        };
        return ScopedPanelServices(s);
    }

    wxWizard* wizard_ = nullptr;
    CPanelWizardPageOf<ProbePanel>* page_ = nullptr;
    std::vector<Asked> asked_;
};

TEST_F(PageWrapper, PageShownMakesThePanelTheCoresParentWindow) {
    ProbePanel* panel = page_->GetPanel();
    EXPECT_EQ(panel->GetParent(), page_);
    PostPageEvent(page_->GetEventHandler(), TAVORI_EVT_PAGE_SHOWN);
    EXPECT_EQ(core_.GetParentWindow(), nullptr) << "posted, not sent";
    ASSERT_TRUE(PumpUntil([&] { return core_.GetParentWindow() == panel; }, 2000));
    // Leaving changes nothing for a panel without its own leave step.
    PostPageEvent(page_->GetEventHandler(), TAVORI_EVT_PAGE_LEAVING);
    tavori::test::Pump(50);
    EXPECT_EQ(core_.GetParentWindow(), panel);
}

TEST_F(PageWrapper, QuitQuestionNoKeepsTheWizardAndTheParent) {
    core_.SetParentWindow(page_->GetPanel());
    {
        auto answer = Answer(wxNO);
        EXPECT_FALSE(Cancel());
    }
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, "Are you sure that you want to quit Velmora?");
    EXPECT_EQ(asked_[0].caption, "Warning");
    EXPECT_EQ(asked_[0].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(asked_[0].parent, page_->GetPanel());
    EXPECT_EQ(core_.GetParentWindow(), page_->GetPanel());

    auto answer = Answer(wxYES);
    EXPECT_TRUE(Cancel());
    EXPECT_EQ(core_.GetParentWindow(), nullptr);
}

TEST_F(PageWrapper, InitDialogArrivesInEitherForm) {
    ProbePanel* panel = page_->GetPanel();
    wxInitDialogEvent init(0);
    page_->GetEventHandler()->ProcessEvent(init);
    EXPECT_EQ(panel->inits, 1);
    // The wizard posts a command event of the init-dialog type.
    wxCommandEvent posted(wxEVT_INIT_DIALOG, 0);
    page_->GetEventHandler()->AddPendingEvent(posted);
    ASSERT_TRUE(PumpUntil([&] { return panel->inits == 2; }, 2000));
    // Sent to the panel itself (the sheet's way).
    panel->InitDialog();
    EXPECT_EQ(panel->inits, 3);
}

TEST(PageEvents, OwnTypesDifferFromTheToolkitsAndComeInOrder) {
    EXPECT_NE(TAVORI_EVT_PAGE_SHOWN, wxEVT_WIZARD_PAGE_SHOWN);
    EXPECT_NE(TAVORI_EVT_PAGE_LEAVING, wxEVT_WIZARD_PAGE_CHANGING);
    EXPECT_EQ(static_cast<int>(TAVORI_EVT_PAGE_LEAVING), static_cast<int>(TAVORI_EVT_PAGE_SHOWN) + 1);
}

}  // namespace
}  // namespace tavori::test
