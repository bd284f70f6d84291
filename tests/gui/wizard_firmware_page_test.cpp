// The firmware page under a real display: the hints and "No Brand", the trailer's model and
// version shown for the path typed, each refusal's message on Next (a folder, a FIFO and a
// missing file refused without waiting), a long path stored whole, and where Browse starts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "HelpersFolders.h"
#include "HelpersModel.h"
#include "ScratchFiles.h"
#include "WizardPageKit.h"
#include "WizardSettings.h"
#include "WizardUpdatePanel.h"

namespace tavori::test {
namespace {

// Tests put a path into the box, as typing does, and check either the information line, which
// follows the text at once, or the result of StoreSettings, which is what Next runs.
class FirmwarePage : public tavori::test::WizardPageTest {
protected:
    void SetUp() override {
        WizardPageTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no test runs without its scratch
        // folder.
        ASSERT_FALSE(m_files.Dir().empty());
    }
    void TearDown() override {
        // The setting lives outside the panel and would carry over into later tests. TearDown also
        // runs after a failed assertion, which a reset at the end of a test body would not.
        SetNoBrandSetting(0);
        WizardPageTest::TearDown();
    }
    CWizardUpdatePanel* Make() {
        auto* p = new CWizardUpdatePanel(m_frame);
        // The record and the model name go in before OnInitDialog, which fills the path box.
        p->SetSettings(&m_record);
        p->SetModelName("HR-219");
        p->OnInitDialog();
        m_frame->SetClientSize(p->GetBestSize());
        return p;
    }
    static wxTextCtrl* Box(wxWindow* p) { return FindControl<wxTextCtrl>(p, "IDC_UPDATE_PATH"); }
    static wxStaticText* Info(wxWindow* p) {
        return FindControl<wxStaticText>(p, "IDC_FIRMWARE_INFO");
    }
    // Next with this path: the result, and the one message shown (or "").
    std::pair<bool, wxString> Next(CWizardUpdatePanel* p, const std::string& path) {
        // SetValue sends a text event, as typing does, so the information line is updated before
        // StoreSettings runs. ChangeValue would leave it as it was.
        Box(p)->SetValue(wxString::FromUTF8(path));
        // Drops the boxes of earlier calls, so that the count below belongs to this path alone.
        m_boxes.asked.clear();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = p->StoreSettings();
        // Opening a FIFO for reading waits for a writer, and none exists here. The bound requires
        // that such a path is refused by its type rather than by opening it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_LE(m_boxes.asked.size(), 1u);
        if (m_boxes.asked.empty()) return {ok, wxString()};
        // Caption, icon and parent are checked here, so the tests need to compare only the text of
        // a refusal.
        EXPECT_EQ(m_boxes.asked[0].caption, "Error");
        EXPECT_EQ(m_boxes.asked[0].style, long(wxICON_ERROR));
        EXPECT_EQ(m_boxes.asked[0].parent, p);
        return {ok, m_boxes.asked[0].text};
    }

