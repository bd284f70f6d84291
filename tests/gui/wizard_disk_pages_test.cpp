// The disk pages under a real display: the controls their resources hold, the defaults and
// enabled choices on the page after a query, Next kept disabled while no disk is found and
// freed by Rescan, the warning before leaving (Cancel keeps the record), the failing query's
// OK/Cancel loop, and what goes into the record. Screenshots of each page.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "WizardDiskPanels.h"
#include "WizardPageEvents.h"
#include "WizardPageKit.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

// Compared as a whole with the text of the message box, so the page's wording has to match it
// letter for letter. The two literals join into one string, with the space after "disk" as the
// only separator.
const wxString kEraseWarning =
    "All the data on the disk drives will be erased. Please confirm to proceed the disk "
    "initialization.";

// Each test scripts m_source, builds a panel with Make, then checks the controls, the recorded
// message boxes and m_record. Changing m_source does nothing to a page already built until
// QueryDisks runs again.
class DiskPages : public tavori::test::WizardPageTest {
protected:
    // A panel of type P in the frame, filled by its init-dialog step from the scripted source.
    template <class P>
    P* Make(int slots = 2) {
        // The frame is the panel's parent and deletes it with its other children, so tests hold a
        // plain pointer and delete nothing.
        auto* panel = new P(m_frame);
        // Source, key, record and slot count all go in before OnInitDialog, because that step
        // already runs the first query. A test must therefore script its disks and status before
        // it calls Make.
        panel->SetDiskSource(&m_source);
        panel->SetDeviceKey("00-08-9B-01-02-03");
        panel->SetSettings(&m_record);
        panel->SetDiskSlots(slots);
        panel->OnInitDialog();
        m_frame->SetClientSize(panel->GetBestSize());
        return panel;
    }
    static wxRadioButton* RadioOf(wxWindow* p, const char* name) {
        return FindControl<wxRadioButton>(p, name);
    }
    // Selects a radio button the way a click does (value, then the selected event).
    static void Pick(wxWindow* p, const char* name) {
        // A fatal assertion returns from Pick only. The calling test goes on after the failure is
        // recorded.
        wxRadioButton* r = RadioOf(p, name);
        ASSERT_NE(r, nullptr) << name;
        // SetValue sends no event by itself. Without the event built by hand below, the page would
        // not learn of the choice and the combo box would keep its old enabled state.
        r->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, r->GetId());
        e.SetEventObject(r);
        e.SetInt(1);
        // ProcessEvent runs the handlers before it returns, and a command event also climbs to the
        // parent windows. The callers can check the page on their next line without pumping the
        // event loop.
        r->GetEventHandler()->ProcessEvent(e);
    }

    // The panels keep the address of this object, so a test can swap disks, results or status
    // between two queries of the same page.
    ScriptedDiskSource m_source;
};

