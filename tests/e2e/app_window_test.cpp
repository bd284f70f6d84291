// The main window against simulated devices: start-up with the menu strip, the search and its
// endings, the first-time-setup offers, the language message and the exit paths.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <memory>

#include "AboutDlg.h"
#include "AppSession.h"
#include "AskInitSetupDlg.h"
#include "LanguageManager.h"
#include "MenuStrip.h"
#include "SimHarness.h"
#include "WOLDlg.h"
#include "WarnNoServerDlg.h"

// The C library keeps the search path it builds from LOCPATH at every setlocale call.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

using tavori::test::SimOptions;
using tavori::test::SimulatedDevices;
using tavori::test::TestNet;
using tavori_apps::AppSession;
using tavori_apps::ListMac;
using tavori_test::ModalScript;

constexpr int kShortSearchMs = 2500;

std::string OneDevice(const std::string& mac, const std::string& name, const std::string& extra = "") {
    return R"({"devices":[{"mac":")" + mac + R"(","name":")" + name + "\"" + extra + "}]}";
}

class AppWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "runs inside tools/netrun";
        ASSERT_FALSE(tavori_apps::AppDir().empty()) << "runs from a private application folder";
        CGeneralTavoriDlg::SetSearchDurationMs(kShortSearchMs);
    }
    // One simulator per device namespace, one device each.
    void StartDevices(const std::vector<std::string>& configs) {
        for (size_t i = 0; i < configs.size(); ++i) {
            sims_.push_back(std::make_unique<SimulatedDevices>(configs[i], SimOptions::InDevice(int(i))));
            ASSERT_TRUE(sims_.back()->Ready()) << sims_.back()->Error();
        }
    }
    std::vector<std::unique_ptr<SimulatedDevices>> sims_;
    AppSession app_;
};

TEST_F(AppWindowTest, ThreeDevicesAreListedBelowTheMenuStrip) {
    StartDevices({OneDevice("00:08:9B:AB:CD:11", "alpha"), OneDevice("00:08:9B:AB:CD:12", "bravo"),
                  OneDevice("00:08:9B:AB:CD:13", "charlie", R"(,"model":"PD-400","display_model":"PD-400")")});
    // charlie leaves its model out of the discovery answer: its row is completed by details.
    ASSERT_TRUE(sims_[2]->SetBehaviour("00:08:9B:AB:CD:13", 1, {{"omit", {40, 73}}}));
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitSearchEnd(kShortSearchMs + 5000));
    ASSERT_EQ(app_.List()->GetItemCount(), 3);

    const tavori::test::TestNetInfo& net = TestNet::Info();
    struct Expect {
        const char* mac;
        const char* name;
        const char* type;
    } rows[] = {{"00:08:9B:AB:CD:11", "alpha", "NAS"},
                {"00:08:9B:AB:CD:12", "bravo", "NAS"},
                {"00:08:9B:AB:CD:13", "charlie", "NVR"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        const long row = app_.RowOfMac(ListMac(rows[i].mac));
        ASSERT_GE(row, 0);
        wxListCtrl* list = app_.List();
        EXPECT_EQ(list->GetItemText(row, COL_NAME), rows[i].name);
        EXPECT_EQ(list->GetItemText(row, COL_IP), net.deviceIps[i]);
        EXPECT_EQ(list->GetItemText(row, COL_SERVER_TYPE), rows[i].type);
        EXPECT_EQ(list->GetItemText(row, COL_VERSION), "3.52 (20261201)");
    }
    // Three broadcasts reached every device; one details request for charlie.
    EXPECT_EQ(sims_[0]->Requests(1).size(), 3u);
    EXPECT_GE(sims_[2]->Requests(5).size(), 1u);

    // The menu strip: shown, as wide as the dialog, right above it.
    TavoriMainFrame* frame = app_.Frame();
    ASSERT_TRUE(frame->IsShown());
    const wxRect strip = frame->GetScreenRect();
    const wxRect dialog = app_.Dialog()->GetScreenRect();
    EXPECT_EQ(strip.GetWidth(), dialog.GetWidth());
    EXPECT_EQ(strip.GetBottom() + 1, dialog.GetTop());
    EXPECT_GT(strip.GetHeight(), 10);
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 5u);

    // A picture for people: the window with its menu and the three rows.
    tavori_test::Pump(300);
    wxImage shot = tavori_test::CaptureScreen(strip.Union(dialog));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile(tavori_apps::ArtifactPath("app_window_three_devices.png"), wxBITMAP_TYPE_PNG));

    // Moving the dialog takes the strip along.
    app_.Dialog()->Move(dialog.GetLeft() + 40, dialog.GetTop() + 30);
    ASSERT_TRUE(tavori_test::PumpUntil([&] {
        return frame->GetScreenRect().GetBottom() + 1 == app_.Dialog()->GetScreenRect().GetTop() &&
               frame->GetScreenRect().GetLeft() == app_.Dialog()->GetScreenRect().GetLeft();
    }, 3000));
}

