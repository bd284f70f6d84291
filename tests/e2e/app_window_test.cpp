// The main window against simulated devices: start-up with the menu strip, the search and its
// endings, the first-time-setup offers, the language message and the exit paths.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>

#include "AboutDlg.h"
#include "AppSession.h"
#include "AskInitSetupDlg.h"
#include "LanguageManager.h"
#include "LoginCheckDlg.h"
#include "MenuStrip.h"
#include "SimHarness.h"
#include "WOLDlg.h"
#include "WarnNoServerDlg.h"
#include "WelcomeInitDlg.h"
#include "ZBitmapButton.h"

namespace tavori::test {
namespace {

// Drives the main window inside the test process: simulated devices answer its search, an
// AppSession starts and closes the application, and the tests read back widgets, the simulators'
// request logs and captured pictures. The usual order is devices, Start, WaitSearchEnd, checks. A
// modal dialog would block the test, so a ModalScript has to exist before the action that opens
// one; its steps answer the dialogs in the order given. Injected input takes effect when events
// are pumped, which is why a Pump or PumpUntil follows it.
constexpr int kShortSearchMs = 2500;

// `extra` is pasted right behind the closing quote of the name, so it has to begin with a comma:
// `,"initialized":0` turns the entry into {"mac":"...","name":"one","initialized":0}. Nothing is
// escaped, so quotes or backslashes in the arguments would break the JSON.
std::string OneDevice(const std::string& mac, const std::string& name,
                      const std::string& extra = "") {
    return R"({"devices":[{"mac":")" + mac + R"(","name":")" + name + "\"" + extra + "}]}";
}

// The marks a user sees on the main window's buttons, with pictures under <artifacts>/ named by
// `tag`: Tab reaches a picture button and Exit, and a click on Refresh leaves its normal picture
// once the pointer has gone while the search ran.
void CheckButtonMarks(AppSession& app, const std::string& tag) {
    CGeneralTavoriDlg* dialog = app.Dialog();
    auto* refresh = dynamic_cast<ZBitmapButton*>(dialog->FindWindow(XRCID("IDC_BTN_REFRESH")));
    wxWindow* exitButton = dialog->FindWindow(wxID_CANCEL);
    // A failed ASSERT returns from this helper and not from the test that called it; the caller
    // carries on with its next statement.
    ASSERT_TRUE(refresh && exitButton);
    wxUIActionSimulator input;
    const wxRect list = app.List()->GetScreenRect();
    // Centred in the list's width, 40 pixels above its bottom edge. The point serves twice: as the
    // target of the first click, and later as the place where the pointer no longer hovers over
    // Refresh.
    const wxPoint away(list.GetLeft() + list.GetWidth() / 2, list.GetBottom() - 40);
    // A click into the list: without a window manager the keyboard follows a click.
    dialog->Raise();
    input.MouseMove(away);
    tavori::test::Pump(100);
    input.MouseClick();
    tavori::test::Pump(200);
    // The click brings the keyboard to the window; this fixes the control from which Tab starts
    // counting.
    app.List()->SetFocus();
    const wxRect whole = app.Frame()->GetScreenRect().Union(dialog->GetScreenRect());

    // Tab until a picture button has the keyboard, then on to Exit (bounded: every control once).
    ZBitmapButton* reached = nullptr;
    // The cast gives null both when another kind of control has the focus and when no window has
    // it, so in either case the loop presses Tab again.
    for (size_t i = 0; i < dialog->GetChildren().size() && !reached; ++i) {
        input.Char(WXK_TAB);
        tavori::test::Pump(80);
        reached = dynamic_cast<ZBitmapButton*>(wxWindow::FindFocus());
    }
    ASSERT_NE(reached, nullptr) << "Tab reaches no picture button";
    EXPECT_TRUE(reached->ShowsFocusMark());
    // What the dialog shows of a control: read through the dialog's own context, which holds
    // the picture as drawn (the screen's may lag behind a repaint).
    auto look = [dialog](wxWindow* control) {
        const wxImage shown = tavori::test::CaptureWindow(dialog);
        // The control's screen position becomes a position in the dialog's client area, which is
        // how the captured picture is addressed. Intersect cuts off what lies outside the picture,
        // since GetSubImage accepts only a rectangle inside it.
        const wxRect area =
            wxRect(dialog->ScreenToClient(control->GetScreenPosition()), control->GetSize())
                .Intersect(wxRect(shown.GetSize()));
        return shown.GetSubImage(area);
    };
    auto same = [](const wxImage& a, const wxImage& b) {
        // A wxImage holds three bytes for each pixel, so a 10x4 picture compares 120 bytes. The
        // sizes are compared first: with a smaller `b`, std::equal would read past its end.
        // Transparency is left out.
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
    };
    // Both pictures are taken at the one moment when the picture button has the focus and Exit has
    // not. After the next loop the roles are swapped, and each control is compared with its own
    // earlier look.
    const wxImage buttonFocused = look(reached);
    const wxImage exitUnfocused = look(exitButton);
    EXPECT_TRUE(tavori::test::CaptureWindow(dialog).SaveFile(
        tavori::test::ArtifactPath("app_window_" + tag + "_tab_button.png"), wxBITMAP_TYPE_PNG));
    // Other picture buttons may take the focus on the way; the loop ends early only at Exit.
    for (size_t i = 0; i < dialog->GetChildren().size() && wxWindow::FindFocus() != exitButton;
         ++i) {
        input.Char(WXK_TAB);
        tavori::test::Pump(80);
    }
    ASSERT_EQ(wxWindow::FindFocus(), exitButton) << "Tab reaches no Exit";
    EXPECT_FALSE(reached->ShowsFocusMark());
    // ShowsFocusMark reports the button's state; the pixel comparison proves that the drawing
    // really changes with it.
    EXPECT_FALSE(same(look(reached), buttonFocused)) << "the focused button looks as without focus";
    EXPECT_FALSE(same(look(exitButton), exitUnfocused)) << "Exit reached by Tab shows no focus";
    EXPECT_TRUE(tavori::test::CaptureWindow(dialog).SaveFile(
        tavori::test::ArtifactPath("app_window_" + tag + "_tab_exit.png"), wxBITMAP_TYPE_PNG));

    // A click on Refresh; the pointer leaves while the search runs.
    ASSERT_TRUE(refresh->IsEnabled());
    const wxRect r = refresh->GetScreenRect();
    input.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 3);
    // The addresses are compared, not the pixels: while hovered, the button points at the very
    // bitmap object it keeps for that state.
    ASSERT_TRUE(tavori::test::PumpUntil(
        [&] { return refresh->GetCurrentBitmap() == &refresh->GetBitmapHover(); }, 2000))
        << "no hover picture under the pointer";
    input.MouseClick();
    ASSERT_TRUE(tavori::test::PumpUntil([&] { return dialog->IsSearching(); }, 3000))
        << "the click started no search";
    input.MouseMove(away);
    // Five seconds of slack on top of the search itself: 2500 + 5000 = 7500 ms. This fits as long
    // as the calling test keeps the short search length from SetUp.
    ASSERT_TRUE(app.WaitSearchEnd(kShortSearchMs + 5000));
    tavori::test::Pump(300);
    EXPECT_TRUE(refresh->IsEnabled());
    EXPECT_EQ(refresh->GetCurrentBitmap(), &refresh->GetOwnNormalBitmap())
        << "hover picture outlasts the pointer";
    EXPECT_TRUE(tavori::test::CaptureScreen(whole).SaveFile(
        tavori::test::ArtifactPath("app_window_" + tag + "_after_refresh.png"), wxBITMAP_TYPE_PNG));
}

class AppWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "runs inside tools/netrun";
        ASSERT_FALSE(tavori::test::AppDir().empty()) << "runs from a private application folder";
        // The length is a static setting and outlives a test. Setting it here gives each test 2500
        // ms again, even after one that chose 60000.
        CGeneralTavoriDlg::SetSearchDurationMs(kShortSearchMs);
    }
    // One simulator per device namespace, one device each.
    void StartDevices(const std::vector<std::string>& configs) {
        // The index picks the configuration and the namespace together: configs[1] answers from
        // device namespace 1, so its address in the list is deviceIps[1].
        for (size_t i = 0; i < configs.size(); ++i) {
            m_sims.push_back(
                std::make_unique<SimulatedDevices>(configs[i], SimOptions::InDevice(int(i))));
            // This ends the helper and leaves the simulators started so far in m_sims; the test
            // body itself goes on.
            ASSERT_TRUE(m_sims.back()->Ready()) << m_sims.back()->Error();
        }
    }
    // Declared before m_app on purpose or not, the order matters: members are destroyed in
    // reverse, so the application session goes first, while the simulators still exist.
    std::vector<std::unique_ptr<SimulatedDevices>> m_sims;
    AppSession m_app;
};

TEST_F(AppWindowTest, ThreeDevicesAreListedBelowTheMenuStrip) {
    StartDevices({OneDevice("00:08:9B:AB:CD:11", "alpha"), OneDevice("00:08:9B:AB:CD:12", "bravo"),
                  OneDevice("00:08:9B:AB:CD:13", "charlie",
                            R"(,"model":"PD-400","display_model":"PD-400")")});
    // charlie leaves its model out of the discovery answer: its row is completed by details.
    ASSERT_TRUE(m_sims[2]->SetBehaviour("00:08:9B:AB:CD:13", 1, {{"omit", {40, 73}}}));
    // The changed behaviour has to be in place before this call, because the search begins with
    // the start and the first broadcast could otherwise be answered with the model included.
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    ASSERT_EQ(m_app.List()->GetItemCount(), 3);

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
        // Rows are found by MAC address and not by index, since the order in which the devices
        // answer is not fixed.
        const long row = m_app.RowOfMac(ListMac(rows[i].mac));
        ASSERT_GE(row, 0);
        wxListCtrl* list = m_app.List();
        EXPECT_EQ(list->GetItemText(row, COL_NAME), rows[i].name);
        EXPECT_EQ(list->GetItemText(row, COL_IP), net.deviceIps[i]);
        EXPECT_EQ(list->GetItemText(row, COL_SERVER_TYPE), rows[i].type);
        EXPECT_EQ(list->GetItemText(row, COL_VERSION), "3.52 (20261201)");
    }
    // Three broadcasts reached every device; one details request for charlie.
    EXPECT_EQ(m_sims[0]->Requests(1).size(), 3u);
    // A lower bound, unlike the exact count of broadcasts above: repeated details requests do not
    // fail the test.
    EXPECT_GE(m_sims[2]->Requests(5).size(), 1u);

    // The menu strip: shown, as wide as the dialog, right above it.
    TavoriMainFrame* frame = m_app.Frame();
    ASSERT_TRUE(frame->IsShown());
    const wxRect strip = frame->GetScreenRect();
    const wxRect dialog = m_app.Dialog()->GetScreenRect();
    EXPECT_EQ(strip.GetWidth(), dialog.GetWidth());
    // GetBottom is the last pixel row inside the rectangle, y + height - 1. A strip at y 0 with
    // height 24 has its bottom at 23, and the dialog has to begin at 24.
    EXPECT_EQ(strip.GetBottom() + 1, dialog.GetTop());
    EXPECT_GT(strip.GetHeight(), 10);
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 5u);

    // A picture for people: the window with its menu and the three rows.
    tavori::test::Pump(300);
    wxImage shot = tavori::test::CaptureScreen(strip.Union(dialog));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile(tavori::test::ArtifactPath("app_window_three_devices.png"),
                              wxBITMAP_TYPE_PNG));

    // Moving the dialog takes the strip along.
    m_app.Dialog()->Move(dialog.GetLeft() + 40, dialog.GetTop() + 30);
    // The strip follows in reaction to events, so its position is polled for up to 3 s and not
    // read once right after the move.
    ASSERT_TRUE(tavori::test::PumpUntil(
        [&] {
            return frame->GetScreenRect().GetBottom() + 1 ==
                       m_app.Dialog()->GetScreenRect().GetTop() &&
                   frame->GetScreenRect().GetLeft() == m_app.Dialog()->GetScreenRect().GetLeft();
        },
        3000));
}