    ScratchFiles m_files;
};

TEST_F(FirmwarePage, StartsInTheWorkingDirectoryWithHints) {
    tavori::test::XrcErrorScope errors;
    auto* p = Make();
    EXPECT_TRUE(tavori::test::HasControls(p, {{"IDC_UPDATE_PATH", CLASSINFO(wxTextCtrl)},
                                              {"IDC_BROWSE", CLASSINFO(wxButton)},
                                              {"IDC_FIRMWARE_INFO", CLASSINFO(wxStaticText)},
                                              {"IDC_STATIC_TIPS", nullptr},
                                              {"IDC_TIPS_FOR_UPDATE", nullptr}}));
    // The box starts with a folder, not a file, so Next without a further choice is refused, as
    // the "working directory" case shows.
    EXPECT_EQ(Box(p)->GetValue(), GetCurrentDir());
    EXPECT_FALSE(Info(p)->IsShown()) << "a folder has no trailer";
    EXPECT_TRUE(p->FindWindow(XRCID("IDC_STATIC_TIPS"))->IsShown());
    EXPECT_TRUE(p->FindWindow(XRCID("IDC_TIPS_FOR_UPDATE"))->IsShown());
    // The trailer is read as soon as the path changes, without Next.
    Box(p)->SetValue(wxString::FromUTF8(m_files.Image("fw.img", "HR-219", "3.5.2")));
    EXPECT_TRUE(Info(p)->IsShown());
    EXPECT_EQ(Info(p)->GetLabel(), "Firmware Model: HR-219, Version: 3.5.2.");
    tavori::test::SaveScreenshot(p, "wizard_firmware.png");
    // Emptying the box keeps what was shown.
    Box(p)->SetValue("");
    EXPECT_TRUE(Info(p)->IsShown());
    EXPECT_EQ(Info(p)->GetLabel(), "Firmware Model: HR-219, Version: 3.5.2.");
    // A FIFO typed into the box is not opened: no wait, no information.
    const auto start = std::chrono::steady_clock::now();
    // The information line was visible just before, so finding it hidden shows that this path
    // cleared it. The handler runs inside SetValue, which is why the time is taken around that
    // call.
    Box(p)->SetValue(wxString::FromUTF8(m_files.Fifo("pipe.img")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(Info(p)->IsShown());
    EXPECT_TRUE(errors.Clean());
}

TEST_F(FirmwarePage, NoBrandHidesBothHints) {
    // Comes before Make, because the hints are shown or hidden while the panel is being set up.
    SetNoBrandSetting(2);
    auto* p = Make();
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_STATIC_TIPS"))->IsShown());
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_TIPS_FOR_UPDATE"))->IsShown());
    tavori::test::SaveScreenshot(p, "wizard_firmware_no_brand.png");
}

TEST_F(FirmwarePage, NextRefusesWhatIsNoImageForThisModel) {
    auto* p = Make();
    // Shared by four cases: working directory, folder, FIFO and missing file all give the same
    // message.
    const std::string open = "Failed to open the selected firmware file, please check again.";
    const struct {
        const char* what;
        std::string path;
        std::string message;
    } cases[] = {
        {"empty", "", "Please select the firmware file to be installed on the system."},
        {"working directory", GetCurrentDir().utf8_string(), open},
        {"folder", m_files.Folder("Firmware"), open},
        {"fifo", m_files.Fifo("firmware.img"), open},
        {"missing", m_files.Path("missing.img"), open},
        {"not an image", m_files.File("text.img", std::vector<uint8_t>(100, 'x')),
         "The selected firmware file is not in correct format, please check."},
        {"other model", m_files.Image("other.img", "HR-419"),
         "The selected firmware file is not with the correct model, please check."},
    };
    for (const auto& c : cases) {
        // All cases fail on the same lines, so the trace names the one that did.
        SCOPED_TRACE(c.what);
        const auto r = Next(p, c.path);
        EXPECT_FALSE(r.first);
        EXPECT_EQ(r.second, wxString::FromUTF8(c.message));
        // A refusal must leave the record without an image to install, whatever its reason.
        EXPECT_EQ(m_record.installFirmware, 0);
    }
    // A variant model takes its base model's image.
    p->SetModelName("HR-219P");
    const std::string image = m_files.Image("base.img", "HR-219");
    const auto r = Next(p, image);
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.second, "");
    EXPECT_EQ(m_record.installFirmware, 1);
    EXPECT_EQ(m_record.firmwarePath, image);
}

TEST_F(FirmwarePage, LongPathIsStoredWhole) {
    auto* p = Make();
    // A single file name is limited to 255 bytes on common Unix file systems, so a path of 300
    // needs nested folders.
    const std::string deep = m_files.DeepFile(300, ScratchFiles::ImageBytes("HR-219"));
    // With a shorter path the test would pass without proving anything about length.
    ASSERT_GE(deep.size(), 300u);
    const auto r = Next(p, deep);
    EXPECT_TRUE(r.first) << r.second;
    // The record, the panel's getter and the trailer lookup each have to cope with the whole path,
    // so all three are checked.
    EXPECT_EQ(m_record.firmwarePath, deep);
    EXPECT_EQ(p->GetImagePath().utf8_string(), deep);
    EXPECT_TRUE(Info(p)->IsShown());
}

TEST_F(FirmwarePage, BrowseStartsInTheWorkingDirectory) {
    auto* p = Make();
    Box(p)->SetValue("");
    // The script answers the file dialog in place of a user, and the value the callback returns
    // closes it.
    ModalScript script({[&](wxDialog* d) {
        auto* fd = dynamic_cast<wxFileDialog*>(d);
        // Not an ASSERT: its bare return does not compile in a lambda that returns int. The null
        // check below leaves by hand instead.
        EXPECT_NE(fd, nullptr);
        if (!fd) return int(wxID_CANCEL);
        EXPECT_EQ(fd->GetMessage(), "Select Firmware File");
        EXPECT_EQ(fd->GetDirectory(), GetCurrentDir());
        EXPECT_EQ(fd->GetFilename(), "*.img");
        EXPECT_EQ(fd->GetWildcard(), "Firmware files (*.img)|*.img|All files (*.*)|*.*");
        return int(wxID_CANCEL);
    }});
    wxCommandEvent click(wxEVT_BUTTON, XRCID("IDC_BROWSE"));
    p->FindWindow(XRCID("IDC_BROWSE"))->GetEventHandler()->ProcessEvent(click);
    // Shows that the dialog did open. If it had not, the checks in the callback would have been
    // skipped unnoticed.
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(Box(p)->GetValue(), "") << "Cancel leaves the box";
}

}  // namespace
}  // namespace tavori::test
