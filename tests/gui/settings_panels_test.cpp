// The four simple settings panels with real controls under Xvfb: each shown alone (with a
// screenshot under <build>/artifacts/panels), typing limits, what each Validate tells the user,
// the code-page and zone choices, and the time panel's running clock, typed values and
// focus-loss restore. Message boxes, ping, the clock and the language are injected.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>
#include <vector>

#include "CodePageTable.h"
#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "PanelPreview.h"
#include "PanelServices.h"
#include "TimeZoneTables.h"
#include "WizardLanguagePanel.h"
#include "WizardPageEvents.h"
#include "WizardPasswordPanel.h"
#include "WizardServerNamePanel.h"
#include "WizardSettings.h"
#include "WizardSettingsPages.h"
#include "WizardTimePanel.h"

namespace tavori::test {
namespace {

// Event type known to this test program alone. A panel given it through SetNotify posts it to a
// host window, and counting the posts shows when an edit was reported.
wxDEFINE_EVENT(TEST_EVT_TAB_MODIFIED, wxCommandEvent);

// ASSERT macros need a function that returns void, so a missing or wrongly typed control is
// reported by its name here and the null pointer goes back to the caller.
template <class T>
T* Control(wxWindow* panel, const char* name) {
    T* control = FindControl<T>(panel, name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The arguments of one message box request, kept so that a test can compare them after the call
// that raised it.
struct Shown {
    wxString text, caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Every panel test runs with recorded message boxes, a scripted ping, a clock the test moves
// and a system language of its choice.
class Panels : public testing::Test {
protected:
    // The lambdas read the fixture's members at each call, so a test may change the answer, the
    // ping result, the time or the language after SetUp and the next call sees it.
    void SetUp() override {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        PanelServices s;
        // No window opens: the request is recorded and m_answer goes back at once, so a Validate
        // that asks a question cannot block the test.
        s.messageBox = [this](const wxString& t, const wxString& c, long st, wxWindow* p) {
            m_shown.push_back({t, c, st, p});
            return m_answer;
        };
        s.ping = [this](const wxString& host) {
            m_pinged.push_back(host);
            return m_pingOk;
        };
        s.nowMillis = [this] { return m_nowMs; };
        s.systemLanguage = [this] { return m_language; };
        m_services.reset(new ScopedPanelServices(s));
    }
    // The order matters. Destroying a frame only schedules its deletion for idle time, so events
    // are pumped to let the panels go while the injected services are still in place; only then
    // are those released.
    void TearDown() override {
        for (wxWindow* w : m_frames) w->Destroy();
        Pump(50);
        m_services.reset();
    }
    // Shows the named panel in a frame of its own and remembers the frame for TearDown. The result
    // is null when the panel is not of the requested class, so callers assert on it before use.
    template <class Panel>
    Panel* Show(const char* which) {
        CPanelPreviewFrame* frame = ShowPanelAlone(which);
        EXPECT_NE(frame, nullptr);
        m_frames.push_back(frame);
        // The shown state arrives through events, so it is awaited for up to two seconds; the
        // further pumping handles what is still queued before anyone clicks.
        PumpUntil([frame] { return frame->IsShownOnScreen(); }, 2000);
        Pump(100);
        return dynamic_cast<Panel*>(frame->GetPanel());
    }
    // Clicks into a control so that it has the keyboard focus (no window manager here).
    static void ClickInto(wxWindow* w) {
        wxUIActionSimulator sim;
        // Aims at the middle of the control: a box at (100,40) of 200x20 gets the pointer at
        // (200,50). Events are pumped between move and click so that the pointer has arrived
        // before the button goes down.
        sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
        Pump(100);
        sim.MouseClick();
        Pump(100);
        wxWindow* top = wxGetTopLevelParent(w);
        // Focus changes asynchronously, so it is polled. On a timeout the geometry, enabled state
        // and current focus are printed, which tells a click that missed from one on a disabled
        // control.
        EXPECT_TRUE(PumpUntil([w] { return wxWindow::FindFocus() == w; }, 2000))
            << "no focus: box " << w->GetScreenRect().x << "," << w->GetScreenRect().y << " "
            << w->GetSize().x << "x" << w->GetSize().y << " frame " << top->GetScreenRect().x << ","
            << top->GetScreenRect().y << " " << top->GetSize().x << "x" << top->GetSize().y
            << " enabled " << w->IsEnabled() << " focus "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName().utf8_str().data()
                                      : "none");
    }
    // Sends simulated key presses to whatever has the focus, so ClickInto has to come first.
    // Unlike ChangeValue, these pass the typing filters and raise text events.
    static void Type(const char* text) {
        wxUIActionSimulator sim;
        sim.Text(text);
        Pump(150);
    }

    std::vector<Shown> m_shown;
    std::vector<wxString> m_pinged;
    int m_answer = wxOK;
    bool m_pingOk = true;
    // Stands still unless a test adds to it, which makes exact clock texts predictable however
    // long the pumping takes.
    int64_t m_nowMs = 1700000000000;
    int m_language = wxLANGUAGE_ENGLISH_US;
    std::unique_ptr<ScopedPanelServices> m_services;
    std::vector<wxWindow*> m_frames;
};

TEST_F(Panels, EachPanelShownAloneHoldsItsControls) {
    struct Case {
        const char* which;
        const char* title;
        std::vector<tavori::test::ControlSpec> controls;
    } cases[] = {
        {"server-name", "Server Name", {{"IDC_KZP_SVRNAME", CLASSINFO(wxTextCtrl)}}},
        {"password",
         "Password",
         {{"IDC_KZP_PWD_ORIGINAL", CLASSINFO(wxCheckBox)},
          {"IDC_KZP_PWD_FIRST", CLASSINFO(wxTextCtrl)},
          {"IDC_KZP_PWD_SECOND", CLASSINFO(wxTextCtrl)}}},
        {"language", "Filename Encoding", {{"IDC_CODEPAGE", CLASSINFO(wxComboBox)}}},
        {"time",
         "Date/Time",
         {{"IDC_KZP_TIMEZONE", CLASSINFO(wxComboBox)},
          {"IDC_KZP_DATE", CLASSINFO(wxTextCtrl)},
          {"IDC_KZP_TIME", CLASSINFO(wxTextCtrl)},
          {"IDC_CHANGE_TIME", CLASSINFO(wxRadioButton)},
          {"IDC_SYNC_TIME_SERV", CLASSINFO(wxRadioButton)},
          {"IDC_EDIT_TIME_SERV", CLASSINFO(wxTextCtrl)},
          {"IDC_EDIT_TIME_SERV_TITLE", nullptr},
          {"IDC_TIPS", nullptr},
          {"IDC_STATIC_KZP_NOTE", nullptr}}},
    };
    const wxString dir = wxString(TAVORI_BINARY_DIR) + "/artifacts/panels";
    // The folder has to exist before the first SaveFile; the flag creates missing parents too and
    // accepts a folder left by an earlier run.
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    tavori::test::XrcErrorScope errors;
    // Ties the table to the program's own list of panels: one added there fails here until it gets
    // a case.
    ASSERT_EQ(PreviewPanelNames().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        CSettingsPanel* panel = Show<CSettingsPanel>(c.which);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetTabTitle(), c.title);
        EXPECT_TRUE(tavori::test::HasControls(panel, c.controls));
        EXPECT_FALSE(panel->IsModified()) << "filling the controls is no edit";
        // The parent of the panel is captured, so the picture shows the panel inside its frame.
        const wxImage shot = tavori::test::CaptureWindow(panel->GetParent());
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(shot.SaveFile(dir + "/" + c.which + ".png", wxBITMAP_TYPE_PNG));
    }
    EXPECT_TRUE(errors.Clean());
    EXPECT_TRUE(m_shown.empty());
    // Secrets are masked and the lists cannot be typed into.
    for (const char* name : {"IDC_KZP_PWD_FIRST", "IDC_KZP_PWD_SECOND"})
        EXPECT_TRUE(wxWindow::FindWindowById(XRCID(name))->HasFlag(wxTE_PASSWORD)) << name;
    // The lookup names no parent and so searches all windows of the program. It finds these lists
    // because the frames opened in the loop stay alive until TearDown.
    for (const char* name : {"IDC_CODEPAGE", "IDC_KZP_TIMEZONE"})
        EXPECT_TRUE(wxWindow::FindWindowById(XRCID(name))->HasFlag(wxCB_READONLY)) << name;
}

// Covers the limit from two sides: keys beyond the 14th character are dropped, while text set by
// the program can be longer or malformed and is caught by Validate.
TEST_F(Panels, ServerNameTypingStopsAtFourteenAndRefusalsFocusTheBox) {
    auto* panel = Show<CWizardServerNamePanel>("server-name");
    ASSERT_NE(panel, nullptr);
    wxTextCtrl* box = Control<wxTextCtrl>(panel, "IDC_KZP_SVRNAME");
    panel->SetServerName("old-name");
    panel->InitDialog();
    EXPECT_EQ(box->GetValue(), "old-name");
    EXPECT_FALSE(panel->IsModified());
    ClickInto(box);
    // Selecting first makes the typed text replace "old-name"; its 8 characters would otherwise
    // leave room for only 6 more.
    box->SelectAll();
    Type("abcdefghijklmnop");
    // Sixteen letters were typed and the last two, "o" and "p", were dropped.
    EXPECT_EQ(box->GetValue(), "abcdefghijklmn");
    EXPECT_TRUE(panel->IsModified());
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_EQ(panel->GetServerName(), "abcdefghijklmn");

    // A device's name longer than the box allows is shown whole (set before the limit) and refused.
    panel->SetServerName("abcdefghijklmno");
    panel->InitDialog();
    EXPECT_EQ(box->GetValue(), "abcdefghijklmno");
    EXPECT_FALSE(panel->Validate(false));
    // The list has not been cleared since the start, so a single entry also shows that the earlier
    // successful Validate raised no message.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, "The server name is too long.");

    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"2026", "The server name cannot be pure number."},
        {"-nas", "The server name cannot start with '-'."},
        {"", "The server name cannot be empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_shown.clear();
        // ChangeValue raises no text event and is not typing, so even a text the box would not
        // accept from the keyboard reaches Validate.
        box->ChangeValue(c.text);
        EXPECT_FALSE(panel->Validate(false));
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].text, c.message);
        EXPECT_EQ(m_shown[0].caption, "Error");
        EXPECT_EQ(m_shown[0].style, wxICON_ERROR);
        EXPECT_EQ(m_shown[0].parent, panel);
        EXPECT_EQ(wxWindow::FindFocus(), box);
        // The whole text must be selected so that the next key replaces it: "2026" gives a span of
        // 4, and the empty text gives 0.
        long from = 0, to = 0;
        box->GetSelection(&from, &to);
        EXPECT_EQ(to - from, long(box->GetValue().length()));
    }
    m_shown.clear();
    // The box still holds the empty text of the last case, so the refusal is the same one as
    // before and only the argument decides that no message appears.
    EXPECT_FALSE(panel->Validate(true));
    EXPECT_TRUE(m_shown.empty()) << "silent";
}