TEST_F(AppWindowTest, NothingAnsweringShowsTheNoDeviceDialogAfterEightSeconds) {
    CGeneralTavoriDlg::SetSearchDurationMs(SEARCH_PROGRESS_MS);  // the real length
    // The clock starts before the application does, so the measured time holds the start-up as
    // well as the search. The upper limit of 10 s leaves room for that.
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    bool warned = false;
    ModalScript script({[&](wxDialog* d) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        warned = dynamic_cast<CWarnNoServerDlg*>(d) != nullptr;
        return int(wxID_OK);
    }});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(15000));
    EXPECT_TRUE(warned);
    EXPECT_GE(seconds, 7.9);
    EXPECT_LE(seconds, 10.0);
    EXPECT_EQ(m_app.List()->GetItemCount(), 0);
    // No step left over means that the dialog did open; without it the one scripted answer would
    // still be waiting.
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST_F(AppWindowTest, DevicesNotSetUpAreOfferedLastRowFirstUntilDontAskAgain) {
    const std::string notSetUp = R"(,"initialized":0)";
    StartDevices({OneDevice("00:08:9B:AB:CD:21", "one", notSetUp),
                  OneDevice("00:08:9B:AB:CD:22", "two", notSetUp),
                  OneDevice("00:08:9B:AB:CD:23", "three", notSetUp)});
    std::vector<wxString> offered;
    // Builds one script step. `tick` is captured by value because the step runs long after this
    // call has returned; `offered` is captured by reference and collects the texts of both steps
    // in order.
    auto offer = [&](bool tick) {
        return [&offered, tick](wxDialog* d) {
            auto* ask = dynamic_cast<CAskInitSetupDlg*>(d);
            EXPECT_NE(ask, nullptr);
            // EXPECT_NE records the failure but does not stop the step, so the null pointer has to
            // be turned away here. ASSERT_NE is no alternative: it returns without a value, and
            // this lambda returns an int.
            if (!ask) return int(wxID_CANCEL);
            // The step answers in place of showing the dialog, so the initialisation that showing
            // would trigger has to be asked for.
            d->InitDialog();  // fills the message with name and address
            wxWindow* msg = d->FindWindow(XRCID("IDC_MSG_ASK_INIT_SETUP"));
            offered.push_back(msg ? msg->GetLabel() : wxString());
            if (tick)
                if (auto* box =
                        wxDynamicCast(d->FindWindow(XRCID("IDC_CHECK_NO_ASK_AGAIN")), wxCheckBox))
                    box->SetValue(true);
            // Returning the id alone would bypass the dialog's own Cancel handling, and the tick
            // would have no effect on later offers.
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            d->GetEventHandler()->ProcessEvent(cancel);  // reads the check box
            return int(wxID_CANCEL);
        };
    };
    // Two answers for three devices: the offers start at row 2, move on to row 1, and the tick
    // given there has to keep row 0 from being offered.
    ModalScript script({offer(false), offer(true)});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    wxListCtrl* list = m_app.List();
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(offered.size(), 2u);  // the tick in the second offer ended the offers
    // The expected name comes from the list and not from the order of the configurations, because
    // any of the three devices may have landed in row 2.
    EXPECT_NE(offered[0].Find(list->GetItemText(2, COL_NAME)), wxNOT_FOUND) << offered[0];
    EXPECT_NE(offered[0].Find(list->GetItemText(2, COL_IP)), wxNOT_FOUND) << offered[0];
    EXPECT_NE(offered[1].Find(list->GetItemText(1, COL_NAME)), wxNOT_FOUND) << offered[1];
    EXPECT_TRUE(m_app.Dialog()->GetDontAskAgain());
}