TEST_F(DiskPages, ResourcesHoldTheirControls) {
    // Opened before the first panel loads and read at the end, so that resource errors of all
    // three panels are caught.
    tavori::test::XrcErrorScope errors;
    m_source.SetDisks({{"KD-4000", "4000 GB"}});
    auto* single = Make<CWizardDiskPanel>(1);
    EXPECT_TRUE(tavori::test::HasControls(single, {{"IDC_DISK_MODEL_NAME", CLASSINFO(wxTextCtrl)},
                                                   {"IDC_DISK_CAPACITY", CLASSINFO(wxTextCtrl)},
                                                   {"IDC_DO_INIT_DISK", CLASSINFO(wxRadioButton)},
                                                   {"IDC_NO_INIT_DISK", CLASSINFO(wxRadioButton)},
                                                   {"IDC_BUTTON_RESCAN", CLASSINFO(wxButton)}}));
    tavori::test::SaveScreenshot(single, "wizard_disk_single.png");
    // Goes before the next panel joins the same frame, since the panels have controls of the same
    // name, such as IDC_BUTTON_RESCAN.
    single->Destroy();
    m_source.SetDisks({{"KD-4000", "4000 GB"}, {"--", "--"}});
    auto* raid = Make<CWizardRAIDPanel>();
    EXPECT_TRUE(
        tavori::test::HasControls(raid, {{"IDC_DISKS_LIST", CLASSINFO(wxListCtrl)},
                                         {"IDC_KZP_DISKINIT_NONE", CLASSINFO(wxRadioButton)},
                                         {"IDC_KZP_DISKINIT_SINGLE", CLASSINFO(wxRadioButton)},
                                         {"IDC_KZP_DISKINIT_RAID1", CLASSINFO(wxRadioButton)},
                                         {"IDC_KZP_DISKINIT_RAID0", CLASSINFO(wxRadioButton)},
                                         {"IDC_KZP_DISKINIT_JBOD", CLASSINFO(wxRadioButton)},
                                         {"IDC_BUTTON_RESCAN", CLASSINFO(wxButton)}}));
    tavori::test::SaveScreenshot(raid, "wizard_disk_raid.png");
    raid->Destroy();
    m_source.SetDisks({{"KD-A", "1 TB"}, {"KD-B", "2 TB"}, {"KD-C", "3 TB"}, {"", ""}});
    auto* big = Make<CWizardRAIDAbove4BaysPanel>(4);
    EXPECT_TRUE(
        tavori::test::HasControls(big, {{"IDC_DISKS_LIST", CLASSINFO(wxListCtrl)},
                                        {"IDC_KZP_DISKINIT_NONE", CLASSINFO(wxRadioButton)},
                                        {"IDC_KZP_DISKINIT_SINGLE", CLASSINFO(wxRadioButton)},
                                        {"IDC_KZP_DISKINIT_SELECT_RAID", CLASSINFO(wxRadioButton)},
                                        {"IDC_STATIC_RAID_CONFIG", nullptr},
                                        {"IDC_COMBO_RAID_CONFIGURATION", CLASSINFO(wxComboBox)},
                                        {"IDC_BUTTON_RESCAN", CLASSINFO(wxButton)}}));
    tavori::test::SaveScreenshot(big, "wizard_disk_above4.png");
    EXPECT_TRUE(errors.Clean());
    // Building and filling the three pages from answered queries must not raise a message box.
    EXPECT_TRUE(m_boxes.asked.empty());
}

TEST_F(DiskPages, TwoSlotsOneDisk) {
    m_source.SetDisks({{"KD-2000", "2000 GB"}, {"--", "--"}});
    // One entry for each slot, where 0 marks a ready volume. Neither slot has one here, which is
    // why the choice to keep the disks is disabled further down.
    m_source.status = {1, 1};
    auto* p = Make<CWizardRAIDPanel>();
    auto* list = FindControl<wxListCtrl>(p, "IDC_DISKS_LIST");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    // Column 0 counts slots from 1 while rows count from 0, so row 0 reads "1". Column 1 is the
    // model and column 2 the capacity.
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(0, 1), "KD-2000");
    EXPECT_EQ(list->GetItemText(1, 0), "2");
    EXPECT_EQ(list->GetItemText(1, 2), "--");
    EXPECT_EQ(list->GetColumnCount(), 3);
    // A slot whose model is "--" keeps its row in the list but is not counted as a disk: two rows,
    // one disk present.
    EXPECT_EQ(p->GetPresentCount(), 1);
    EXPECT_TRUE(RadioOf(p, "IDC_KZP_DISKINIT_SINGLE")->GetValue());
    // With one disk present, the three choices that join disks into one volume are disabled, and
    // the single-disk choice is the default.
    for (const char* raid :
         {"IDC_KZP_DISKINIT_RAID1", "IDC_KZP_DISKINIT_RAID0", "IDC_KZP_DISKINIT_JBOD"})
        EXPECT_FALSE(RadioOf(p, raid)->IsEnabled()) << raid;
    EXPECT_FALSE(RadioOf(p, "IDC_KZP_DISKINIT_NONE")->IsEnabled());

    // A slot with a ready volume allows keeping the disks.
    m_source.status = {1, 0};
    // The query also reads the slot status again and sets the enabled choices anew. One slot with
    // 0 is enough to free the keep button, even if the other has 1.
    p->QueryDisks();
    EXPECT_TRUE(p->HasReadyVolume());
    EXPECT_TRUE(RadioOf(p, "IDC_KZP_DISKINIT_NONE")->IsEnabled());
    // So does "Allow Skip Format Disk".
    m_source.status = {1, 1};
    // The setting frees the button without changing what the device reported, so HasReadyVolume
    // stays false below while the button is enabled.
    m_core.m_allowSkipFormatDisk = true;
    p->QueryDisks();
    EXPECT_FALSE(p->HasReadyVolume());
    EXPECT_TRUE(RadioOf(p, "IDC_KZP_DISKINIT_NONE")->IsEnabled());
    // No answer to the status query: entries stay 255.
    m_core.m_allowSkipFormatDisk = false;
    m_source.statusResult = DEVICE_NO_ANSWER;
    m_source.status = {0};
    // The script holds a 0, which would count as a ready volume if it were taken. As 255 is not 0,
    // a slot whose status never arrived does not count as ready.
    p->QueryDisks();
    EXPECT_FALSE(p->HasReadyVolume());
}