// Follows the check box through its effects: while it is set the two boxes are disabled and
// ignored, and once it is cleared both must hold the same acceptable text.
TEST_F(Panels, PasswordRulesAndTheOriginalCheckBox) {
    auto* panel = Show<CWizardPasswordPanel>("password");
    ASSERT_NE(panel, nullptr);
    wxCheckBox* original = Control<wxCheckBox>(panel, "IDC_KZP_PWD_ORIGINAL");
    wxTextCtrl* first = Control<wxTextCtrl>(panel, "IDC_KZP_PWD_FIRST");
    wxTextCtrl* second = Control<wxTextCtrl>(panel, "IDC_KZP_PWD_SECOND");
    EXPECT_TRUE(original->GetValue());
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_TRUE(panel->Validate(false)) << "kept: nothing is read";
    EXPECT_EQ(panel->GetAccountName(), "administrator");

    original->SetValue(false);
    // SetValue changes the mark without raising an event, so the click is sent by hand; without it
    // the panel's handler would not run and the boxes would stay disabled.
    wxCommandEvent click(wxEVT_CHECKBOX, original->GetId());
    click.SetEventObject(original);
    original->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(second->IsEnabled());
    EXPECT_FALSE(panel->IsModified()) << "the check box alone is no edit";
    Pump(100);
    ClickInto(first);
    Type("abcdefghijklmnopqrs");
    // Nineteen letters were typed and the box stops at 16.
    EXPECT_EQ(first->GetValue().length(), 16u);
    EXPECT_TRUE(panel->IsModified());

    // A difference in case only, two empty texts, and two equal texts of 17 characters, one past
    // the limit. ChangeValue is what gets the 17 into the boxes. All three get the same message
    // and put the focus in the first box.
    const char* refused[][2] = {
        {"secret", "secreT"}, {"", ""}, {"abcdefghijklmnopq", "abcdefghijklmnopq"}};
    for (const auto& pair : refused) {
        SCOPED_TRACE(pair[0]);
        m_shown.clear();
        first->ChangeValue(pair[0]);
        second->ChangeValue(pair[1]);
        EXPECT_FALSE(panel->Validate(false));
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].text,
                  "Please enter a new password or select 'Use the original password'.");
        EXPECT_EQ(m_shown[0].style, wxICON_ERROR);
        EXPECT_EQ(wxWindow::FindFocus(), first);
    }
    // StoreSettings writes into the record handed over by SetSettings, so the record must be set
    // first and must live as long as the panel may store.
    WizardSettings record;
    panel->SetSettings(&record);
    first->ChangeValue("n3w-pass");
    second->ChangeValue("n3w-pass");
    EXPECT_TRUE(panel->StoreSettings());
    EXPECT_EQ(record.setNewPassword, 1);
    EXPECT_STREQ(record.newPassword, "n3w-pass");
    EXPECT_STREQ(record.accountName, "administrator");
    // Keeping the original on a later passage clears the flag; the old text is not used.
    original->SetValue(true);
    // Both boxes still hold "n3w-pass" here, so it is the check box and not the box contents that
    // decides the flag.
    EXPECT_TRUE(panel->StoreSettings());
    EXPECT_EQ(record.setNewPassword, 0);
    // A device's account name is cut to the record's field.
    panel->SetAccountName(wxString('n', 50));
    EXPECT_EQ(panel->GetAccountName().length(), 31u);
}

