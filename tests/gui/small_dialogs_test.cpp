// The About, ask-setup and welcome dialogs, and the placeholder filling their labels use:
// labels from the resource file are filled textually (never used as printf formats), the
// ask-setup message breaks after every ')', the check box counts on both buttons, and the
// welcome dialog built in code ends with OK, Cancel and Escape.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>
#include <fstream>

#include "AboutDlg.h"
#include "AskInitSetupDlg.h"
#include "BundleVersion.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "LabelFormat.h"
#include "WelcomeInitDlg.h"

namespace tavori::test {
namespace {

// Checks the text filling with plain calls from tables of cases, and the three dialogs by building
// and running them. The fixture loads the project's resources before each test; a test that wants
// other labels swaps them with StandInResources before it creates the dialog. ShowModal blocks, so
// clicks, keys and looks at a running dialog go into a ModalScript callback that is set up first
// and runs inside the modal loop. The test then compares ShowModal's result and the dialog's
// getters with the expected values.
TEST(FillPlaceholders, FillsOnlyTextPlaceholdersAndNeverTheValues) {
    struct Case {
        const char* format;
        std::vector<wxString> values;
        const char* expected;
    };
    const Case cases[] = {
        {"Version %s", {"3.2.0.20261218"}, "Version 3.2.0.20261218"},
        {"Tavori", {"3.2.0"}, "Tavori"},                 // no placeholder: unchanged
        {"%s (%s) and %s", {"a", "b"}, "a (b) and %s"},  // more placeholders than values
        {"%d %n %x %s", {"v"}, "%d %n %x v"},            // stray specifiers stay text
        {"100%% of %s", {"x"}, "100% of x"},
        {"%s", {"%s%n%d"}, "%s%n%d"},  // a value is not filled again
        {"ends with %", {"x"}, "ends with %"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // In "%d %n %x %s" the single value must skip three specifiers and land on the fourth, so
        // only %s uses up a value. The scan goes on behind an inserted value, which is why
        // "%s%n%d" comes out as it went in.
        EXPECT_EQ(FillPlaceholders(wxString::FromUTF8(c.format), c.values),
                  wxString::FromUTF8(c.expected));
    }
    // Label form: '&' of a value shows as '&', not as a mnemonic.
    EXPECT_EQ(FillLabelPlaceholders("Server %s", {"R&D"}), "Server R&&D");
}

// The shell's resources, or stand-ins with other labels for the same names.
class SmallDialogs : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no dialog is built without its
    // resources.
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
    // The version is set outside any dialog object and would carry over into the next test.
    // TearDown also runs when an ASSERT has left the body early.
    void TearDown() override { SetBundleVersion(nullptr, nullptr); }
};

// Replaces the project's resources with the given ones while it lives.
class StandInResources {
public:
    explicit StandInResources(const char* objects) {
        m_path = wxFileName::CreateTempFileName("standin") + ".xrc";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load reads the file.
        std::ofstream(std::string(m_path.utf8_str()))
            << "<?xml version=\"1.0\"?>\n<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" "
               "version=\"2.5.3.0\">"
            << objects << "</resource>\n";
        // ASSERT returns from its function and cannot be used in a constructor. A failed load is
        // therefore recorded, and the test goes on to fail at its own checks.
        EXPECT_TRUE(wxXmlResource::Get()->Load(m_path));
    }
    ~StandInResources() {
        // Unload finds the resource by the path it was loaded from, so it gets the same string as
        // Load.
        wxXmlResource::Get()->Unload(m_path);
        wxRemoveFile(m_path);
    }

private:
    tavori::test::ProjectResourcesUnloaded m_unloaded;
    wxString m_path;
};

// The label is an argument and not part of the format, so a "%s" or "%n" in it reaches the XML
// unchanged. It is not escaped: a label with '&' or '<' would need its XML entity.
wxString AboutResource(const char* label) {
    return wxString::Format(
        "<object class=\"wxDialog\" name=\"IDD_ABOUTBOX\"><title>About</title>"
        "<object class=\"wxStaticText\" name=\"IDC_STATIC_VERSION\"><label>%s</label></object>"
        "</object>",
        label);
}

TEST_F(SmallDialogs, AboutFillsTheVersionIntoItsLabel) {
    SetBundleVersion("9.8.7", "20260101");
    CAboutDlg about(nullptr);
    // The dialog is never shown here, so the label must be filled by the time the constructor
    // returns.
    ASSERT_NE(about.GetVersionLabel(), nullptr);
    EXPECT_EQ(about.GetVersionLabel()->GetLabel(), "Version 9.8.7.20260101");
}

TEST_F(SmallDialogs, AboutLabelsAreNotFormats) {
    struct Case {
        const char* label;
        const char* version;
        const char* expected;
    };
    const Case cases[] = {
        {"Tavori", "1.0", "Tavori"},           // no placeholder: version not appended
        {"V %s %d%n", "1.0", "V 1.0.d %d%n"},  // stray specifiers stay visible
        {"V %s", "%s%n", "V %s%n.d"},          // a version holding specifiers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StandInResources standIn(AboutResource(c.label).utf8_str());
        SetBundleVersion(c.version, "d");
        CAboutDlg about(nullptr);
        ASSERT_NE(about.GetVersionLabel(), nullptr);
        // In the last case the version parts "%s%n" and "d" are joined to "%s%n.d" and inserted
        // once, giving "V %s%n.d". A second pass over the text would consume the inserted "%s".
        EXPECT_EQ(about.GetVersionLabel()->GetLabel(), wxString::FromUTF8(c.expected));
    }
}

TEST_F(SmallDialogs, AboutEndsWithItsOkButton) {
    CAboutDlg about(nullptr);
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) {
        ClickOn(d->FindWindow(wxID_OK));
        // Gives the click three seconds to take effect; without a limit, a lost click would leave
        // ShowModal waiting for good.
        AbortUnlessEndedWithin(d, 3000);
    })});
    EXPECT_EQ(about.ShowModal(), wxID_OK);
}