TEST_F(AppWindowTest, NothingAnsweringShowsTheNoDeviceDialogAfterEightSeconds) {
    CGeneralTavoriDlg::SetSearchDurationMs(SEARCH_PROGRESS_MS);  // the real length
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    bool warned = false;
    ModalScript script({[&](wxDialog* d) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        warned = dynamic_cast<CWarnNoServerDlg*>(d) != nullptr;
        return int(wxID_OK);
    }});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitSearchEnd(15000));
    EXPECT_TRUE(warned);
    EXPECT_GE(seconds, 7.9);
    EXPECT_LE(seconds, 10.0);
    EXPECT_EQ(app_.List()->GetItemCount(), 0);
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST_F(AppWindowTest, DevicesNotSetUpAreOfferedLastRowFirstUntilDontAskAgain) {
    const std::string notSetUp = R"(,"initialized":0)";
    StartDevices({OneDevice("00:08:9B:AB:CD:21", "one", notSetUp), OneDevice("00:08:9B:AB:CD:22", "two", notSetUp),
                  OneDevice("00:08:9B:AB:CD:23", "three", notSetUp)});
    std::vector<wxString> offered;
    auto offer = [&](bool tick) {
        return [&offered, tick](wxDialog* d) {
            auto* ask = dynamic_cast<CAskInitSetupDlg*>(d);
            EXPECT_NE(ask, nullptr);
            if (!ask) return int(wxID_CANCEL);
            d->InitDialog();  // fills the message with name and address
            wxWindow* msg = d->FindWindow(XRCID("IDC_MSG_ASK_INIT_SETUP"));
            offered.push_back(msg ? msg->GetLabel() : wxString());
            if (tick)
                if (auto* box = wxDynamicCast(d->FindWindow(XRCID("IDC_CHECK_NO_ASK_AGAIN")), wxCheckBox))
                    box->SetValue(true);
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            d->GetEventHandler()->ProcessEvent(cancel);  // reads the check box
            return int(wxID_CANCEL);
        };
    };
    ModalScript script({offer(false), offer(true)});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitSearchEnd(kShortSearchMs + 5000));
    wxListCtrl* list = app_.List();
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(offered.size(), 2u);  // the tick in the second offer ended the offers
    EXPECT_NE(offered[0].Find(list->GetItemText(2, COL_NAME)), wxNOT_FOUND) << offered[0];
    EXPECT_NE(offered[0].Find(list->GetItemText(2, COL_IP)), wxNOT_FOUND) << offered[0];
    EXPECT_NE(offered[1].Find(list->GetItemText(1, COL_NAME)), wxNOT_FOUND) << offered[1];
    EXPECT_TRUE(app_.Dialog()->GetDontAskAgain());
}