TEST_F(Panels, CodePageListFollowsTheTableAndTheLanguage) {
    // Has to be set before Show, because the panel's first selection depends on it: French leads
    // to code page 850, which is entry 9 of the list.
    m_language = wxLANGUAGE_FRENCH_FRANCE;
    auto* panel = Show<CWizardLanguagePanel>("language");
    ASSERT_NE(panel, nullptr);
    wxComboBox* combo = Control<wxComboBox>(panel, "IDC_CODEPAGE");
    EXPECT_EQ(panel->GetCodePage(), 850);
    ASSERT_EQ(combo->GetCount(), 10u);
    EXPECT_EQ(combo->GetString(0), "English");
    EXPECT_EQ(combo->GetString(9), "Western Europe / Latin 1");
    EXPECT_EQ(combo->GetSelection(), 9);

    // A bare frame stands in for the window that owns the panel and receives its notifications.
    wxFrame* host = new wxFrame(nullptr, wxID_ANY, "sheet");
    m_frames.push_back(host);
    int posted = 0;
    host->Bind(TEST_EVT_TAB_MODIFIED, [&](wxCommandEvent&) { ++posted; });
    panel->SetNotify(host, TEST_EVT_TAB_MODIFIED);
    panel->SetCodePage(1252);  // a device's code page outside the table
    panel->InitDialog();
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    // With nothing selected the panel refuses, but unlike the name and password panels it does so
    // without a message.
    EXPECT_FALSE(panel->Validate(false));
    EXPECT_TRUE(m_shown.empty());
    // Notifications travel through the event queue, so a count of zero means something only after
    // the queue has been worked off.
    Pump(50);
    EXPECT_EQ(posted, 0) << "filling the list is no edit";

    // Choosing an entry from code raises no event either, so the combo box event is built with the
    // same index and sent to run the panel's handler.
    combo->SetSelection(3);
    wxCommandEvent pick(wxEVT_COMBOBOX, combo->GetId());
    pick.SetEventObject(combo);
    pick.SetInt(3);
    combo->GetEventHandler()->ProcessEvent(pick);
    EXPECT_TRUE(panel->IsModified());
    ASSERT_TRUE(PumpUntil([&] { return posted == 1; }, 2000));
    WizardSettings record;
    panel->SetSettings(&record);
    EXPECT_TRUE(panel->StoreSettings());
    // Entry 3 of the list stands for code page 866: the record gets the number of the page, not
    // the position.
    EXPECT_EQ(record.codePage, 866);
}

