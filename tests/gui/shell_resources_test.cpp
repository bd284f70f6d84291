// The shell's resources and pictures: every resource of the shell loads into its own class
// with the controls its users look up, the staged folder holds every picture under its name,
// and a class whose resource is missing says so once and goes on.
#include <gtest/gtest.h>

#include <wx/animate.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>
#include <wx/xrc/xmlres.h>

#include "AboutDlg.h"
#include "AskInitSetupDlg.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "LoginCheckDlg.h"
#include "WaitProgressDlg.h"
#include "XrcMissing.h"

namespace tavori::test {
namespace {

// Loads the resources before each test, since the dialogs below look up their layout as they are
// constructed.
class ShellResources : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
};

TEST_F(ShellResources, WaitProgressHoldsGaugeAndCancel) {
    // Opened before the dialog is built and checked at the end, so that it spans the loading in
    // the constructor.
    tavori::test::XrcErrorScope errors;
    CWaitProgressDlg dlg(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(tavori::test::HasControls(
        &dlg, {{"IDC_PROGRESS", CLASSINFO(wxGauge)}, {"wxID_CANCEL", CLASSINFO(wxButton)}}));
    ASSERT_NE(dlg.GetGauge(), nullptr);
    EXPECT_EQ(dlg.GetGauge()->GetRange(), 100);
    EXPECT_EQ(dlg.GetGauge()->GetValue(), 0);
    // The resource brings no title of its own; the user of the dialog supplies it.
    EXPECT_EQ(dlg.GetTitle(), wxString());
    EXPECT_TRUE(errors.Clean());
}

TEST_F(ShellResources, LoginHoldsNameAndPasswordBoxes) {
    tavori::test::XrcErrorScope errors;
    CLoginCheckDlg dlg(nullptr);
    EXPECT_TRUE(tavori::test::HasControls(&dlg, {{"IDC_EDIT_ADMINNAME", CLASSINFO(wxTextCtrl)},
                                                 {"IDC_EDIT_ADMINPASS", CLASSINFO(wxTextCtrl)},
                                                 {"wxID_OK", CLASSINFO(wxButton)},
                                                 {"wxID_CANCEL", CLASSINFO(wxButton)}}));
    wxWindow* pass = dlg.FindWindow(XRCID("IDC_EDIT_ADMINPASS"));
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(pass->HasFlag(wxTE_PASSWORD));
    // Without this style a text box does not report the Enter key to its handlers.
    EXPECT_TRUE(pass->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_TRUE(errors.Clean());
}

// Each dialog sits in a block of its own and is gone before the next is built, while one error
// scope watches over both.
TEST_F(ShellResources, AboutAndAskSetupHoldTheirControls) {
    tavori::test::XrcErrorScope errors;
    {
        CAboutDlg about(nullptr);
        EXPECT_TRUE(tavori::test::HasControls(
            &about,
            {{"IDC_STATIC_VERSION", CLASSINFO(wxStaticText)}, {"wxID_OK", CLASSINFO(wxButton)}}));
    }
    {
        CAskInitSetupDlg ask(nullptr);
        EXPECT_TRUE(
            tavori::test::HasControls(&ask, {{"IDC_MSG_ASK_INIT_SETUP", CLASSINFO(wxStaticText)},
                                             {"IDC_CHECK_NO_ASK_AGAIN", CLASSINFO(wxCheckBox)},
                                             {"wxID_OK", CLASSINFO(wxButton)},
                                             {"wxID_CANCEL", CLASSINFO(wxButton)}}));
    }
    EXPECT_TRUE(errors.Clean());
}

// Every picture the program names, staged under the executable's folder and loadable.
TEST_F(ShellResources, StagedPicturesLoad) {
    // Built from the configured program folder, so this test does not depend on the working
    // directory.
    const wxString res = wxString::FromUTF8(TAVORI_APP_DIR) + wxS("/res/");
    const char* pictures[] = {"CD_Banner.png",   "nobrand.bmp",           "ostrena.bmp",
                              "WelcomeInit.bmp", "Checked.gif",           "UnChecked.gif",
                              "Tavori.gif",      "FwNotSupported.png",    "FwUpToDate.png",
                              "FwFailed.png",    "FwUpdateAvailable.png", "VLine.png"};
    for (const char* name : pictures) {
        SCOPED_TRACE(name);
        const wxString path = res + wxString::FromUTF8(name);
        ASSERT_TRUE(wxFileExists(path));
        wxImage image;
        EXPECT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_ANY));
        EXPECT_TRUE(image.IsOk());
    }
    for (const char* button : {"Connect", "ShareFolder", "Config", "Detail", "Refresh"}) {
        // Five buttons in three states make 15 files. The empty state is the normal picture:
        // "BtnConnect.png" beside "BtnConnectHover.png" and "BtnConnectDisabled.png".
        for (const char* state : {"", "Hover", "Disabled"}) {
            const wxString path = res + "Btn" + button + state + ".png";
            SCOPED_TRACE(path.utf8_str().data());
            wxImage image;
            EXPECT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
        }
    }
    // Loading alone would not notice a picture of the wrong size, so the dimensions of these two
    // are fixed as well.
    wxImage welcome(res + "WelcomeInit.bmp");
    EXPECT_EQ(welcome.GetSize(), wxSize(500, 350));
    wxImage check(res + "Checked.gif");
    EXPECT_EQ(check.GetSize(), wxSize(16, 16));
}

// The configuring page loads its animation relative to the working directory (the stage).
TEST_F(ShellResources, AnimationLiesAtItsWorkingDirectoryPath) {
    // A relative path, so the test has to be started in the stage folder; on failure the actual
    // working directory is printed to show where it ran.
    const wxString path = wxS("Tavori/Contents/MacOS/res/Tavori.gif");
    ASSERT_TRUE(wxFileExists(path)) << "cwd " << wxGetCwd().utf8_str().data();
    wxAnimation anim;
    ASSERT_TRUE(anim.LoadFile(path));
    EXPECT_TRUE(anim.IsOk());
    // A still picture would load just as well, so more than one frame is required.
    EXPECT_GT(wxImage::GetImageCount(path, wxBITMAP_TYPE_GIF), 1);
}

// Each class whose resource is missing shows the one message and goes on without controls.
TEST_F(ShellResources, MissingResourceShowsTheMessageOnceAndGoesOn) {
    const wxString text = wxS("Missing wxXmlResource::Get()->Load() in OnInit()?");
    // Takes the resources loaded by SetUp away again for as long as this object lives.
    tavori::test::ProjectResourcesUnloaded unloaded;
    tavori::test::FailingLog::ExpectErrors(true);  // the loader logs the missing resource
    // The messages come from the constructors, so the script must stand before the first dialog is
    // built. Four entries match the four dialogs, and none remaining at the end means that each
    // message was shown.
    ModalScript script({ModalScript::ExpectMessage(text, wxS("Message")),
                        ModalScript::ExpectMessage(text, wxS("Message")),
                        ModalScript::ExpectMessage(text, wxS("Message")),
                        ModalScript::ExpectMessage(text, wxS("Message"))});
    {
        CWaitProgressDlg wait(nullptr, 100, 0, 0, 0);
        // The getters return null or a default when the controls are absent, and the setters must
        // cope with that too.
        EXPECT_EQ(wait.GetGauge(), nullptr);
        wait.SetTitle("still usable");
        CLoginCheckDlg login(nullptr);
        login.SetServerName("NAS1");
        CAboutDlg about(nullptr);
        EXPECT_EQ(about.GetVersionLabel(), nullptr);
        CAskInitSetupDlg ask(nullptr);
        EXPECT_FALSE(ask.GetDontAskAgain());
    }
    // The switch is static and outlasts the test, so it is set back by hand.
    tavori::test::FailingLog::ExpectErrors(false);
    EXPECT_EQ(script.Remaining(), 0u);
}

// A wait dialog without its resource still runs and times out (no gauge is moved).
TEST_F(ShellResources, WaitDialogWithoutResourceStillTimesOut) {
    tavori::test::ProjectResourcesUnloaded unloaded;
    tavori::test::FailingLog::ExpectErrors(true);
    // The entries are used in order: the first answers the message raised by the constructor, and
    // the second lets ShowModal run its real loop.
    ModalScript script({ModalScript::ExpectMessage(XrcMissingMessage(), wxS("Message")),
                        ModalScript::RunForReal()});
    CWaitProgressDlg wait(nullptr, 300, 0, 0, 0);
    // Nobody presses a button, so the dialog must end itself, and it reports that as wxID_OK.
    EXPECT_EQ(wait.ShowModal(), wxID_OK);
    tavori::test::FailingLog::ExpectErrors(false);
}

}  // namespace
}  // namespace tavori::test
