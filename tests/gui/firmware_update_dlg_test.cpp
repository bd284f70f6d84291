// The firmware update dialog without a network: the rows of the device's model with their
// check pictures, a click toggling one, the group box, the manual mode's path rules, an image
// of another model, Start without checked rows, and a device that is no longer listed (the
// dialog ends after it is shown instead of hanging in its init handler).
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "FirmwareFixtures.h"
#include "FirmwareUpdateRules.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"
#include "UpdateFirmwareDlg.h"

namespace tavori::test {
namespace {

// Taken from the model table, so the tests do not depend on one model name.
std::string Model() { return FirstModelInGroup(ModelGroup::TwoBayFirmwareModels); }

// Builds a listed device whose number shows up in its name and, as hex, in the last part of its
// MAC: Node(3, ...) is "dev3" with 02-54-56-00-00-03. The dialog is opened by that MAC text.
SERVER_NODE Node(int k, const std::string& model) {
    SERVER_NODE n;
    // Cleared first, because only some of the fields are filled below.
    ClearServerNode(n);
    std::snprintf(n.name, sizeof n.name, "dev%d", k);
    std::snprintf(n.model, sizeof n.model, "%s", model.c_str());
    std::snprintf(n.versionText, sizeof n.versionText, "3.5.2");
    std::snprintf(n.buildText, sizeof n.buildText, "20261201");
    std::snprintf(n.macText, sizeof n.macText, "02-54-56-00-00-%02X", k);
    n.initialized = 1;
    n.protocolLevel = 0x03010200;
    return n;
}

class FirmwareUpdateDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        // Devices 1, 3 and 4 share a model and device 2 has another. Opened for device 1, the
        // dialog therefore lists three rows with the group box on and one with it off. The row
        // counts in the tests depend on this mix.
        m_core.AppendServer(Node(1, Model()));
        m_core.AppendServer(Node(2, "XZ-9000"));
        m_core.AppendServer(Node(3, Model()));
        m_core.AppendServer(Node(4, Model()));
        // mkdtemp writes the final name into its argument, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/tavori-fwdlg-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so the files go first. A test that creates a file
        // there without Image() has to add it to m_files.
        for (const std::string& f : m_files) ::unlink(f.c_str());
        ::rmdir(m_dir.c_str());
    }
    // Writes a version 3.6.0 image for the given model, newer than the 3.5.2 of the devices, and
    // notes its path for TearDown.
    std::string Image(const std::string& name, const std::string& model) {
        const std::string path = m_dir + "/" + name;
        // EXPECT and not ASSERT, which would need a function returning void.
        EXPECT_TRUE(
            tavori::test::WriteBytes(path, tavori::test::FirmwareImageBytes(1000, model, "3.6.0")));
        m_files.push_back(path);
        return path;
    }
    // ChangeValue sends no event, so the Enter event sent afterwards is what tells the dialog
    // about the new path.
    static void SetPath(wxDialog* d, const std::string& path) {
        auto* box = wxDynamicCast(d->FindWindow(XRCID("IDC_UPDATE_PATH")), wxTextCtrl);
        box->ChangeValue(wxString::FromUTF8(path));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
    }
    // Sends the event to the control's own handler; as a command event it travels up to the dialog
    // like one from the user.
    static void Send(wxWindow* w, wxEventType type) {
        wxCommandEvent e(type, w->GetId());
        e.SetEventObject(w);
        // A real checkbox event carries the new state, a hand-made one holds 0. The caller
        // therefore sets the box before sending.
        if (type == wxEVT_CHECKBOX) e.SetInt(wxDynamicCast(w, wxCheckBox)->GetValue());
        w->GetEventHandler()->ProcessEvent(e);
    }

    Ravlo_NAS_Dll m_core;
    std::string m_dir;
    std::vector<std::string> m_files;
};