// Adds the time panel's controls to the fixture. The pointers are null until ShowTime has run and
// belong to the panel, so they are good only while its frame exists.
class TimePanel : public Panels {
protected:
    CWizardTimePanel* ShowTime() {
        auto* panel = Show<CWizardTimePanel>("time");
        if (!panel) return nullptr;
        m_date = Control<wxTextCtrl>(panel, "IDC_KZP_DATE");
        m_time = Control<wxTextCtrl>(panel, "IDC_KZP_TIME");
        m_zone = Control<wxComboBox>(panel, "IDC_KZP_TIMEZONE");
        m_server = Control<wxTextCtrl>(panel, "IDC_EDIT_TIME_SERV");
        m_manual = Control<wxRadioButton>(panel, "IDC_CHANGE_TIME");
        return panel;
    }
    wxTextCtrl *m_date = nullptr, *m_time = nullptr, *m_server = nullptr;
    wxComboBox* m_zone = nullptr;
    wxRadioButton* m_manual = nullptr;  // somewhere else to click (already selected)
};

TEST_F(TimePanel, ClockRunsFromTheDeviceTimeAndSparesAFocusedBox) {
    CWizardTimePanel* panel = ShowTime();
    ASSERT_NE(panel, nullptr);
    // The device sends its date as month, day, year and its time as six digits, so "07042026"
    // reads 2026-07-04. The last argument is the moment at which that time held; the clock shows
    // the device time plus whatever has passed since.
    ASSERT_TRUE(panel->SetDeviceTime("07042026", "093000", m_nowMs));
    panel->InitDialog();
    EXPECT_EQ(m_date->GetValue(), "2026-07-04");
    EXPECT_EQ(m_time->GetValue(), "09:30:00");
    // 61.5 seconds after 09:30:00 is 09:31:01.5, and the half second is dropped, not rounded up.
    m_nowMs += 61500;
    panel->Tick();
    EXPECT_EQ(m_time->GetValue(), "09:31:01");
    EXPECT_FALSE(panel->IsModified()) << "the clock's own updates are no edit";

    ClickInto(m_date);
    m_nowMs += 10000;
    panel->Tick();
    EXPECT_EQ(m_time->GetValue(), "09:31:01") << "no update while the user is in a box";
    // This button is already selected, so the click changes nothing but the focus.
    ClickInto(m_manual);
    panel->Tick();
    // The clock went on while its display was held: 61.5 and 10 seconds make 71.5, hence 09:31:11
    // and not a restart from the held text.
    EXPECT_EQ(m_time->GetValue(), "09:31:11");
}