TEST_F(AppWindowTest, CancelEndsTheSearchWithoutOffersAndLateAnswersAreStillListed) {
    CGeneralTavoriDlg::SetSearchDurationMs(60000);
    // The second device sleeps through the search and announces itself when woken.
    StartDevices({R"({"devices":[{"mac":"00:08:9B:AB:CD:31","name":"awake","initialized":0},
                                 {"mac":"00:08:9B:AB:CD:32","name":"late","asleep":true}]})"});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitRows(1, 10000));
    ASSERT_TRUE(app_.Dialog()->IsSearching());
    app_.Dialog()->GetSearchProgress()->OnCancel();  // no offers, no no-device dialog
    ASSERT_TRUE(app_.WaitSearchEnd(3000));
    EXPECT_EQ(app_.Dialog()->GetSelectedRow(), -1);
    ASSERT_TRUE(sims_[0]->Wake("00:08:9B:AB:CD:32"));
    ASSERT_TRUE(app_.WaitRows(2, 10000));
    EXPECT_GE(app_.RowOfMac(ListMac("00:08:9B:AB:CD:32")), 0);
}

TEST_F(AppWindowTest, LanguageMessageIsEmptyInEnglish) {
    AppSession::WriteIni("[Setting]\nShow System Language String=1\n");
    ModalScript script({ModalScript::ExpectMessage("", "Message")});
    ASSERT_TRUE(app_.Start(""));
    EXPECT_EQ(script.Remaining(), 0u);
    app_.Close();  // during the search: the exit waits for the search thread
}

TEST_F(AppWindowTest, LanguageMessageNamesGermanAndTheWindowSpeaksIt) {
    const std::string locpath = tavori_apps::AppDir() + "locales";
    wxFileName::Mkdir(locpath, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string cmd = "localedef -i de_DE -f UTF-8 " + locpath + "/de_DE.UTF-8 >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    if (!(rc == 0 || WEXITSTATUS(rc) == 1)) GTEST_SKIP() << "localedef unusable";
    setenv("LOCPATH", locpath.c_str(), 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    AppSession::WriteIni("[Setting]\nShow System Language String=1\n");
    auto language = std::make_unique<CLanguageManager>();
    language->InitLanguage();
    ASSERT_EQ(language->GetShortName(), "de_DE");
    {
        ModalScript script({ModalScript::ExpectMessage("de_DE", "Message")});
        ASSERT_TRUE(app_.Start(language->GetShortName()));
        EXPECT_EQ(script.Remaining(), 0u);
    }
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(app_.List()->GetColumn(COL_IP, heading));
    EXPECT_EQ(heading.GetText(), "IP-Adresse");
    wxMenuBar* bar = app_.Frame()->GetMenuBar();
    EXPECT_NE(bar->FindMenu("Server"), wxNOT_FOUND);
    // The menus are found under their German titles: enabling reaches them.
    app_.Dialog()->EnableControls(false);
    EXPECT_FALSE(bar->FindItem(XRCID("IDM_REFRESH"))->IsEnabled());
    EXPECT_FALSE(bar->FindItem(wxID_ABOUT)->IsEnabled());
    app_.Close();
    language.reset();
    unsetenv("LOCPATH");
}

TEST_F(AppWindowTest, MenuOpensByKeyboardAndMouseAndItsCommandsReachTheFrame) {
    StartDevices({OneDevice("00:08:9B:AB:CD:41", "menus")});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitSearchEnd(kShortSearchMs + 5000));
    TavoriMainFrame* frame = app_.Frame();
    int opened = 0, closed = 0;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) { ++opened; e.Skip(); });
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& e) { ++closed; e.Skip(); });

    wxUIActionSimulator input;
    const wxRect dialog = app_.Dialog()->GetScreenRect();
    input.MouseMove(dialog.GetLeft() + dialog.GetWidth() / 2, dialog.GetTop() + 300);
    tavori_test::Pump(200);
    app_.Dialog()->Raise();
    app_.List()->SetFocus();
    tavori_test::Pump(200);

    // F10 from the dialog opens the first menu; Escape closes it.
    input.Char(WXK_F10);
    EXPECT_TRUE(tavori_test::PumpUntil([&] { return opened >= 1; }, 3000)) << "F10 opened no menu";
    input.Char(WXK_ESCAPE);
    tavori_test::PumpUntil([&] { return closed >= 1; }, 2000);
    input.Char(WXK_ESCAPE);
    tavori_test::Pump(200);

    // Alt+H opens Help; its last item is About, which the frame opens over the dialog.
    bool about = false;
    ModalScript script({[&](wxDialog* d) {
        about = dynamic_cast<CAboutDlg*>(d) != nullptr;
        return int(wxID_OK);
    }});
    app_.List()->SetFocus();
    tavori_test::Pump(100);
    input.Char('h', wxMOD_ALT);
    ASSERT_TRUE(tavori_test::PumpUntil([&] { return opened >= 2; }, 3000)) << "Alt+H opened no menu";
    tavori_test::Pump(200);
    input.Char(WXK_UP);
    tavori_test::Pump(100);
    input.Char(WXK_RETURN);
    EXPECT_TRUE(tavori_test::PumpUntil([&] { return about; }, 3000));

    // A click on the strip's first title opens that menu.
    const wxRect strip = frame->GetScreenRect();
    input.MouseMove(strip.GetLeft() + 20, strip.GetTop() + strip.GetHeight() / 2);
    tavori_test::Pump(100);
    const int before = opened;
    input.MouseClick();
    EXPECT_TRUE(tavori_test::PumpUntil([&] { return opened > before; }, 3000)) << "click opened no menu";
    input.Char(WXK_ESCAPE);
    tavori_test::Pump(200);
}