TEST_F(FirmwareUpdateDialog, RowsChecksGroupAndManualPath) {
    const std::string image = Image("fw.img", Model());
    const std::string other = Image("other.img", "XZ-9000");
    // Collected while the dialog is open and checked after it has closed. The start values differ
    // from the expected ones, so a step that did not run shows up.
    struct Seen {
        int rows = -1, checked = -1, afterClick = -1, rowsWithoutGroup = -1;
        bool startWithImage = false, startAfterManual = true, infoShown = false;
        wxString info, pathAfterManual, selection;
    } seen;
    ModalScript script(
        {ModalScript::RunForReal([&](wxDialog* d) {
             auto* dlg = dynamic_cast<CUpdateFirmwareDlg*>(d);
             auto* list = wxDynamicCast(d->FindWindow(XRCID("IDC_LIST_DETAIL")), wxListCtrl);
             seen.rows = list->GetItemCount();
             seen.checked = dlg->GetCheckedCount();
             // A click on the second row unchecks it.
             wxRect r;
             list->GetItemRect(1, r);
             wxUIActionSimulator sim;
             // The row's rectangle is relative to the list, while the simulated mouse needs screen
             // coordinates.
             sim.MouseMove(list->ClientToScreen(r.GetPosition() + wxPoint(30, r.height / 2)));
             Pump(100);
             sim.MouseClick();
             // The click arrives through the event queue; wait up to two seconds for the count to
             // go from 3 to 2.
             PumpUntil([&] { return dlg->GetCheckedCount() == 2; }, 2000);
             seen.afterClick = dlg->GetCheckedCount();

             // An image of the right model must enable Start and show the line with its model and
             // version.
             SetPath(d, image);
             seen.startWithImage = d->FindWindow(XRCID("IDC_START"))->IsEnabled();
             auto* info = d->FindWindow(XRCID("IDC_MANUALLY_FIRMWARE_UPDATE_INFO"));
             seen.infoShown = info->IsShown();
             seen.info = wxDynamicCast(info, wxStaticText)->GetLabel();

             auto* manual = d->FindWindow(XRCID("IDC_MANUALLY_FIRMWARE_UPDATE"));
             // Choosing the manual mode must empty the path again and, with it, disable Start.
             Send(manual, wxEVT_RADIOBUTTON);
             seen.pathAfterManual =
                 wxDynamicCast(d->FindWindow(XRCID("IDC_UPDATE_PATH")), wxTextCtrl)->GetValue();
             seen.startAfterManual = d->FindWindow(XRCID("IDC_START"))->IsEnabled();

             // An image of another model: the error, and the path is selected.
             SetPath(d, other);
             // Returns only after the error box has been answered by the script's second step, so
             // the selection can be read right away.
             Send(d->FindWindow(XRCID("IDC_START")), wxEVT_BUTTON);
             long from = 0, to = 0;
             wxDynamicCast(d->FindWindow(XRCID("IDC_UPDATE_PATH")), wxTextCtrl)
                 ->GetSelection(&from, &to);
             seen.selection = wxString::Format("%ld-%ld", from, to);

             auto* group = wxDynamicCast(d->FindWindow(XRCID("IDC_GROUP_UPDATE")), wxCheckBox);
             // SetValue sends no event of its own, so the dialog learns of the change from the
             // Send below.
             group->SetValue(false);
             Send(group, wxEVT_CHECKBOX);
             seen.rowsWithoutGroup = list->GetItemCount();
             Send(d->FindWindow(wxID_CANCEL), wxEVT_BUTTON);
         }),
         ModalScript::ExpectMessage(
             "The selected firmware file is not with the correct model, please check.", "Error")});
    EXPECT_EQ(RunFirmwareUpdateDialog(m_core, "02-54-56-00-00-01"), -2);
    // Nothing left over means that the error box really appeared.
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(seen.rows, 3);
    EXPECT_EQ(seen.checked, 3);
    EXPECT_EQ(seen.afterClick, 2);
    EXPECT_TRUE(seen.startWithImage);
    EXPECT_TRUE(seen.infoShown);
    EXPECT_EQ(seen.info, wxString::Format("Firmware Model: %s, Version: 3.6.0.", Model()));
    EXPECT_EQ(seen.pathAfterManual, "");
    EXPECT_FALSE(seen.startAfterManual);
    // The whole path is selected, from 0 to its length, so typing replaces it.
    EXPECT_EQ(seen.selection, wxString::Format("0-%zu", other.size()));
    EXPECT_EQ(seen.rowsWithoutGroup, 1);
}

TEST_F(FirmwareUpdateDialog, StartWithoutCheckedRowsDoesNothing) {
    const std::string image = Image("fw.img", Model());
    bool updating = true;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        auto* dlg = dynamic_cast<CUpdateFirmwareDlg*>(d);
        // Unchecks all three rows of the model, so the valid image below is not what holds Start
        // back.
        for (long r = 0; r < 3; ++r) dlg->SetRowChecked(r, false);
        SetPath(d, image);
        Send(d->FindWindow(XRCID("IDC_START")), wxEVT_BUTTON);
        // Either an update in progress or a job left in the list counts as started.
        updating = dlg->IsUpdating() || !dlg->SnapshotJobs().empty();
        Send(d->FindWindow(wxID_CANCEL), wxEVT_BUTTON);
    })});
    RunFirmwareUpdateDialog(m_core, "02-54-56-00-00-01");
    EXPECT_FALSE(updating);
    EXPECT_EQ(script.Remaining(), 0u);
}