TEST_F(DiskPages, ManyDisksOfferTheBiggerVolumes) {
    m_source.SetDisks({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}, {"F", "6"}});
    auto* p = Make<CWizardRAIDAbove4BaysPanel>(6);
    auto* combo = FindControl<wxComboBox>(p, "IDC_COMBO_RAID_CONFIGURATION");
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(RadioOf(p, "IDC_KZP_DISKINIT_SELECT_RAID")->GetValue());
    // The choices depend on the disks present: six disks give five entries with RAID-6
    // preselected, the three disks below give four entries with RAID-5, and a single disk gives
    // none.
    EXPECT_EQ(combo->GetCount(), 5u);
    EXPECT_EQ(combo->GetStringSelection(), "Initialize as RAID-6 disk volume");
    EXPECT_TRUE(combo->IsEnabled());

    m_source.SetDisks({{"A", "1"}, {"B", "2"}, {"--", "--"}, {"C", "3"}});
    // The new slot count goes in before the query that rebuilds the page for it. One of the four
    // slots is empty, so three disks decide the defaults.
    p->SetDiskSlots(4);
    p->QueryDisks();  // Rescan: new defaults
    EXPECT_EQ(combo->GetCount(), 4u);
    EXPECT_EQ(combo->GetStringSelection(), "Initialize as RAID-5 disk volume");
    // Entry 2 is not the preselected one, so finding it again after switching to single and back
    // shows that neither switch reset the combo box.
    combo->SetSelection(2);  // linear
    Pick(p, "IDC_KZP_DISKINIT_SINGLE");
    EXPECT_FALSE(combo->IsEnabled());
    EXPECT_FALSE(p->FindWindow(XRCID("IDC_STATIC_RAID_CONFIG"))->IsEnabled());
    Pick(p, "IDC_KZP_DISKINIT_SELECT_RAID");
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_EQ(combo->GetSelection(), 2) << "the choice in the combo box is kept";
    // Answers are queued ahead and used up in order, because StoreSettings opens its warning and
    // waits for the reply before it returns.
    m_boxes.answers = {wxOK};
    ASSERT_TRUE(p->StoreSettings());
    // The stored mode comes from two controls together: the radio button says that the combo box
    // counts, and its entry 2 gives DISK_INIT_JBOD.
    EXPECT_EQ(m_record.diskInitMode, DISK_INIT_JBOD);
    EXPECT_EQ(m_boxes.asked.back().text, kEraseWarning);

    // One disk: single; none: keep, and Next would stay blocked.
    m_source.SetDisks({{"A", "1"}, {"--", "--"}, {"--", "--"}, {"--", "--"}});
    p->QueryDisks();
    EXPECT_TRUE(RadioOf(p, "IDC_KZP_DISKINIT_SINGLE")->GetValue());
    EXPECT_FALSE(combo->IsEnabled());
    EXPECT_EQ(combo->GetCount(), 0u);
    m_source.SetDisks({{"--", "--"}, {"", ""}, {"", ""}, {"", ""}});
    p->QueryDisks();
    EXPECT_TRUE(RadioOf(p, "IDC_KZP_DISKINIT_NONE")->GetValue());
    // A slot whose tags are missing keeps its texts.
    m_source.SetDisks({{"A", "1"}});
    // The page still has four slots while the source now answers for one. The query before this
    // one left no disk on the page, so the slots without an answer add nothing and the count is 1.
    p->QueryDisks();
    EXPECT_EQ(p->GetPresentCount(), 1);
}

