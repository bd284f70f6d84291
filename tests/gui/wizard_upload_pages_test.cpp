// The user and upload-file pages under a real display: the skip box and what it enables,
// each refusal's message (folder, FIFO, missing file, no path), the labels of the video kind,
// and what each kind stores into the record.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "HelpersModel.h"
#include "ScratchFiles.h"
#include "WizardPageKit.h"
#include "WizardSettings.h"
#include "WizardUploadPanels.h"

namespace tavori::test {
namespace {

// Drives the user page and the upload-file page through their own controls and checks the answer
// of StoreSettings, the messages shown and the values left in m_record. Make builds a page of one
// kind and hands it the record before OnInitDialog runs. A test then plays the user with Tick and
// SetPath and calls StoreSettings, which fills the record or refuses with a message box that lands
// in m_boxes.asked. A test that counts boxes over several calls clears that list in between.
class UploadPages : public tavori::test::WizardPageTest {
protected:
    void TearDown() override {
        SetNoBrandSetting(0);
        WizardPageTest::TearDown();
    }
    // The page is a child of m_frame, which deletes it, so a test must not delete the returned
    // pointer.
    CWizardUploadFilePanel* Make(int kind) {
        auto* p = new CWizardUploadFilePanel(m_frame, kind);
        p->SetSettings(&m_record);
        p->OnInitDialog();
        m_frame->SetClientSize(p->GetBestSize());
        return p;
    }
    static wxCheckBox* Skip(wxWindow* p) { return FindControl<wxCheckBox>(p, "IDC_CHK_UPLOAD"); }
    // SetValue does not send wxEVT_CHECKBOX, so the event is built and processed by hand; without
    // it the page would not hear of the change and the path controls would keep their state.
    static void Tick(wxWindow* p, bool on) {
        Skip(p)->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, XRCID("IDC_CHK_UPLOAD"));
        // wxCommandEvent::IsChecked reads this int, so it has to agree with the box.
        e.SetInt(on);
        Skip(p)->GetEventHandler()->ProcessEvent(e);
    }
    static void SetPath(wxWindow* p, const std::string& path) {
        FindControl<wxTextCtrl>(p, "IDC_UPDATE_PATH")->SetValue(wxString::FromUTF8(path));
    }

    ScratchFiles m_files;
};

TEST_F(UploadPages, UserPageAlwaysGoesOn) {
    auto* p = new CWizardUserPanel(m_frame);
    p->SetSettings(&m_record);
    EXPECT_TRUE(p->StoreSettings());
    tavori::test::SaveScreenshot(p, "wizard_user.png");
}

TEST_F(UploadPages, SkipBoxAndRefusals) {
    tavori::test::XrcErrorScope errors;
    auto* p = Make(UPLOAD_KIND_PACKAGE);
    EXPECT_TRUE(tavori::test::HasControls(p, {{"IDC_UPDATE_PATH", CLASSINFO(wxTextCtrl)},
                                              {"IDC_BROWSE", CLASSINFO(wxButton)},
                                              {"IDC_CHK_UPLOAD", CLASSINFO(wxCheckBox)},
                                              {"IDC_DESC", nullptr},
                                              {"IDC_TIP1", nullptr},
                                              {"IDC_PATHDESC", nullptr},
                                              {"IDC_TIPS_FOR_UPDATE", nullptr}}));
    EXPECT_TRUE(p->FindWindow(XRCID("IDC_TIPS_FOR_UPDATE"))->IsShown());
    tavori::test::SaveScreenshot(p, "wizard_upload_package.png");

    Tick(p, true);
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_UPDATE_PATH"))->IsEnabled());
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_BROWSE"))->IsEnabled());
    EXPECT_TRUE(p->StoreSettings()) << "skipped: no path needed";
    EXPECT_TRUE(m_boxes.asked.empty());
    Tick(p, false);
    EXPECT_TRUE(p->FindWindow(XRCID("IDC_UPDATE_PATH"))->IsEnabled());
    EXPECT_TRUE(p->FindWindow(XRCID("IDC_BROWSE"))->IsEnabled());

    const wxString open = "Failed to open the selected firmware file, please check again.";
    const struct {
        const char* what;
        std::string path;
        wxString message;
    } cases[] = {
        {"empty", "", "Please select the firmware file to be installed on the system."},
        {"folder", m_files.Dir(), open},
        {"fifo", m_files.Fifo("pipe.cab"), open},
        {"missing", m_files.Path("none.cab"), open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPath(p, c.path);
        // Each case must add exactly one box, so the box of the case before is dropped.
        m_boxes.asked.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(p->StoreSettings());
        // Opening a FIFO for reading blocks until a writer comes, so a page that simply opened its
        // path would hang on the fifo row.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(m_boxes.asked.size(), 1u);
        EXPECT_EQ(m_boxes.asked[0].text, c.message);
        EXPECT_EQ(m_boxes.asked[0].caption, "Error");
    }
    // A package file passes but the record has no field for it.
    SetPath(p, m_files.File("extra.cab", {1, 2, 3}));
    // The file is accepted although its three bytes form no package.
    EXPECT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.uploadFile, 0);
    EXPECT_EQ(m_record.uploadPath, "");
    EXPECT_TRUE(errors.Clean());
}

TEST_F(UploadPages, VideoKindLabelsAndRecord) {
    auto* p = Make(UPLOAD_KIND_VIDEO);
    EXPECT_EQ(p->FindWindow(XRCID("IDC_PATHDESC"))->GetLabel(),
              "Path of the background display video:");
    EXPECT_EQ(Skip(p)->GetLabel(), "Skip uploading the background display video");
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_TIPS_FOR_UPDATE"))->IsShown());
    tavori::test::SaveScreenshot(p, "wizard_upload_video.png");
    const std::string deep = m_files.DeepFile(300, {1, 2, 3});
    SetPath(p, deep);
    ASSERT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.uploadFile, 1);
    EXPECT_EQ(m_record.uploadPath, deep) << "the path is kept whole";
    // The path is still in the text box, so this shows that the skip box wins and that the values
    // stored a moment ago are cleared instead of staying in the record.
    Tick(p, true);
    ASSERT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.uploadFile, 0);
    EXPECT_EQ(m_record.uploadPath, "");
}

TEST_F(UploadPages, NoBrandHidesThePackageHint) {
    // Set before Make, because OnInitDialog runs there and the test does not initialise the page
    // again; TearDown puts the setting back to 0.
    SetNoBrandSetting(1);
    auto* p = Make(UPLOAD_KIND_PACKAGE);
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_TIPS_FOR_UPDATE"))->IsShown());
}

}  // namespace
}  // namespace tavori::test