// Dialogs and message boxes without a parent (the core's login, the no-device dialog, the
// setup offer of the web command, the reboot notice) stand over the main dialog, not over
// the menu strip at the top of the screen.
TEST_F(AppWindowTest, DialogsWithoutAParentStandOverTheMainDialog) {
    StartDevices({OneDevice("00:08:9B:AB:CD:46", "centre")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    tavori::test::Pump(200);
    const wxRect main = m_app.Dialog()->GetScreenRect();
    const wxPoint centre(main.x + main.width / 2, main.y + main.height / 2);
    // The halves are integer divisions, so odd sizes lose half a pixel (301 / 2 is 150); a
    // tolerance of 2 absorbs such rounding.
    auto expectCentred = [&](const wxRect& r, const char* what) {
        EXPECT_NEAR(r.x + r.width / 2, centre.x, 2) << what;
        EXPECT_NEAR(r.y + r.height / 2, centre.y, 2) << what;
    };
    struct Case {
        const char* what;
        // A factory and not a finished dialog, so that each one is created when its turn comes in
        // the loop below.
        std::function<wxDialog*()> make;
        const char* artifact;
    } cases[] = {
        {"login", [] { return new CLoginCheckDlg(nullptr, 5002, "Orvanta"); }, "login_centred.png"},
        {"no-device", [] { return new CWarnNoServerDlg(nullptr, 100, "Orvanta"); }, nullptr},
        {"setup offer", [] { return new CAskInitSetupDlg(nullptr, 168, "Orvanta"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxDialog* dialog = c.make();
        wxRect seen;
        // The dialog has to be shown for real, since its place on the screen is what is being
        // tested. The pump gives it time to settle before its rectangle is read.
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            tavori::test::Pump(300);
            seen = d->GetScreenRect();
            if (c.artifact) {
                wxImage shot =
                    tavori::test::CaptureScreen(m_app.Frame()->GetScreenRect().Union(main));
                EXPECT_TRUE(
                    shot.SaveFile(tavori::test::ArtifactPath(c.artifact), wxBITMAP_TYPE_PNG));
            }
            // Ends the modal loop; until then the ShowModal below does not return.
            d->EndModal(wxID_CANCEL);
        })});
        dialog->ShowModal();
        dialog->Destroy();
        expectCentred(seen, c.what);
    }
    // A native message box, as the reboot notice is shown: found by its caption on the display.
    ModalScript script({ModalScript::RunForReal([&](wxDialog*) {
        tavori::test::Pump(300);
        wxRect box;
        FILE* p = popen("xwininfo -name 'centre-notice' 2>/dev/null", "r");
        char line[256];
        while (p && fgets(line, sizeof(line), p)) {
            // Each line is tried against all four formats. A format that does not match leaves its
            // variable alone, so each field is filled by the line that carries it. If the window
            // is not found, the four values stay 0 and the centring check reports it.
            sscanf(line, "  Absolute upper-left X: %d", &box.x);
            sscanf(line, "  Absolute upper-left Y: %d", &box.y);
            sscanf(line, "  Width: %d", &box.width);
            sscanf(line, "  Height: %d", &box.height);
        }
        if (p) pclose(p);
        expectCentred(box, "message box");
        wxUIActionSimulator input;
        // The click gives the box the keyboard, and Return then presses its button. Both are
        // needed to end the box, because wxMessageBox below returns only after it has been
        // answered.
        input.MouseMove(box.x + box.width / 2, box.y + box.height / 2);
        input.MouseClick();
        tavori::test::Pump(100);
        input.Char(WXK_RETURN);
    })});
    wxMessageBox("The system is rebooting, please wait for a while.", "centre-notice", wxOK);
}

TEST_F(AppWindowTest, CancelEndsTheSearchWithoutOffersAndLateAnswersAreStillListed) {
    // With a search of a minute, an end within the 3 s allowed below can come only from the cancel
    // and not from the time running out.
    CGeneralTavoriDlg::SetSearchDurationMs(60000);
    // The second device sleeps through the search and announces itself when woken.
    StartDevices({R"({"devices":[{"mac":"00:08:9B:AB:CD:31","name":"awake","initialized":0},
                                 {"mac":"00:08:9B:AB:CD:32","name":"late","asleep":true}]})"});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitRows(1, 10000));
    ASSERT_TRUE(m_app.Dialog()->IsSearching());
    m_app.Dialog()->GetSearchProgress()->OnCancel();  // no offers, no no-device dialog
    ASSERT_TRUE(m_app.WaitSearchEnd(3000));
    EXPECT_EQ(m_app.Dialog()->GetSelectedRow(), -1);
    // Both devices live in simulator 0, so the sleeping one is woken through it. The search is
    // over by now, which makes the second row proof that an announcement is listed without one.
    ASSERT_TRUE(m_sims[0]->Wake("00:08:9B:AB:CD:32"));
    ASSERT_TRUE(m_app.WaitRows(2, 10000));
    EXPECT_GE(m_app.RowOfMac(ListMac("00:08:9B:AB:CD:32")), 0);
}