TEST_F(DiskPages, CancelOnTheWarningKeepsTheRecord) {
    m_source.SetDisks({{"KD-1", "1 TB"}, {"KD-2", "2 TB"}});
    auto* p = Make<CWizardRAIDPanel>();
    // Values that a completed store would change: this page has two slots, so writing to the
    // record before asking would turn diskCount from 0 into 2.
    m_record.diskInitMode = 4;
    m_record.diskCount = 0;
    m_boxes.answers = {wxCANCEL};
    EXPECT_FALSE(p->StoreSettings());
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].text, kEraseWarning);
    EXPECT_EQ(m_boxes.asked[0].caption, "Warning");
    EXPECT_EQ(m_boxes.asked[0].style, wxOK | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(m_boxes.asked[0].parent, p);
    EXPECT_EQ(m_record.diskInitMode, 4);
    EXPECT_EQ(m_record.diskCount, 0);

    // Forward with mirroring, then back and keep the disks: mode 0 and the keep warning.
    m_boxes.answers = {wxOK};
    // No radio button has been touched since the page was filled, so the RAID1 stored here is the
    // page's own default for two disks.
    ASSERT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.diskInitMode, DISK_INIT_RAID1);
    EXPECT_EQ(m_record.diskCount, 2);
    // The record's arrays count from 0: index 1 is the second slot.
    EXPECT_STREQ(m_record.diskModels[1], "KD-2");
    EXPECT_STREQ(m_record.diskCapacities[0], "1 TB");
    m_core.m_allowSkipFormatDisk = true;
    // Applies the changed setting to the radio buttons without another query to the device.
    p->EnableChoices();
    Pick(p, "IDC_KZP_DISKINIT_NONE");
    m_boxes.answers = {wxOK};
    ASSERT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.diskInitMode, DISK_INIT_KEEP);
    EXPECT_TRUE(p->IsNoneChosen());
    EXPECT_TRUE(
        m_boxes.asked.back().text.StartsWith("You selected not to initialize the hard drives."));
}

TEST_F(DiskPages, SingleDiskPage) {
    m_source.SetDisks({{"KD-4000", "4000 GB"}});
    // The ready volume is what enables IDC_NO_INIT_DISK below. It has to be scripted before Make,
    // whose query reads it.
    m_source.status = {0};
    auto* p = Make<CWizardDiskPanel>(1);
    EXPECT_EQ(FindControl<wxTextCtrl>(p, "IDC_DISK_MODEL_NAME")->GetValue(), "KD-4000");
    EXPECT_EQ(FindControl<wxTextCtrl>(p, "IDC_DISK_CAPACITY")->GetValue(), "4000 GB");
    EXPECT_TRUE(RadioOf(p, "IDC_DO_INIT_DISK")->GetValue());
    EXPECT_TRUE(RadioOf(p, "IDC_NO_INIT_DISK")->IsEnabled());
    Pick(p, "IDC_NO_INIT_DISK");
    m_boxes.answers = {wxOK};
    ASSERT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.diskInitMode, 0);
    EXPECT_EQ(m_record.diskCount, 1);
    EXPECT_TRUE(m_boxes.asked.back().text.StartsWith("You selected not to initialize"));
}

