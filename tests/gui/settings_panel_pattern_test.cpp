// The settings-panel pattern: the modified flag and its queued notification, StoreSettings and
// Apply around a panel's own rules, and the page wrapper's wiring (page shown sets the core's
// parent window, the quit question, init-dialog in either event form).
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/wizard.h>
#include <vector>

#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "PanelServices.h"
#include "PanelWizardPage.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardPageEvents.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

// Stores the getter rather than its result, so a test decides at call time which core, or null,
// the panel code receives.
PanelServices WithCore(std::function<Ravlo_NAS_Dll*()> core) {
    PanelServices s;
    s.core = std::move(core);
    return s;
}

// A type of the test's own, so whatever the frame's handler records can only come from a
// notification set up with it.
wxDEFINE_EVENT(TEST_EVT_MODIFIED, wxCommandEvent);

// A panel whose rules are scripted by the test.
class ProbePanel : public CSettingsPanel {
public:
    explicit ProbePanel(wxWindow* parent)
        : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_SERVER_NAME"), wxS("Server Name")) {}
    // StoreSettings gets its verdict from here: with accept false it returns false.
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
    // Apply succeeds or fails by this code. The count shows whether the device step was reached at
    // all, which the return value of Apply alone can't tell.
    int SendToDevice(Ravlo_NAS_Dll&) override {
        ++sends;
        return result;
    }
};

class PanelPattern : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        m_frame = new wxFrame(nullptr, wxID_ANY, "host");
        m_frame->Bind(TEST_EVT_MODIFIED,
                      [this](wxCommandEvent& e) { m_posted.push_back(e.GetId()); });
    }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
    std::vector<int> m_posted;
    Ravlo_NAS_Dll m_core;
    // Declared after m_core on purpose of order: members are destroyed in reverse, so the override
    // ends while the core its getter points to still exists.
    ScopedPanelServices m_services{WithCore([this] { return &m_core; })};
};

TEST_F(PanelPattern, SetModifiedPostsForTrueAndFalseOnlyWithATarget) {
    // The panel lives on the stack as a child of the frame. It is destroyed at the end of the test
    // body, before TearDown destroys the frame, so the frame never deletes it.
    ProbePanel panel(m_frame);
    EXPECT_FALSE(panel.IsModified());
    EXPECT_EQ(panel.GetTabTitle(), "Server Name");
    panel.SetModified(true);
    EXPECT_TRUE(panel.IsModified());
    // Gives a wrongly queued event the chance to arrive; without pumping, the empty check would
    // prove nothing.
    tavori::test::Pump(50);
    EXPECT_TRUE(m_posted.empty());

    panel.SetNotify(m_frame, TEST_EVT_MODIFIED);
    panel.SetModified(true);
    panel.SetModified(false);
    EXPECT_TRUE(m_posted.empty()) << "delivered later, not from inside SetModified";
    ASSERT_TRUE(PumpUntil([&] { return m_posted.size() == 2; }, 2000));
    // SetNotify was given no id, so the recorded event id is 0.
    EXPECT_EQ(m_posted[0], 0);
    EXPECT_FALSE(panel.IsModified());
    // The target is still set here, yet ResetModified must post nothing: the count stays at 2.
    panel.ResetModified();
    tavori::test::Pump(50);
    EXPECT_EQ(m_posted.size(), 2u);
}

TEST_F(PanelPattern, StoreSettingsAndApplyFollowThePanelsRules) {
    ProbePanel panel(m_frame);
    WizardSettings record;
    panel.accept = false;
    EXPECT_FALSE(panel.StoreSettings());
    panel.accept = true;
    EXPECT_TRUE(panel.StoreSettings()) << "no record: still accepted";
    // Without a record there is nowhere to store, so StoreInto must not run even though the call
    // succeeds.
    EXPECT_EQ(panel.stores, 0);
    panel.SetSettings(&record);
    EXPECT_TRUE(panel.StoreSettings());
    EXPECT_STREQ(record.serverName, "stored");

    panel.SetModified(true);
    panel.result = DEVICE_FAILURE;
    EXPECT_FALSE(panel.Apply());
    // A failed send keeps the flag, so the change still counts as unsaved and Apply can be
    // repeated.
    EXPECT_TRUE(panel.IsModified());
    panel.result = DEVICE_SUCCESS;
    EXPECT_TRUE(panel.Apply());
    EXPECT_FALSE(panel.IsModified());
    // One failed and one successful Apply, each sending once.
    EXPECT_EQ(panel.sends, 2);
}