TEST_F(AppWindowTest, TabAndClickMarksShowOnTheButtons) {
    StartDevices({OneDevice("00:08:9B:AB:CD:47", "marks")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    ASSERT_EQ(m_app.List()->GetItemCount(), 1);
    CheckButtonMarks(m_app, "english");
}

TEST_F(AppWindowTest, LanguageMessageIsEmptyInEnglish) {
    // Has to be written before Start, because the message belongs to the start-up and the setting
    // must be there by then.
    AppSession::WriteIni("[Setting]\nShow System Language String=1\n");
    ModalScript script({ModalScript::ExpectMessage("", "Message")});
    ASSERT_TRUE(m_app.Start(""));
    EXPECT_EQ(script.Remaining(), 0u);
    m_app.Close();  // during the search: the exit waits for the search thread
}

TEST_F(AppWindowTest, LanguageMessageNamesGermanAndTheWindowSpeaksIt) {
    StartDevices({OneDevice("00:08:9B:AB:CD:45", "deutsch")});
    const std::string locpath = tavori::test::AppDir() + "locales";
    wxFileName::Mkdir(locpath, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The German locale is built inside the private application folder, and LOCPATH then points
    // the C library there. The test thus does not depend on the locales installed on the machine.
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 " + locpath + "/de_DE.UTF-8 >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // localedef ends with 1 when it gave warnings but still wrote the locale, so that counts as
    // success. std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    if (!(rc == 0 || WEXITSTATUS(rc) == 1)) GTEST_SKIP() << "localedef unusable";
    setenv("LOCPATH", locpath.c_str(), 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    // LC_ALL and LC_MESSAGES outrank LANG; left set, either could bring back another language for
    // the texts.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    AppSession::WriteIni("[Setting]\nShow System Language String=1\n");
    auto language = std::make_unique<CLanguageManager>();
    language->InitLanguage();
    ASSERT_EQ(language->GetShortName(), "de_DE");
    {
        ModalScript script({ModalScript::ExpectMessage("de_DE", "Message")});
        ASSERT_TRUE(m_app.Start(language->GetShortName()));
        EXPECT_EQ(script.Remaining(), 0u);
    }
    wxListItem heading;
    // GetColumn fills in the parts named by the mask; without the text bit the heading would come
    // back empty.
    heading.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(m_app.List()->GetColumn(COL_IP, heading));
    EXPECT_EQ(heading.GetText(), "IP-Adresse");
    wxMenuBar* bar = m_app.Frame()->GetMenuBar();
    EXPECT_NE(bar->FindMenu("Server"), wxNOT_FOUND);
    // No two titles, and no two items of one menu, share a mnemonic.
    auto mnemonic = [](const wxString& label) {
        const int amp = label.Find('&');
        return amp == wxNOT_FOUND ? wxString() : label.Mid(size_t(amp) + 1, 1).Upper();
    };
    std::set<wxString> titles;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        // insert().second is false when the letter is already in the set, which is how a repeated
        // mnemonic shows up.
        EXPECT_TRUE(titles.insert(mnemonic(bar->GetMenuLabel(m))).second) << bar->GetMenuLabel(m);
        // A fresh set for each menu, since a letter may be used again in another one.
        std::set<wxString> items;
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator()) {
                EXPECT_TRUE(items.insert(mnemonic(item->GetItemLabel())).second)
                    << item->GetItemLabel();
            }
    }
    // The texts could be checked during the search, but the button marks need it finished:
    // CheckButtonMarks requires Refresh to be enabled.
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    tavori::test::Pump(300);
    const wxRect strip = m_app.Frame()->GetScreenRect();
    wxImage shot = tavori::test::CaptureScreen(strip.Union(m_app.Dialog()->GetScreenRect()));
    EXPECT_TRUE(
        shot.SaveFile(tavori::test::ArtifactPath("app_window_german.png"), wxBITMAP_TYPE_PNG));
    CheckButtonMarks(m_app, "german");

    // Each button's shortcut label: German, clear of the button's caption and of the next
    // button, and the key it names is the key that clicks the button.
    std::vector<int> clicks;
    // Handlers added with Bind run newest first, and this one does not call Skip, so a click is
    // recorded here and goes no further to the dialog's own handlers. It refers to the local
    // `clicks`, so the application has to be closed before the test function ends.
    m_app.Dialog()->Bind(wxEVT_BUTTON,
                         [&clicks](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    // Hands Ctrl plus the key straight to the list's event handler. No real key press is involved,
    // so neither the focus nor the keyboard layout can change the result.
    auto press = [&](int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = true;
        event.SetEventObject(m_app.List());
        m_app.List()->GetEventHandler()->ProcessEvent(event);
        tavori::test::Pump(30);
    };
    // What each button draws: its picture, and its caption at the bottom.
    std::vector<wxRect> drawn;
    for (wxWindow* child : m_app.Dialog()->GetChildren()) {
        auto* button = dynamic_cast<ZBitmapButton*>(child);
        if (!button) continue;
        const wxRect b = button->GetRect();
        const wxBitmap* picture = button->GetCurrentBitmap();
        // The picture is centred in the width and starts at the top margin. In a button 100 wide
        // at x 20, a picture 60 wide begins at 20 + (100 - 60) / 2 = 40.
        drawn.emplace_back(b.x + (b.width - picture->GetWidth()) / 2, b.y + button->GetMarginY(),
                           picture->GetWidth(), picture->GetHeight());
        wxCoord tw = 0, th = 0;
        // Measured with the button's label font, which may differ from the font of the window
        // itself.
        button->GetTextExtent(button->GetLabel(), &tw, &th, nullptr, nullptr,
                              &button->GetLabelFont());
        // GetBottom() + 1 is the edge below the button. With y 10, height 90, a text 15 high and a
        // margin of 3, the caption starts at 100 - 15 - 3 = 82. These two rectangles repeat the
        // button's drawing rules and have to change along with them.
        drawn.emplace_back(b.x + (b.width - tw) / 2, b.GetBottom() + 1 - th - button->GetMarginY(),
                           tw, th);
    }
    for (const char* name :
         {"IDC_BTN_CONNECT", "IDC_BTN_CONFIG", "IDC_BTN_DETAIL", "IDC_BTN_REFRESH"}) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<ZBitmapButton*>(m_app.Dialog()->FindWindow(XRCID(name)));
        wxWindow* label = m_app.Dialog()->FindWindow(XRCID(wxString(name) + "_TEXT"));
        ASSERT_TRUE(button && label);
        ASSERT_TRUE(label->GetLabel().StartsWith("Strg+")) << label->GetLabel();
        wxCoord lw = 0, lh = 0;
        label->GetTextExtent(label->GetLabel(), &lw, &lh);
        // The extent of the text and not the size of the control, which may be larger than what is
        // visibly drawn.
        const wxRect text(label->GetPosition(), wxSize(lw, lh));
        for (const wxRect& area : drawn)
            EXPECT_FALSE(text.Intersects(area))
                << "label at " << text.x << "," << text.y << " over " << area.x << "," << area.y
                << " " << area.width << "x" << area.height;
        ASSERT_TRUE(button->IsEnabled());
        clicks.clear();
        // The last character of the label is taken as the key, so a label "Strg+X" would press
        // Ctrl+X. A changed translation is followed without touching the test.
        press(label->GetLabel().Last().GetValue());
        // Comparing the whole vector also catches a key that clicks two buttons, or the same one
        // twice.
        EXPECT_EQ(clicks, std::vector<int>{button->GetId()});
    }
    clicks.clear();
    for (int key : {'A', 'K', 'B'}) press(key);  // letters of the German captions only
    EXPECT_TRUE(clicks.empty());

    // The welcome heading fits its dialog in German too.
    {
        CWelcomeInitDlg welcome;
        wxWindow* heading = nullptr;
        // The controls sit one level down, inside the dialog's first child. The heading is
        // recognised by its translated text, looked up with the same message the dialog is
        // expected to show.
        for (wxWindow* child : welcome.GetChildren().front()->GetChildren())
            if (child->GetLabel() == _("Thank you for choosing product!")) heading = child;
        ASSERT_NE(heading, nullptr);
        // At least about 20 pixels have to stay free at the right edge; a longer translation would
        // run into them.
        EXPECT_LE(heading->GetRect().GetRight(), welcome.GetClientSize().GetWidth() - 20);
        welcome.Destroy();
    }
    // The menus are found under their German titles: enabling reaches them.
    m_app.Dialog()->EnableControls(false);
    EXPECT_FALSE(bar->FindItem(XRCID("IDM_REFRESH"))->IsEnabled());
    EXPECT_FALSE(bar->FindItem(wxID_ABOUT)->IsEnabled());
    // The order counts: first the window that uses the translated texts, then the language
    // manager, and last the path to the locale.
    m_app.Close();
    language.reset();
    unsetenv("LOCPATH");
}

TEST_F(AppWindowTest, MenuOpensByKeyboardAndMouseAndItsCommandsReachTheFrame) {
    StartDevices({OneDevice("00:08:9B:AB:CD:41", "menus")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    TavoriMainFrame* frame = m_app.Frame();
    int opened = 0, closed = 0;
    // Skip passes the event on, so the frame's own menu handling still runs and the counting
    // changes nothing.
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        ++opened;
        e.Skip();
    });
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& e) {
        ++closed;
        e.Skip();
    });

    wxUIActionSimulator input;
    const wxRect dialog = m_app.Dialog()->GetScreenRect();
    // Parks the pointer 300 pixels down in the dialog, clear of the menu titles, so that it does
    // not interfere with the choice made by keyboard.
    input.MouseMove(dialog.GetLeft() + dialog.GetWidth() / 2, dialog.GetTop() + 300);
    tavori::test::Pump(200);
    m_app.Dialog()->Raise();
    m_app.List()->SetFocus();
    tavori::test::Pump(200);

    // F10 from the dialog opens the first menu; Escape closes it.
    input.Char(WXK_F10);
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return opened >= 1; }, 3000)) << "F10 opened no menu";
    input.Char(WXK_ESCAPE);
    // The result is not checked: closing is a preparation for the next step here and not the thing
    // under test.
    tavori::test::PumpUntil([&] { return closed >= 1; }, 2000);
    // Covers the case that the first Escape closed the menu but left the keyboard with the menu
    // bar.
    input.Char(WXK_ESCAPE);
    tavori::test::Pump(200);

    // Alt+H opens Help; its last item is About, which the frame opens over the dialog.
    bool about = false;
    ModalScript script({[&](wxDialog* d) {
        about = dynamic_cast<CAboutDlg*>(d) != nullptr;
        return int(wxID_OK);
    }});
    m_app.List()->SetFocus();
    tavori::test::Pump(100);
    input.Char('h', wxMOD_ALT);
    // The counter runs on from F10, which brought it to at least 1.
    ASSERT_TRUE(tavori::test::PumpUntil([&] { return opened >= 2; }, 3000))
        << "Alt+H opened no menu";
    tavori::test::Pump(200);
    // From the top of a freshly opened menu, Up goes round to the last item.
    input.Char(WXK_UP);
    tavori::test::Pump(100);
    input.Char(WXK_RETURN);
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return about; }, 3000));

    // A click on the strip's first title opens that menu.
    const wxRect strip = frame->GetScreenRect();
    input.MouseMove(strip.GetLeft() + 20, strip.GetTop() + strip.GetHeight() / 2);
    tavori::test::Pump(100);
    // A baseline and not a fixed number, since the keyboard steps may have raised the counter by
    // more than one each.
    const int before = opened;
    input.MouseClick();
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return opened > before; }, 3000))
        << "click opened no menu";
    input.Char(WXK_ESCAPE);
    tavori::test::Pump(200);
}