// Shows both ends of typing: a complete valid text becomes the new clock base while the box still
// has the focus, and anything else is replaced when the focus leaves.
TEST_F(TimePanel, TypedTimeIsTakenAndAHalfTypedOneRestoredOnLeavingTheBox) {
    CWizardTimePanel* panel = ShowTime();
    ASSERT_NE(panel, nullptr);
    panel->SetDeviceTime("07042026", "093000", m_nowMs);
    panel->InitDialog();
    ClickInto(m_time);
    m_time->SelectAll();
    Type("12:3");
    EXPECT_FALSE(panel->IsModified()) << "not yet a time";
    ClickInto(m_manual);
    // The restored text is the clock's current value. Since the injected time has not moved, that
    // is exactly the device time again.
    ASSERT_TRUE(PumpUntil([&] { return m_time->GetValue() == "09:30:00"; }, 2000))
        << m_time->GetValue();

    ClickInto(m_time);
    m_time->SelectAll();
    Type("12:34:56");
    EXPECT_TRUE(panel->IsModified());
    EXPECT_EQ(FormatBoxTime(panel->GetClock().base), "12:34:56");
    ClickInto(m_date);
    m_date->SelectAll();
    // A complete date in the right form, yet not accepted: the box goes back to the last valid
    // date once the focus leaves.
    Type("2040-01-01");
    ClickInto(m_manual);
    ASSERT_TRUE(PumpUntil([&] { return m_date->GetValue() == "2026-07-04"; }, 2000))
        << m_date->GetValue();
    WizardSettings record;
    panel->SetSettings(&record);
    // The record combines the device's date with the typed time, both in the device's form:
    // 2026-07-04 becomes "07042026" and 12:34:56 becomes "123456".
    EXPECT_TRUE(panel->StoreSettings());
    EXPECT_STREQ(record.date, "07042026");
    EXPECT_STREQ(record.time, "123456");
    EXPECT_EQ(record.manualTime, 1);
    EXPECT_EQ(record.captureTime, m_nowMs);
}