TEST_F(DiskPages, FailingQueryAsksAgainUntilCancel) {
    m_source.SetDisks({{"KD-1", "1 TB"}, {"KD-2", "2 TB"}});
    auto* p = Make<CWizardRAIDPanel>();
    // The page must show two disks before the failures start. The source is then changed to hold
    // none, so a page that took over anything from a failed query would drop to 0.
    ASSERT_EQ(p->GetPresentCount(), 2);
    m_source.SetDisks({{"--", "--"}, {"--", "--"}});
    // One failure more than the answers allow for, so the loop can only stop at two calls because
    // of Cancel, not because a query succeeded.
    m_source.detailResults = {DEVICE_NO_ANSWER, DEVICE_NO_ANSWER, DEVICE_NO_ANSWER};
    // Make has already queried once, so the counter starts again here.
    m_source.detailCalls = 0;
    m_boxes.answers = {wxOK, wxCANCEL};
    p->QueryDisks();
    // Traced: the first query fails and OK repeats it, the second fails and Cancel ends the loop.
    // That makes two calls and two boxes.
    EXPECT_EQ(m_source.detailCalls, 2);
    ASSERT_EQ(m_boxes.asked.size(), 2u);
    EXPECT_TRUE(m_boxes.asked[0].text.StartsWith("Operation failed. Please check the correctness"));
    EXPECT_EQ(m_boxes.asked[0].style, wxOK | wxCANCEL | wxICON_ERROR);
    EXPECT_EQ(p->GetPresentCount(), 2) << "Cancel keeps the disks shown before";
    // This counter was not reset, so the 1 is the status query made while the panel was being
    // filled.
    EXPECT_EQ(m_source.statusCalls, 1) << "no status query after a failed details query";

    // OK after a failure tries again; the next answer fills the page.
    m_source.detailResults = {DEVICE_FAILURE, DEVICE_SUCCESS};
    m_boxes.asked.clear();
    m_boxes.answers = {wxOK};
    p->QueryDisks();
    EXPECT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(p->GetPresentCount(), 0);
    // Cancelled in the wait dialog: nothing asked, nothing changed.
    m_source.SetDisks({{"KD-1", "1 TB"}});
    m_source.detailResults = {DEVICE_CANCELLED};
    m_boxes.asked.clear();
    p->QueryDisks();
    EXPECT_TRUE(m_boxes.asked.empty());
    EXPECT_EQ(p->GetPresentCount(), 0);
}

TEST_F(DiskPages, SlotCountsAndHostileTexts) {
    std::vector<std::pair<std::string, std::string>> eight;
    // The texts carry the slot number counted from 1, so index 7 must read "KD-8" and "8 TB". A
    // shift by one slot would show.
    for (int i = 0; i < 8; ++i)
        eight.push_back({"KD-" + std::to_string(i + 1), std::to_string(i + 1) + " TB"});
    m_source.SetDisks(eight);
    auto* p = Make<CWizardRAIDAbove4BaysPanel>(8);
    auto* list = FindControl<wxListCtrl>(p, "IDC_DISKS_LIST");
    EXPECT_EQ(list->GetItemCount(), 8);
    m_boxes.answers = {wxOK};
    ASSERT_TRUE(p->StoreSettings());
    EXPECT_EQ(m_record.diskCount, 8);
    EXPECT_STREQ(m_record.diskModels[7], "KD-8");
    EXPECT_STREQ(m_record.diskCapacities[7], "8 TB");

    // A device claiming 40 slots: the page shows and stores 32; those past the 16 with tags
    // are empty.
    p->SetDiskSlots(40);
    // The limit is applied when the count is set, not only when the list is drawn.
    EXPECT_EQ(p->GetDiskSlots(), 32);
    p->QueryDisks();
    ASSERT_EQ(list->GetItemCount(), 32);
    EXPECT_EQ(list->GetItemText(31, 0), "32");
    EXPECT_EQ(list->GetItemText(31, 1), "");
    m_boxes.answers = {wxOK};
    ASSERT_TRUE(p->StoreSettings());
    // diskCount records the slots and not the disks found: 32 here, although eight slots hold a
    // disk.
    EXPECT_EQ(m_record.diskCount, 32);
    EXPECT_STREQ(m_record.diskModels[7], "KD-8");
    EXPECT_STREQ(m_record.diskModels[31], "");

    // Over-long texts from the device end inside the record's fields.
    m_source.answer =
        tavori::test::DetailsAnswer({{38, std::string(250, 'M')}, {39, std::string(250, 'C')}});
    // The scripted answer describes the first slot only, so the page is cut down to one.
    p->SetDiskSlots(1);
    p->QueryDisks();
    m_boxes.answers = {wxOK};
    ASSERT_TRUE(p->StoreSettings());
    // Of 250 characters, 127 remain for the model and 63 for the capacity, each followed by the
    // terminating zero that strlen needs to stop.
    EXPECT_EQ(std::strlen(m_record.diskModels[0]), 127u);
    EXPECT_EQ(std::strlen(m_record.diskCapacities[0]), 63u);
    // The list shows the shortened model too, so the page and the record agree.
    EXPECT_EQ(list->GetItemText(0, 1).length(), 127u);
}