TEST_F(AppWindowTest, WakeOnLanCommandOpensTheDialogWithTheDevicesSeen) {
    StartDevices({OneDevice("00:08:9B:AB:CD:61", "sleeper")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    size_t stored = 0;
    bool online = false;
    ModalScript script({[&](wxDialog* d) {
        auto* wol = dynamic_cast<CWOLDlg*>(d);
        EXPECT_NE(wol, nullptr);
        if (!wol) return int(wxID_CANCEL);
        // The values are copied out during the step, as the store belongs to the dialog and is
        // checked after the dialog has been answered.
        stored = wol->Store().GetCount();
        // The count is tested first, so that Item(0) is not asked of an empty store.
        online = stored > 0 && wol->Store().Item(0)->online;
        return int(wxID_CANCEL);
    }});
    // Sent straight to the frame, as choosing the menu item would do. The dialog is modal, so
    // ProcessEvent returns after it has been answered and the results can be checked without
    // pumping.
    wxCommandEvent wake(wxEVT_MENU, XRCID("IDM_WOL_DEVICE"));
    m_app.Frame()->GetEventHandler()->ProcessEvent(wake);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(stored, 1u);  // the main dialog's store, copied in
    EXPECT_TRUE(online);    // seen by this search
}

TEST_F(AppWindowTest, ExitDuringASearchEndsTheProgram) {
    // A full minute, so the exit certainly falls into a running search and has to end it early:
    // the windows get 5 s to disappear.
    CGeneralTavoriDlg::SetSearchDurationMs(60000);
    StartDevices({OneDevice("00:08:9B:AB:CD:51", "exit")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.Dialog()->IsSearching());
    // A weak reference turns null when its window is destroyed, while a plain pointer would be
    // left dangling and could not be tested.
    wxWeakRef<wxFrame> frame(m_app.Frame());
    wxWeakRef<wxDialog> dialog(m_app.Dialog());
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    m_app.Frame()->GetEventHandler()->ProcessEvent(exit);
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return !frame && !dialog; }, 5000));
}

