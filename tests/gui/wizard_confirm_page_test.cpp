// The confirmation page under a real display: the report's columns and rows from the record,
// the manual clock running on with the clock tick (and the first tick after the time page
// stored a manual time filling the report), refilled when shown, and the core's parent window
// left alone.
#include <gtest/gtest.h>

#include <memory>

#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "WizardConfirmPanel.h"
#include "WizardPageEvents.h"
#include "WizardPageKit.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

class ConfirmPage : public tavori::test::WizardPageTest {
protected:
    void SetUp() override {
        WizardPageTest::SetUp();
        m_record.dhcp = 1;
        SetSettingsText(m_record.serverName, "store-1");
        SetSettingsText(m_record.timeZoneName, "(GMT+01:00) Amsterdam, Berlin");
    }
    CWizardConfirmPanel* Make() {
        auto* p = new CWizardConfirmPanel(m_frame);
        p->SetSettings(&m_record);
        p->OnInitDialog();
        m_frame->SetClientSize(p->GetBestSize());
        return p;
    }
    static wxListCtrl* Report(wxWindow* p) { return FindControl<wxListCtrl>(p, "IDC_KZP_REPORT"); }
};

TEST_F(ConfirmPage, ReportShowsTheRecord) {
    tavori::test::XrcErrorScope errors;
    m_record.diskCount = 2;
    SetSettingsText(m_record.diskModels[0], "KD-4000");
    SetSettingsText(m_record.diskCapacities[0], "4000 GB");
    SetSettingsText(m_record.diskModels[1], "--");
    SetSettingsText(m_record.diskCapacities[1], "--");
    m_record.diskInitMode = 2;
    auto* p = Make();
    wxListCtrl* list = Report(p);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetColumnCount(), 2);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, heading);
    EXPECT_EQ(heading.GetText(), "Configuration");
    EXPECT_EQ(list->GetColumnWidth(1), 400);
    ASSERT_EQ(list->GetItemCount(), 9);
    // At least 150 pixels, and wide enough for the longest label.
    EXPECT_GE(list->GetColumnWidth(0), 150);
    for (long r = 0; r < list->GetItemCount(); ++r)
        EXPECT_GT(list->GetColumnWidth(0), list->GetTextExtent(list->GetItemText(r, 0)).x) << r;
    EXPECT_EQ(list->GetItemText(0, 1), "store-1");
    EXPECT_EQ(list->GetItemText(6, 0), "Disk 1");
    EXPECT_EQ(list->GetItemText(6, 1), "KD-4000 4000 GB");
    EXPECT_EQ(list->GetItemText(8, 1), "Initialize as RAID-1 mirroring disk volume");
    ASSERT_NE(p->GetClockTimer(), nullptr);
    EXPECT_TRUE(p->GetClockTimer()->IsRunning());
    EXPECT_EQ(p->GetClockTimer()->GetInterval(), 1000);
    tavori::test::SaveScreenshot(p, "wizard_confirm.png");
    EXPECT_TRUE(errors.Clean());
}

TEST_F(ConfirmPage, ManualClockRunsOn) {
    auto* p = Make();
    wxListCtrl* list = Report(p);
    EXPECT_EQ(p->GetDateTimeRow(), -1);
    // The time page stores a manual time later: the next tick fills the report.
    m_record.manualTime = 1;
    SetSettingsText(m_record.date, "12312009");
    SetSettingsText(m_record.time, "235958");
    m_record.captureTime = m_now;
    p->OnClockTick();
    EXPECT_EQ(p->GetDateTimeRow(), 3);
    EXPECT_EQ(list->GetItemText(3, 0), "Date/Time");
    EXPECT_EQ(list->GetItemText(3, 1), "2009-12-31 23:59:58");
    m_now += 2000;
    p->OnClockTick();
    EXPECT_EQ(list->GetItemText(3, 1), "2010-01-01 00:00:00");
    // A date the time page could not have stored shows as empty, never as a toolkit error.
    SetSettingsText(m_record.date, "99999999");
    p->OnClockTick();
    EXPECT_EQ(list->GetItemText(3, 1), "");
    // The real timer ticks too.
    SetSettingsText(m_record.date, "12312009");
    m_now += 1000;
    ASSERT_TRUE(tavori::test::PumpUntil(
        [&] { return list->GetItemText(3, 1) == "2010-01-01 00:00:01"; }, 3000));
    tavori::test::SaveScreenshot(p, "wizard_confirm_clock.png");
}

TEST_F(ConfirmPage, ShownRefillsAndLeavesTheCoresParentWindow) {
    auto* p = Make();
    wxListCtrl* list = Report(p);
    ASSERT_EQ(list->GetItemCount(), 7);
    m_record.dhcp = 0;
    const uint8_t ip[4] = {192, 168, 1, 200};
    std::memcpy(m_record.ipAddress, ip, 4);
    m_core.SetParentWindow(m_frame);
    wxCommandEvent shown(TAVORI_EVT_PAGE_SHOWN, 0);
    p->OnPageShown(shown);
    EXPECT_EQ(list->GetItemCount(), 10);
    EXPECT_EQ(list->GetItemText(3, 1), "Use static IP address");
    EXPECT_EQ(list->GetItemText(4, 1), "192.168.1.200");
    EXPECT_EQ(m_core.GetParentWindow(), m_frame);
    EXPECT_TRUE(p->StoreSettings());
}

}  // namespace
}  // namespace tavori::test