TEST_F(PanelPattern, ApplyWithoutACoreFailsAndKeepsTheFlag) {
    // Overrides the fixture's core for this test only, with a getter that returns null. Apply must
    // then fail before SendToDevice, hence sends stays 0.
    ScopedPanelServices none(WithCore([]() -> Ravlo_NAS_Dll* { return nullptr; }));
    ProbePanel panel(m_frame);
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
        m_wizard = new wxWizard(m_frame, wxID_ANY, "Velmora");
        m_page = new CPanelWizardPageOf<ProbePanel>(m_wizard);
    }
    void TearDown() override {
        // The wizard is a child of the frame, so it goes first, while its parent still exists.
        m_wizard->Destroy();
        PanelPattern::TearDown();
    }
    // Sends the toolkit's cancel event to the page as the wizard does; true when allowed.
    bool Cancel() {
        wxWizardEvent event(wxEVT_WIZARD_CANCEL, m_wizard->GetId(), false, m_page);
        event.SetEventObject(m_wizard);
        // ProcessEvent runs the handlers before it returns, so a veto is already in the event when
        // IsAllowed is read. An event nobody vetoes stays allowed.
        m_page->GetEventHandler()->ProcessEvent(event);
        return event.IsAllowed();
    }
    // Keep the result in a named variable: the scripted answer lasts only as long as the returned
    // scope object.
    ScopedPanelServices Answer(int code) {
        PanelServices s;
        s.messageBox = [this, code](const wxString& t, const wxString& c, long st, wxWindow* p) {
            m_asked.push_back({t, c, st, p});
            return code;
        };
        return ScopedPanelServices(s);
    }

    wxWizard* m_wizard = nullptr;
    CPanelWizardPageOf<ProbePanel>* m_page = nullptr;
    std::vector<Asked> m_asked;
};

TEST_F(PageWrapper, PageShownMakesThePanelTheCoresParentWindow) {
    ProbePanel* panel = m_page->GetPanel();
    EXPECT_EQ(panel->GetParent(), m_page);
    PostPageEvent(m_page->GetEventHandler(), TAVORI_EVT_PAGE_SHOWN);
    EXPECT_EQ(m_core.GetParentWindow(), nullptr) << "posted, not sent";
    ASSERT_TRUE(PumpUntil([&] { return m_core.GetParentWindow() == panel; }, 2000));
    // Leaving changes nothing for a panel without its own leave step.
    PostPageEvent(m_page->GetEventHandler(), TAVORI_EVT_PAGE_LEAVING);
    // Lets the posted leaving event be handled first; otherwise the check below would pass without
    // testing it.
    tavori::test::Pump(50);
    EXPECT_EQ(m_core.GetParentWindow(), panel);
}

TEST_F(PageWrapper, QuitQuestionNoKeepsTheWizardAndTheParent) {
    // Set directly, so that the No answer has a parent window to preserve.
    m_core.SetParentWindow(m_page->GetPanel());
    {
        auto answer = Answer(wxNO);
        EXPECT_FALSE(Cancel());
    }
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].text, "Are you sure that you want to quit Velmora?");
    EXPECT_EQ(m_asked[0].caption, "Warning");
    EXPECT_EQ(m_asked[0].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(m_asked[0].parent, m_page->GetPanel());
    EXPECT_EQ(m_core.GetParentWindow(), m_page->GetPanel());

    auto answer = Answer(wxYES);
    // Yes lets the cancel through and also clears the core's parent window, so the core keeps no
    // pointer to a panel that goes away with the wizard.
    EXPECT_TRUE(Cancel());
    EXPECT_EQ(m_core.GetParentWindow(), nullptr);
}

TEST_F(PageWrapper, InitDialogArrivesInEitherForm) {
    ProbePanel* panel = m_page->GetPanel();
    wxInitDialogEvent init(0);
    // Handled synchronously, so the count is 1 at once; the pending event below needs the event
    // loop before it reaches 2.
    m_page->GetEventHandler()->ProcessEvent(init);
    EXPECT_EQ(panel->inits, 1);
    // The wizard posts a command event of the init-dialog type.
    wxCommandEvent posted(wxEVT_INIT_DIALOG, 0);
    m_page->GetEventHandler()->AddPendingEvent(posted);
    ASSERT_TRUE(PumpUntil([&] { return panel->inits == 2; }, 2000));
    // Sent to the panel itself (the sheet's way).
    panel->InitDialog();
    EXPECT_EQ(panel->inits, 3);
}

TEST(PageEvents, OwnTypesDifferFromTheToolkitsAndComeInOrder) {
    // With equal types, the toolkit's own page events would also trigger the handlers meant for
    // the posted ones.
    EXPECT_NE(TAVORI_EVT_PAGE_SHOWN, wxEVT_WIZARD_PAGE_SHOWN);
    EXPECT_NE(TAVORI_EVT_PAGE_LEAVING, wxEVT_WIZARD_PAGE_CHANGING);
    // Pins the two types as neighbours, shown first and leaving next, so defining another event
    // type between them fails here.
    EXPECT_EQ(static_cast<int>(TAVORI_EVT_PAGE_LEAVING),
              static_cast<int>(TAVORI_EVT_PAGE_SHOWN) + 1);
}

}  // namespace
}  // namespace tavori::test