// The window can be made smaller: at its smallest and largest size every control stays
// inside it, the list and Exit keep to the edges, and the columns share the list's width.
TEST_F(AppWindowTest, LayoutFollowsTheWindowSize) {
    StartDevices({OneDevice("00:08:9B:AB:CD:54", "sizes")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    CGeneralTavoriDlg* dialog = m_app.Dialog();
    for (const wxSize& size : {dialog->GetMinSize(), dialog->GetMaxSize()}) {
        SCOPED_TRACE(size.x);
        dialog->SetSize(size);
        // SetSize is a request to the display, so the test waits until the dialog reports the new
        // size before it measures anything.
        ASSERT_TRUE(tavori::test::PumpUntil([&] { return dialog->GetSize() == size; }, 3000));
        tavori::test::Pump(200);
        // A rectangle made from a size alone starts at 0,0, which puts it in the same coordinates
        // as the children's GetRect.
        const wxRect client(dialog->GetClientSize());
        std::vector<wxRect> buttons;
        for (const char* name : {"IDC_BTN_CONNECT", "IDC_BTN_SHAREFOLDER", "IDC_BTN_CONFIG",
                                 "IDC_BTN_DETAIL", "IDC_BTN_REFRESH"}) {
            const wxRect r = dialog->FindWindow(XRCID(name))->GetRect();
            EXPECT_TRUE(client.Contains(r)) << name;
            const wxRect label = dialog->FindWindow(XRCID(wxString(name) + "_TEXT"))->GetRect();
            EXPECT_TRUE(client.Contains(label)) << name;
            buttons.push_back(r);
        }
        // Neighbours have to start more than half a width apart: after a button 100 wide at x 10,
        // the next may begin at 61 but not at 60.
        for (size_t i = 1; i < buttons.size(); ++i)  // no button over half of its neighbour
            EXPECT_GT(buttons[i].x - buttons[i - 1].x, buttons[i - 1].width / 2);
        const wxRect exit = dialog->FindWindow(wxID_CANCEL)->GetRect();
        EXPECT_TRUE(client.Contains(exit));
        // Both values are the last pixel column inside their rectangle, so the difference is the
        // free margin: with a client width of 800 the edges are 799 and 789.
        EXPECT_EQ(client.GetRight() - exit.GetRight(), 10);
        const wxRect list = m_app.List()->GetRect();
        EXPECT_EQ(list.width, client.width);
        EXPECT_LT(list.GetBottom(), exit.y);
        int columns = 0;
        for (int c = 0; c < m_app.List()->GetColumnCount(); ++c)
            columns += m_app.List()->GetColumnWidth(c);
        // The limit is the client width and not the full width, because borders and a scroll bar
        // take their share of the latter.
        EXPECT_LE(columns, m_app.List()->GetClientSize().x) << "the MAC column is cut off";
    }
}

// Top-level X windows of the display, the top-most first (as xwininfo lists them).
std::vector<unsigned long> StackingOrder() {
    std::vector<unsigned long> ids;
    const std::string out = tavori::test::RunCapture("xwininfo -root -children 2>/dev/null");
    // A window's line starts with a line break and five spaces, so pos + 6 is where "0x" begins;
    // stoul accepts that prefix in base 16 and stops at the first character that is no hex digit.
    // The next search starts at pos + 1, so no entry is found twice. Without output the list stays
    // empty.
    for (size_t pos = out.find("\n     0x"); pos != std::string::npos;
         pos = out.find("\n     0x", pos + 1))
        ids.push_back(std::stoul(out.substr(pos + 6), nullptr, 16));
    return ids;
}

// Another window covers the strip; bringing the main dialog back brings the strip with it.
TEST_F(AppWindowTest, StripComesToTheFrontWithTheMainDialog) {
    StartDevices({OneDevice("00:08:9B:AB:CD:55", "front")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    const unsigned long strip = tavori::test::XidOf(m_app.Frame());
    auto* cover = new wxFrame(nullptr, wxID_ANY, "cover", m_app.Frame()->GetScreenPosition(),
                              wxSize(600, 200));
    cover->Show();
    tavori::test::Pump(300);
    const unsigned long coverId = tavori::test::XidOf(cover);
    // A smaller index is nearer to the front. A window that is not listed keeps -1 and makes the
    // answer false, so a failed query cannot pass for the wanted order.
    auto above = [](unsigned long a, unsigned long b) {
        const std::vector<unsigned long> ids = StackingOrder();
        int ia = -1, ib = -1;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == a) ia = int(i);
            if (ids[i] == b) ib = int(i);
        }
        return ia >= 0 && ib >= 0 && ia < ib;
    };
    // Establishes the starting state; without it the final check would hold even if the strip had
    // been in front all along.
    ASSERT_TRUE(above(coverId, strip)) << "the cover is not in front";
    cover->Raise();
    tavori::test::Pump(200);
    m_app.Dialog()->Raise();  // as a click on the main dialog brings it back
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return above(strip, coverId); }, 3000))
        << "the strip stays behind the other window";
    cover->Destroy();
    tavori::test::Pump(100);
}