// Every column shows its title and every text it can hold, the progress and status texts of a
// running update included, in English and in German; the list is enabled, so the user can
// still widen a column, and the dialog is wide enough for all of them.
TEST_F(FirmwareUpdateDialog, ColumnsFitTheirTextsInEnglishAndGerman) {
    for (const char* language : {"en", "de_DE"}) {
        SCOPED_TRACE(language);
        // English is the language of the source texts and needs no catalog.
        if (std::string(language) != "en") {
            wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TAVORI_LANG_DIR);
            auto* translations = new wxTranslations;
            translations->SetLanguage(wxString(language));
            ASSERT_TRUE(translations->AddCatalog(wxS("Tavori")));
            ASSERT_TRUE(translations->AddCatalog(wxS("Ravlo_NVR")));
            // Set takes ownership of the object and must come before the status texts are
            // translated and the dialog is built.
            wxTranslations::Set(translations);
        }
        std::vector<wxString> statuses;
        for (const char* t : JobStatusTexts()) statuses.push_back(wxGetTranslation(t));
        std::vector<wxString> clipped;
        bool listEnabled = false, allVisible = false;
        wxString germanProgressTitle;
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            auto* list = wxDynamicCast(d->FindWindow(XRCID("IDC_LIST_DETAIL")), wxListCtrl);
            listEnabled = list->IsEnabled();
            int total = 0;
            for (int c = 0; c < FIRMWARE_LIST_COLUMN_COUNT; ++c) {
                wxListItem column;
                list->GetColumn(c, column);
                if (c == FIRMWARE_LIST_PROGRESS_COLUMN) germanProgressTitle = column.GetText();
                std::vector<wxString> texts{column.GetText()};
                for (long r = 0; r < list->GetItemCount(); ++r)
                    texts.push_back(list->GetItemText(r, c));
                // No update runs here, so the longest progress text and the status texts are added
                // by hand to what the rows show.
                if (c == FIRMWARE_LIST_PROGRESS_COLUMN) texts.push_back("100%");
                if (c == FIRMWARE_LIST_STATUS_COLUMN)
                    texts.insert(texts.end(), statuses.begin(), statuses.end());
                // The list's own margins around a cell's text, and the check picture in column 0.
                const int margin = 8 + (c == 0 ? 16 + 5 : 0);
                // Column 0 needs 8 + 21 = 29 pixels beyond its text, the other columns 8.
                for (const wxString& t : texts)
                    if (list->GetColumnWidth(c) < list->GetTextExtent(t).GetWidth() + margin)
                        clipped.push_back(wxString::Format("%d: %s", c, t));
                total += list->GetColumnWidth(c);
            }
            // The columns together must fit the visible width, so nothing has to be scrolled
            // sideways.
            allVisible = total <= list->GetClientSize().GetWidth();
            // The picture shows the longest texts in their places.
            for (long r = 0; r < list->GetItemCount(); ++r) {
                // Done after the measuring, for the picture only. Rows 0, 1 and 2 take status
                // texts 0, 5 and 10, wrapped at the end of the list.
                list->SetItem(r, FIRMWARE_LIST_PROGRESS_COLUMN, "100%");
                list->SetItem(r, FIRMWARE_LIST_STATUS_COLUMN,
                              statuses[size_t(r) * 5 % statuses.size()]);
            }
            const wxImage shot = CaptureWindow(d);
            EXPECT_TRUE(shot.IsOk() &&
                        shot.SaveFile(ArtifactPath(std::string("firmware_update_columns_") +
                                                   language + ".png"),
                                      wxBITMAP_TYPE_PNG));
            Send(d->FindWindow(wxID_CANCEL), wxEVT_BUTTON);
        })});
        RunFirmwareUpdateDialog(m_core, "02-54-56-00-00-01");
        // Deletes the German catalogs and returns to the source texts, so later tests run in
        // English.
        wxTranslations::Set(nullptr);
        EXPECT_EQ(script.Remaining(), 0u);
        wxString cut;
        for (const wxString& t : clipped) cut += t + "; ";
        EXPECT_TRUE(clipped.empty()) << cut.utf8_str().data();
        EXPECT_TRUE(listEnabled);
        EXPECT_TRUE(allVisible);
        // A translated title proves that the catalogs were in use; otherwise the German round
        // would have measured English texts.
        if (std::string(language) != "en") {
            EXPECT_EQ(germanProgressTitle, "Fortschritt");
        }
    }
}

TEST_F(FirmwareUpdateDialog, UnlistedDeviceEndsAfterTheWarning) {
    // Should the dialog hang in its modal loop, this ends it and fails the test.
    bool hung = false;
    // The timer fires inside the modal loop, so it still works while ShowModal blocks the test.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        hung = true;
        // Ends every modal dialog, since a message box may be open on top of the update dialog.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    guard.StartOnce(5000);
    ModalScript script(
        {ModalScript::RunForReal(),
         ModalScript::ExpectMessage("Operation failed. Please check the correctness of settings, "
                                    "network connection stability, and make sure the disk drive "
                                    "is installed and initialized on the server.",
                                    "Warning")});
    // The fixture's devices end in 01 to 04, so 7F matches none. The result is the same -2 as
    // after Cancel; the script's warning step tells the two apart.
    EXPECT_EQ(RunFirmwareUpdateDialog(m_core, "02-54-56-00-00-7F"), -2);
    guard.Stop();
    EXPECT_FALSE(hung);
    EXPECT_EQ(script.Remaining(), 0u);
}

}  // namespace
}  // namespace tavori::test