TEST_F(SmallDialogs, AskSetupMessageBreaksAfterEveryClosingParenthesis) {
    struct Case {
        const char* format;
        const char* name;
        const char* ip;
        const char* expected;
        bool changed;
    };
    const Case cases[] = {
        {"Set up %s (%s) now?", "NAS1", "10.0.0.5", "Set up NAS1 (10.0.0.5)\nnow?", true},
        {"Set up %s (%s) now?", "100%s)", "%d", "Set up 100%s)\n(%d)\nnow?", true},
        {"Set up %s at %s now?", "NAS1", "10.0.0.5", "Set up NAS1 at 10.0.0.5 now?", false},
        {"Set up %s at %s now?", "N)AS", "ip", "Set up N)\nAS at ip now?", true},
        {"Set up %s (%s)   now?", "NAS1", "10.0.0.5", "Set up NAS1 (10.0.0.5)\nnow?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Starts as the opposite of the expected value, so a BuildMessage that forgets to write
        // the flag fails in either direction.
        bool changed = !c.changed;
        // Breaks are made after the values are in: "100%s)" as the name gives a break behind its
        // own ')' as well as behind "(%d)". The spaces after a ')' are dropped, three as well as
        // one, while "N)AS" breaks although no space follows. Without a ')' the text is still
        // filled, but the flag is false.
        EXPECT_EQ(CAskInitSetupDlg::BuildMessage(c.format, c.name, c.ip, &changed),
                  wxString::FromUTF8(c.expected));
        EXPECT_EQ(changed, c.changed);
    }
}

wxString AskLabelShown(CAskInitSetupDlg& dlg) {
    wxString shown;
    ModalScript script({ModalScript::RunForReal([&shown](wxDialog* d) {
        shown = d->FindWindow(XRCID("IDC_MSG_ASK_INIT_SETUP"))->GetLabel();
        d->EndModal(wxID_CANCEL);
    })});
    dlg.ShowModal();
    return shown;
}

TEST_F(SmallDialogs, AskSetupShowsNameAndAddress) {
    CAskInitSetupDlg dlg(nullptr);
    dlg.SetDeviceName("NAS1");
    dlg.SetDeviceIp("10.0.0.5");
    const wxString shown = AskLabelShown(dlg);
    // Only the filled part and its break are compared, because the rest of the sentence belongs to
    // the resource file.
    EXPECT_TRUE(shown.Contains("NAS1 (10.0.0.5)\n")) << shown.utf8_str().data();
}

// A format without ')' is left as it was: its placeholders stay visible.
TEST_F(SmallDialogs, AskSetupFormatWithoutParenthesisStaysAsItWas) {
    StandInResources standIn(
        "<object class=\"wxDialog\" name=\"IDD_ASK_INIT_SETUP\"><title>Ask</title>"
        "<object class=\"wxStaticText\" name=\"IDC_MSG_ASK_INIT_SETUP\"><label>Set up %s at "
        "%s?</label></object>"
        "<object class=\"wxCheckBox\" name=\"IDC_CHECK_NO_ASK_AGAIN\"><label>Again</label></object>"
        "</object>");
    CAskInitSetupDlg dlg(nullptr);
    dlg.SetDeviceName("NAS1");
    dlg.SetDeviceIp("10.0.0.5");
    // BuildMessage returns a filled text for a format of this shape but reports it as unchanged;
    // the label keeps the resource's text.
    EXPECT_EQ(AskLabelShown(dlg), "Set up %s at %s?");
}

// The check box is read on both buttons and on Escape.
TEST_F(SmallDialogs, AskSetupDontAskAgainCountsOnEveryWayOut) {
    struct Case {
        const char* name;
        bool tick;
        const char* way;  // "ok", "cancel" or "escape"
        int code;
    };
    const Case cases[] = {
        {"ticked, Cancel", true, "cancel", wxID_CANCEL},
        {"ticked, OK", true, "ok", wxID_OK},
        {"not ticked, OK", false, "ok", wxID_OK},
        {"ticked, Escape", true, "escape", wxID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so a tick from the previous case cannot be carried over.
        CAskInitSetupDlg dlg(nullptr);
        dlg.SetDeviceName("NAS1");
        dlg.SetDeviceIp("10.0.0.5");
        ModalScript script({ModalScript::RunForReal([&c](wxDialog* d) {
            auto* box = wxDynamicCast(d->FindWindow(XRCID("IDC_CHECK_NO_ASK_AGAIN")), wxCheckBox);
            ASSERT_NE(box, nullptr);
            if (c.tick) {
                ClickOn(box);
                // The click is simulated input that arrives through the event loop. Waiting for
                // the box to change keeps the next key or click from overtaking it.
                PumpUntil([box] { return box->GetValue(); }, 1000);
            }
            const std::string way = c.way;
            if (way == "escape") {
                wxUIActionSimulator().Char(WXK_ESCAPE);
            } else {
                ClickOn(d->FindWindow(way == "ok" ? wxID_OK : wxID_CANCEL));
            }
            AbortUnlessEndedWithin(d, 3000);
        })});
        EXPECT_EQ(dlg.ShowModal(), c.code);
        // The tick and the return code are independent: ticked with Cancel still gives true, and
        // OK without a tick gives false.
        EXPECT_EQ(dlg.GetDontAskAgain(), c.tick);
    }
}

TEST_F(SmallDialogs, WelcomeIsBuiltInCodeWithItsPicture) {
    // The folder is passed with its trailing slash; the picture is looked for below it as
    // res/WelcomeInit.bmp.
    CWelcomeInitDlg dlg(wxString::FromUTF8(TAVORI_APP_DIR) + "/");
    EXPECT_EQ(dlg.GetTitle(), "");
    EXPECT_FALSE(dlg.HasFlag(wxCAPTION));
    EXPECT_EQ(dlg.GetSize(), wxSize(500, 350));
    ASSERT_NE(dlg.GetPicture(), nullptr);
    // The same size as the dialog, so the picture covers it completely.
    EXPECT_EQ(dlg.GetPicture()->GetBitmap().GetSize(), wxSize(500, 350));
    ASSERT_NE(dlg.GetHeading(), nullptr);
    EXPECT_EQ(dlg.GetHeading()->GetForegroundColour(), wxColour(177, 217, 91));
    // 17 and 13 points of a 72-dpi screen, where the layout's pixel positions come from.
    const double scale = 72.0 / std::max(72, wxGetDisplayPPI().y);
    // At 96 dpi the scale is 72 / 96 = 0.75 and the heading has 12.75 points, which is again 17
    // pixels high. The lower limit of 72 keeps the scale at 1 or less and prevents a division by
    // zero.
    EXPECT_NEAR(dlg.GetHeading()->GetFont().GetFractionalPointSize(), 17 * scale, 0.01);
    EXPECT_EQ(dlg.GetHeading()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(dlg.GetHeading()->GetPosition(), wxPoint(50, 150));
    int headingW = 0;
    const wxFont headingFont = dlg.GetHeading()->GetFont();
    dlg.GetHeading()->GetTextExtent(dlg.GetHeading()->GetLabel(), &headingW, nullptr, nullptr,
                                    nullptr, &headingFont);
    EXPECT_GE(dlg.GetHeading()->GetSize().x, headingW);  // one line, not wrapped or cut
    EXPECT_EQ(dlg.GetBody()->GetForegroundColour(), *wxWHITE);
    EXPECT_NEAR(dlg.GetBody()->GetFont().GetFractionalPointSize(), 13 * scale, 0.01);
    EXPECT_EQ(dlg.GetBody()->GetSize(), wxSize(400, 80));
    EXPECT_EQ(dlg.GetOkButton()->GetId(), wxID_OK);
    EXPECT_EQ(dlg.GetCancelButton()->GetId(), wxID_CANCEL);
    EXPECT_EQ(dlg.GetOkButton()->GetPosition(), wxPoint(50, 250));
    EXPECT_EQ(dlg.GetCancelButton()->GetPosition(), wxPoint(180, 250));
    EXPECT_EQ(dlg.GetOkButton()->GetFont().GetWeight(), wxFONTWEIGHT_LIGHT);
}

TEST_F(SmallDialogs, WelcomeWithoutPictureShowsThePlainPanel) {
    CWelcomeInitDlg dlg(wxS("/nonexistent/folder/"));
    // A missing picture is a normal state: GetPicture gives null, and callers have to check for
    // it.
    EXPECT_EQ(dlg.GetPicture(), nullptr);
    EXPECT_NE(dlg.GetHeading(), nullptr);
}

// A damaged picture file: the plain panel, and no error for the user.
TEST_F(SmallDialogs, WelcomeWithDamagedPictureShowsThePlainPanel) {
    const wxString dir = wxFileName::CreateTempFileName("welcome");
    // CreateTempFileName creates the file to reserve its name; it has to go before a folder can
    // take that name.
    wxRemoveFile(dir);
    ASSERT_TRUE(wxMkdir(dir));
    ASSERT_TRUE(wxMkdir(dir + "/res"));
    // The text starts with the "BM" signature of a bitmap file but has no valid header after it,
    // so the file exists and fails only when it is decoded.
    std::ofstream(std::string((dir + "/res/WelcomeInit.bmp").utf8_str())) << "BM not a picture";
    tavori::test::XrcErrorScope errors;
    {
        // The inner block destroys the dialog before the errors are checked and the folder is
        // removed, so messages from its destruction count too.
        CWelcomeInitDlg dlg(dir + "/");
        EXPECT_EQ(dlg.GetPicture(), nullptr);
        EXPECT_NE(dlg.GetOkButton(), nullptr);
    }
    EXPECT_TRUE(errors.Clean());
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

TEST_F(SmallDialogs, WelcomeEndsWithOkCancelAndEscape) {
    struct Case {
        const char* way;
        int code;
    };
    for (const Case& c :
         {Case{"ok", wxID_OK}, Case{"cancel", wxID_CANCEL}, Case{"escape", wxID_CANCEL}}) {
        SCOPED_TRACE(c.way);
        CWelcomeInitDlg dlg(wxString::FromUTF8(TAVORI_APP_DIR) + "/");
        ModalScript script({ModalScript::RunForReal([&c, &dlg](wxDialog* d) {
            const std::string way = c.way;
            if (way == "escape") {
                ClickOn(dlg.GetPanel());  // the pointer over it gives it the keyboard
                wxUIActionSimulator().Char(WXK_ESCAPE);
            } else {
                ClickOn(way == "ok" ? static_cast<wxWindow*>(dlg.GetOkButton())
                                    : dlg.GetCancelButton());
            }
            AbortUnlessEndedWithin(d, 3000);
        })});
        // Escape has no code of its own; the caller sees the same wxID_CANCEL as for the button.
        EXPECT_EQ(dlg.ShowModal(), c.code);
    }
}

// Built and destroyed again and again: each child is destroyed once (ASan watches).
TEST_F(SmallDialogs, WelcomeChildrenAreDestroyedOnce) {
    for (int i = 0; i < 3; ++i) {
        auto* dlg = new CWelcomeInitDlg(wxString::FromUTF8(TAVORI_APP_DIR) + "/");
        dlg->Show();
        Pump(50);
        // A direct delete runs the destructor at once, where Destroy would put it off to idle
        // time. A child freed twice then shows up in the round that caused it.
        delete dlg;
    }
    // Also covers a dialog made without a folder, never shown, and destroyed by leaving the scope.
    CWelcomeInitDlg onStack;
    Pump(20);
}

}  // namespace
}  // namespace tavori::test