TEST_F(AppWindowTest, WakeOnLanCommandOpensTheDialogWithTheDevicesSeen) {
    StartDevices({OneDevice("00:08:9B:AB:CD:61", "sleeper")});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitSearchEnd(kShortSearchMs + 5000));
    size_t stored = 0;
    bool online = false;
    ModalScript script({[&](wxDialog* d) {
        auto* wol = dynamic_cast<CWOLDlg*>(d);
        EXPECT_NE(wol, nullptr);
        if (!wol) return int(wxID_CANCEL);
        stored = wol->Store().GetCount();
        online = stored > 0 && wol->Store().Item(0)->online;
        return int(wxID_CANCEL);
    }});
    wxCommandEvent wake(wxEVT_MENU, XRCID("IDM_WOL_DEVICE"));
    app_.Frame()->GetEventHandler()->ProcessEvent(wake);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(stored, 1u);  // the main dialog's store, copied in
    EXPECT_TRUE(online);    // seen by this search
}

TEST_F(AppWindowTest, ExitDuringASearchEndsTheProgram) {
    CGeneralTavoriDlg::SetSearchDurationMs(60000);
    StartDevices({OneDevice("00:08:9B:AB:CD:51", "exit")});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.Dialog()->IsSearching());
    wxWeakRef<wxFrame> frame(app_.Frame());
    wxWeakRef<wxDialog> dialog(app_.Dialog());
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    app_.Frame()->GetEventHandler()->ProcessEvent(exit);
    EXPECT_TRUE(tavori_test::PumpUntil([&] { return !frame && !dialog; }, 5000));
}

TEST_F(AppWindowTest, CloseButtonEndsTheProgramThroughTheFrame) {
    StartDevices({OneDevice("00:08:9B:AB:CD:52", "close")});
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.WaitSearchEnd(kShortSearchMs + 5000));
    wxWeakRef<wxFrame> frame(app_.Frame());
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    app_.Dialog()->GetEventHandler()->ProcessEvent(cancel);
    EXPECT_TRUE(tavori_test::PumpUntil([&] { return !frame; }, 5000));
}

}  // namespace