TEST_F(TimePanel, UnknownOrMalformedDeviceTimeStartsFromThisComputer) {
    CWizardTimePanel* panel = ShowTime();
    ASSERT_NE(panel, nullptr);
    // An all-zero date, month 13, day 32 and a letter within the year.
    for (const char* date : {"00000000", "13012026", "01322026", "0101x026"}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(panel->SetDeviceTime(date, "240000", m_nowMs));
    }
    panel->InitDialog();
    // The expected texts are computed from the same instant with the local zone rules, so the test
    // passes in whatever zone the machine is set to.
    const WallTime local = LocalWallTime(m_nowMs);
    EXPECT_EQ(m_date->GetValue(), FormatBoxDate(local));
    EXPECT_EQ(m_time->GetValue(), FormatBoxTime(local));
}

TEST_F(TimePanel, ZoneListSelectionByGivenNameOrLanguage) {
    // Set before the panel is shown, since the first zone is chosen by language when no zone name
    // has been given.
    m_language = wxLANGUAGE_JAPANESE_JAPAN;
    CWizardTimePanel* panel = ShowTime();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(m_zone->GetCount(), 64u);
    EXPECT_EQ(m_zone->GetStringSelection(), "(GMT+09:00) Osaka, Sapporo, Tokyo");
    panel->SetVersion("3.8.2");
    panel->SetGivenZoneName("(gmt+08:00) taipei");
    panel->InitDialog();
    // The list depends on the version: 3.8.2 has one entry fewer than the 64 shown before. The
    // given name wins over the language and is matched without regard to case.
    EXPECT_EQ(m_zone->GetCount(), 63u);
    EXPECT_EQ(m_zone->GetSelection(), 49);
    // A device list without any of the known texts: nothing selected, and Validate says so.
    panel->SetVersion("4.2.0");
    panel->SetGivenZoneName("");
    panel->SetDeviceZones({"Zone A", "Zone B"}, 7);
    panel->InitDialog();
    EXPECT_EQ(m_zone->GetCount(), 2u);
    // The condition is constant: 49, the position selected in the previous list, is not below 2,
    // so wxNOT_FOUND is expected and the old position must not carry over into the shorter list.
    EXPECT_EQ(m_zone->GetSelection(), 49 < 2 ? 49 : wxNOT_FOUND);
    m_shown.clear();
    EXPECT_FALSE(panel->Validate(false));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, "Please select a time zone.");
    // No event is raised here, so Validate has to read the choice from the control itself.
    m_zone->SetSelection(1);
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_EQ(panel->GetZoneIndex(), 1);
}

