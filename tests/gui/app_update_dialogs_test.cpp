// Self-update result dialog (both layouts) and the no-device dialog, from the staged
// resource file.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "BundleVersion.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "SoftwareReleaseList.h"
#include "UpdateTavoriDlg.h"
#include "UrlRecorder.h"
#include "WarnNoServerDlg.h"

namespace tavori::test {
namespace {

class UpdateDialogsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }

    static SoftwareReleaseEntry Entry(const wxString& version, const wxString& build,
                                      const wxString& url) {
        SoftwareReleaseEntry e;
        e.version = version;
        e.buildNumber = build;
        // An empty address leaves the list empty instead of adding an empty string, so "" means an
        // entry without any download address.
        if (!url.empty()) e.downloadURLs.Add(url);
        return e;
    }
    // A missing control yields a text that no expectation matches, so the check fails readably
    // instead of reading through a null pointer.
    static wxString Label(wxWindow* dialog, const char* name) {
        wxWindow* w = dialog->FindWindow(XRCID(name));
        return w ? w->GetLabel() : wxString("<missing>");
    }
    // Presses OK the way the toolkit does.
    static void PressOk(wxDialog& dialog) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
    }
};

TEST_F(UpdateDialogsTest, BothLayoutsNameTheRunningVersion) {
    tavori::test::XrcErrorScope errors;
    for (bool update : {true, false}) {
        SCOPED_TRACE(update);
        CUpdateTavoriDlg dialog(nullptr, update);
        EXPECT_EQ(dialog.IsUpdateAvailable(), update);
        EXPECT_EQ(Label(&dialog, "IDC_STATIC_CHECK_UPDATTE_TEXT"),
                  "Tavori " + GetOwnVersionString());
        EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    }
    EXPECT_TRUE(errors.Clean());
}

TEST_F(UpdateDialogsTest, ReleaseInfoFillsTheVersionLabelAsText) {
    const SoftwareReleaseEntry entry = Entry("3.3.0", "0712", "http://update.example/T.dmg");
    CUpdateTavoriDlg dialog(nullptr, true);
    wxWindow* label = dialog.FindWindow(XRCID("IDC_STATIC_VERSION"));
    ASSERT_NE(label, nullptr);
    label->SetLabel("New: %s, stray %d and %n stay");  // a translation with stray specifiers
    dialog.SetReleaseInfo(&entry);
    EXPECT_EQ(dialog.GetVersionLabel(), label);
    // The %s gives way to version, a dot and build: 3.3.0 and 0712 become 3.3.0.0712. The other
    // specifiers stay as typed, which shows that the label is not used as a format string.
    EXPECT_EQ(label->GetLabel(), "New: 3.3.0.0712, stray %d and %n stay");

    // A label without a %s has no place for the version and must be left as it is.
    CUpdateTavoriDlg plain(nullptr, true);
    wxWindow* plainLabel = plain.FindWindow(XRCID("IDC_STATIC_VERSION"));
    plainLabel->SetLabel("No field here");
    plain.SetReleaseInfo(&entry);
    EXPECT_EQ(plainLabel->GetLabel(), "No field here");
}

TEST_F(UpdateDialogsTest, DownloadUrlIsTrimmedAndOnlyTheUpdateLayoutOpensIt) {
    const SoftwareReleaseEntry entry = Entry("9.0", "1", "  http://update.example/T.dmg \r\n");
    // Declared ahead of the dialogs because they are given its address. Both use the same
    // recorder, so the single entry counted at the end also proves that the second dialog opened
    // nothing.
    UrlRecorder recorder;
    {
        CUpdateTavoriDlg dialog(nullptr, true);
        dialog.SetUrlOpener(&recorder);
        dialog.SetReleaseInfo(&entry);
        EXPECT_EQ(dialog.GetDownloadUrl(), "http://update.example/T.dmg");
        PressOk(dialog);
    }
    {
        CUpdateTavoriDlg dialog(nullptr, false);
        dialog.SetUrlOpener(&recorder);
        dialog.SetReleaseInfo(&entry);
        PressOk(dialog);
    }
    ASSERT_EQ(recorder.Urls().size(), 1u);
    EXPECT_EQ(recorder.Urls()[0], "http://update.example/T.dmg");
}

// The cases are no address, two schemes that are not web addresses, and a web address with a space
// inside, which trimming the ends does not remove.
TEST_F(UpdateDialogsTest, AddressesThatAreNotWebAddressesAreNotOpened) {
    UrlRecorder recorder;
    for (const char* url : {"", "file:///etc/passwd", "ftp://x/y", "http://a b"}) {
        SCOPED_TRACE(url);
        const SoftwareReleaseEntry entry = Entry("9.0", "1", url);
        CUpdateTavoriDlg dialog(nullptr, true);
        dialog.SetUrlOpener(&recorder);
        dialog.SetReleaseInfo(&entry);
        PressOk(dialog);
    }
    EXPECT_TRUE(recorder.Urls().empty());
    // Without a call to SetReleaseInfo the address is simply empty.
    CUpdateTavoriDlg noEntry(nullptr, true);
    EXPECT_EQ(noEntry.GetDownloadUrl(), "");
}

TEST_F(UpdateDialogsTest, ModalRunEndsWithOk) {
    const SoftwareReleaseEntry entry = Entry("9.0", "1", "https://update.example/x");
    UrlRecorder recorder;
    CUpdateTavoriDlg dialog(nullptr, true);
    dialog.SetUrlOpener(&recorder);
    dialog.SetReleaseInfo(&entry);
    tavori::test::ModalScript script({[](wxDialog* d) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        d->GetEventHandler()->ProcessEvent(ok);
        return wxID_OK;
    }});
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(recorder.Urls().size(), 1u);
}

TEST_F(UpdateDialogsTest, NoDeviceDialogLoadsItsResource) {
    tavori::test::XrcErrorScope errors;
    CWarnNoServerDlg dialog(nullptr, 100, "Orvanta");
    EXPECT_TRUE(tavori::test::HasControls(
        &dialog,
        {{"wxID_OK", CLASSINFO(wxButton)}, {"IDC_STATIC_WARN_NOSERVER", CLASSINFO(wxStaticText)}}));
    EXPECT_TRUE(errors.Clean());
}

TEST_F(UpdateDialogsTest, MissingResourcesAreReportedOnceEach) {
    tavori::test::ProjectResourcesUnloaded unloaded;
    tavori::test::FailingLog::ExpectErrors(true);  // the loader logs each missing resource
    std::vector<wxString> texts;
    auto record = [&texts](wxDialog* d) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(d)) texts.push_back(box->GetMessage());
        return wxID_OK;
    };
    tavori::test::ModalScript script({record, record, record});
    {
        CUpdateTavoriDlg update(nullptr, true);
        update.SetReleaseInfo(nullptr);  // no label to fill: nothing happens
        CUpdateTavoriDlg none(nullptr, false);
        CWarnNoServerDlg warn(nullptr);
    }
    tavori::test::FailingLog::ExpectErrors(false);
    ASSERT_EQ(texts.size(), 3u);
    for (const wxString& t : texts)
        EXPECT_EQ(t, "Missing wxXmlResource::Get()->Load() in OnInit()?");
}

}  // namespace
}  // namespace tavori::test