// The menu shows Exit with Ctrl+Q: typed in the main dialog, it ends the program.
TEST_F(AppWindowTest, ExitAcceleratorOfTheMenuWorksFromTheMainDialog) {
    StartDevices({OneDevice("00:08:9B:AB:CD:53", "quit")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    wxMenuItem* exitItem = m_app.Frame()->GetMenuBar()->FindItem(wxID_EXIT);
    ASSERT_NE(exitItem, nullptr);
    wxWeakRef<wxFrame> frame(m_app.Frame());
    // Built by hand and given to the dialog with the list as its source, as if Ctrl+Q had been
    // typed while the list had the focus.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'Q';
    key.m_controlDown = true;
    key.SetEventObject(m_app.List());
    m_app.Dialog()->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return !frame; }, 5000));
}

// Another program holds the port: while its message stands nothing is listed, and no device
// command is offered.
TEST_F(AppWindowTest, PortMessageStandsOverDisabledCommands) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in any{};
    // The address was zeroed and stays so, which means all local addresses. The socket does not
    // ask to share the port, so the application's own attempt to take it fails.
    any.sin_family = AF_INET;
    any.sin_port = htons(8097);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
    bool checked = false;
    ModalScript script({[&](wxDialog* d) {
                            EXPECT_NE(dynamic_cast<wxMessageDialogBase*>(d), nullptr);
                            // The message comes up during the start, when Start may not have
                            // returned yet, so the main dialog is looked up among the top-level
                            // windows and not through m_app.
                            for (wxWindow* top : wxTopLevelWindows) {
                                auto* dlg = dynamic_cast<CGeneralTavoriDlg*>(top);
                                if (!dlg) continue;
                                for (const char* name : {"IDC_BTN_CONNECT", "IDC_BTN_SHAREFOLDER",
                                                         "IDC_BTN_CONFIG", "IDC_BTN_DETAIL"}) {
                                    wxWindow* w = dlg->FindWindow(XRCID(name));
                                    EXPECT_TRUE(w && !w->IsEnabled()) << name;
                                }
                                // Set only when the dialog was found. A loop that meets no such
                                // window would otherwise pass without having looked at a single
                                // button.
                                checked = true;
                            }
                            return int(wxID_OK);
                        },
                        ModalScript::Answer(wxID_OK)});  // then the no-device dialog
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    EXPECT_TRUE(checked);
    // Released after the search has ended, so the port stays taken for the whole of it.
    close(fd);
}

TEST_F(AppWindowTest, CloseButtonEndsTheProgramThroughTheFrame) {
    StartDevices({OneDevice("00:08:9B:AB:CD:52", "close")});
    ASSERT_TRUE(m_app.Start());
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 5000));
    wxWeakRef<wxFrame> frame(m_app.Frame());
    // Exit carries the id wxID_CANCEL, so this is the event its click would send. The test watches
    // the frame and not the dialog, because the program ends when the frame goes.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    m_app.Dialog()->GetEventHandler()->ProcessEvent(cancel);
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return !frame; }, 5000));
}

}  // namespace
}  // namespace tavori::test