// In a wizard: Next is disabled while the current page has no disk, and Rescan frees it.
TEST_F(DiskPages, NextFollowsTheDisksFound) {
    m_source.SetDisks({});
    auto* wizard = new wxWizard(m_frame, wxID_ANY, "Velmora");
    // The page builds its own panel, so Make cannot be used and the same setup is done by hand,
    // again with OnInitDialog last.
    auto* page = new CWizardRAID(wizard);
    CWizardRAIDPanel* p = page->GetPanel();
    p->SetDiskSource(&m_source);
    p->SetSettings(&m_record);
    p->SetDiskSlots(2);
    p->OnInitDialog();
    wxWindow* next = nullptr;
    // The checks on Next sit in the callback. If the wizard never ran it they would be skipped
    // without a failure, so the flag is checked after RunWizard.
    bool ranInside = false;
    // Set up before RunWizard, which blocks until the wizard closes. The callback runs inside that
    // modal loop.
    tavori::test::ModalScript script({tavori::test::ModalScript::RunForReal([&](wxDialog*) {
        ranInside = true;
        next = wizard->FindWindow(wxID_FORWARD);
        ASSERT_NE(next, nullptr);
        // The page reacts to the shown event by taking over as parent window and setting the state
        // of Next. Pump gives the event loop time to deliver it before the checks.
        PostPageEvent(page, TAVORI_EVT_PAGE_SHOWN);
        Pump(100);
        EXPECT_FALSE(next->IsEnabled()) << "no disk: Next disabled";
        EXPECT_EQ(m_core.GetParentWindow(), p);
        tavori::test::SaveScreenshot(p, "wizard_disk_raid_no_disk.png");
        // Rescan finds a disk: Next comes back.
        m_source.SetDisks({{"KD-2000", "2000 GB"}, {"--", "--"}});
        // The handler runs within ProcessEvent, so Next can be checked at once, without another
        // Pump.
        wxCommandEvent click(wxEVT_BUTTON, XRCID("IDC_BUTTON_RESCAN"));
        p->FindWindow(XRCID("IDC_BUTTON_RESCAN"))->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(next->IsEnabled());
        EXPECT_EQ(p->GetPresentCount(), 1);
        // No disk again.
        m_source.SetDisks({{"--", "--"}, {"--", "--"}});
        // Next follows each query, whether it comes from the Rescan button or from a direct call.
        p->QueryDisks();
        EXPECT_FALSE(next->IsEnabled());
        // Ends the modal loop. Without it RunWizard would not return.
        wizard->EndModal(wxID_CANCEL);
    })});
    wizard->RunWizard(page);
    EXPECT_TRUE(ranInside);
    // Destroy only schedules a top-level window for deletion. Pump lets that happen, and the page
    // goes with the wizard while the source and the record it points to still exist.
    wizard->Destroy();
    Pump(50);
}

}  // namespace
}  // namespace tavori::test