// Follows the three stages in order: a text that fails the check is refused without a ping, a ping
// that answers ends the matter, and only a silent server leads to the question.
TEST_F(TimePanel, TimeServerIsCheckedThenPingedThenAsked) {
    CWizardTimePanel* panel = ShowTime();
    ASSERT_NE(panel, nullptr);
    panel->SetNtpMode(true);
    panel->InitDialog();
    EXPECT_TRUE(m_server->IsEnabled());
    EXPECT_FALSE(m_date->IsEnabled());
    EXPECT_EQ(m_server->GetValue(), "pool.ntp.org");

    // A leading dash, which a command line would take for an option, a space, and a tab.
    for (const char* hostile : {"-c1000", "ntp host", "a\tb"}) {
        SCOPED_TRACE(hostile);
        m_shown.clear();
        m_server->ChangeValue(hostile);
        EXPECT_FALSE(panel->Validate(false));
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].caption, "Error");
    }
    EXPECT_TRUE(m_pinged.empty()) << "refused texts never reach ping";

    // A name outside host-name syntax is pinged and, unanswered, asked about.
    for (const char* odd : {"ntp_1.lan", "zeit.b\xC3\xBCro.example"}) {
        SCOPED_TRACE(odd);
        m_shown.clear();
        m_pingOk = false;
        m_answer = wxYES;
        // The second name holds the two UTF-8 bytes of "ü", so it has to be converted explicitly
        // and must arrive at ping unchanged.
        m_server->ChangeValue(wxString::FromUTF8(odd));
        EXPECT_TRUE(panel->Validate(false));
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].text,
                  "Cannot connect to the specified NTP server, do you want to use this NTP server "
                  "any way?");
        ASSERT_FALSE(m_pinged.empty());
        EXPECT_EQ(m_pinged.back(), wxString::FromUTF8(odd));
    }
    m_pinged.clear();

    m_shown.clear();
    m_server->ChangeValue("");
    // An empty name is refused without a message; the focus in the box is the only hint.
    EXPECT_FALSE(panel->Validate(false));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(wxWindow::FindFocus(), m_server);

    m_server->ChangeValue("ntp.example.org");
    m_pingOk = false;
    // The same text is validated three times: unanswered with No is refused, unanswered with Yes
    // is accepted, and an answered ping is accepted without a question.
    m_answer = wxNO;
    EXPECT_FALSE(panel->Validate(false));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(
        m_shown[0].text,
        "Cannot connect to the specified NTP server, do you want to use this NTP server any way?");
    EXPECT_EQ(m_shown[0].style, wxYES_NO | wxICON_QUESTION);
    m_answer = wxYES;
    EXPECT_TRUE(panel->Validate(false));
    m_pingOk = true;
    m_shown.clear();
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(m_pinged.back(), "ntp.example.org");
}

// As a wizard page: leaving stops the clock and puts valid texts back; showing restarts it.
TEST_F(TimePanel, PageLeavingStopsTheClockAndRepairsTheBoxes) {
    // Builds a real wizard page instead of calling ShowTime, so the fixture's control pointers
    // stay null and the boxes are looked up on this page's panel.
    wxFrame* host = new wxFrame(nullptr, wxID_ANY, "host");
    m_frames.push_back(host);
    auto* wizard = new wxWizard(host, wxID_ANY, "Velmora");
    auto* page = new CWizardTime(wizard);
    CWizardTimePanel* panel = page->GetPanel();
    panel->SetDeviceTime("07042026", "093000", m_nowMs);
    // The wizard is never run, so the initialising event that starts the clock is queued by hand.
    // The queue keeps its own copy, so the local object may go out of scope.
    wxCommandEvent init(wxEVT_INIT_DIALOG, 0);
    page->GetEventHandler()->AddPendingEvent(init);
    ASSERT_TRUE(PumpUntil([&] { return panel->IsClockRunning(); }, 2000));
    wxTextCtrl* time = Control<wxTextCtrl>(panel, "IDC_KZP_TIME");
    wxTextCtrl* date = Control<wxTextCtrl>(panel, "IDC_KZP_DATE");
    time->ChangeValue("12:3a");  // pasted: the filter only stops typed characters
    date->ChangeValue("2026-13");
    // The wizard's own check on Next runs every validator: the filters must not refuse.
    EXPECT_TRUE(page->Validate());
    PostPageEvent(page->GetEventHandler(), TAVORI_EVT_PAGE_LEAVING);
    ASSERT_TRUE(PumpUntil([&] { return !panel->IsClockRunning(); }, 2000));
    // Both texts come back from the clock, which still stands at the device time because the
    // injected time was not moved.
    EXPECT_EQ(time->GetValue(), "09:30:00");
    EXPECT_EQ(date->GetValue(), "2026-07-04");
    PostPageEvent(page->GetEventHandler(), TAVORI_EVT_PAGE_SHOWN);
    EXPECT_TRUE(PumpUntil([&] { return panel->IsClockRunning(); }, 2000));
    EXPECT_EQ(CWizardTime::kPageId, 5009);
    // Only the host frame is on the list that TearDown destroys, so the wizard is released here,
    // ahead of its parent.
    wizard->Destroy();
}

TEST_F(TimePanel, MediaPlayerHidesTheTimeServerControls) {
    CWizardTimePanel* panel = ShowTime();
    ASSERT_NE(panel, nullptr);
    // The model takes effect on the controls with the InitDialog that follows.
    panel->SetModel("KLQ-100");
    panel->InitDialog();
    for (const char* name : {"IDC_SYNC_TIME_SERV", "IDC_EDIT_TIME_SERV", "IDC_EDIT_TIME_SERV_TITLE",
                             "IDC_TIPS", "IDC_STATIC_KZP_NOTE"})
        EXPECT_FALSE(panel->FindWindow(XRCID(name))->IsShown()) << name;
    // Setting the time by hand stays available for this model.
    EXPECT_TRUE(panel->FindWindow(XRCID("IDC_CHANGE_TIME"))->IsShown());
}

// With the German catalogs: translated titles and names, the table's order kept.
TEST_F(Panels, GermanCatalogTranslatesButKeepsTheTableOrder) {
    // The order is fixed: the search path must be known before AddCatalog looks for its files, and
    // the translations must be active before the panel is built, because its texts are fetched
    // then.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TAVORI_LANG_DIR);
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxS("de_DE"));
    ASSERT_TRUE(translations->AddCatalog(wxS("Tavori")));
    ASSERT_TRUE(translations->AddCatalog(wxS("Ravlo_NVR")));
    // Set takes over ownership, so the object created with new is not deleted by the test.
    wxTranslations::Set(translations);
    auto* panel = Show<CWizardLanguagePanel>("language");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTabTitle(), wxString::FromUTF8("Dateinamen-Kodierung"));
    wxComboBox* combo = Control<wxComboBox>(panel, "IDC_CODEPAGE");
    ASSERT_EQ(combo->GetCount(), 10u);
    EXPECT_EQ(combo->GetString(0), "Englisch");
    // Sorted by the German names this entry would come before "Englisch"; finding it second shows
    // that the table's order was kept.
    EXPECT_EQ(combo->GetString(1), wxString::FromUTF8("Chinesisch (vereinfacht)"));
    EXPECT_EQ(combo->GetString(9), "Westeuropa / Latin 1");
    wxString name;
    EXPECT_EQ(GetCodePageName(852, name), "Slawisch / Latin 2");
    EXPECT_EQ(CSettingsPanel::QuitQuestion(),
              wxString::FromUTF8("Möchten Sie Velmora wirklich beenden?"));
    // Deletes the German translations and takes them out of use, so that later tests in the same
    // process see the English texts again.
    wxTranslations::Set(nullptr);
}

}  // namespace
}  // namespace tavori::test
