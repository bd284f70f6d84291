// The details dialog and the configuration sheet shown without a device: the details rows
// from a canned answer (kept as a copy, so a later change of the caller's buffer shows
// nothing different), and the sheet of an unknown device with its default pages.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/xrc/xmlres.h>

#include "DeviceDatagram.h"
#include "DlgConfigProperty.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "KTFindSrvDetailDlg.h"
#include "WizardNetworkPanel.h"

namespace tavori::test {
namespace {

const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};

class DeviceDialogsGui : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
};

TEST_F(DeviceDialogsGui, DetailsListTheirOwnCopyOfTheAnswer) {
    std::vector<uint8_t> answer =
        DeviceDatagram(kMac, CMD_DETAILS).Text(1, "alpha").Text(76, "SN9").Build();
    CKTFindSrvDetailDlg dialog(nullptr);
    dialog.SetAnswer(answer.data(), int(answer.size()));
    dialog.SetServerName("alpha");
    std::fill(answer.begin(), answer.end(), 0xEE);  // the core's buffer moves on
    std::vector<std::pair<wxString, wxString>> rows;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxListCtrl* list = dialog.GetList();
        if (!list) {
            ADD_FAILURE() << "no list";
            d->EndModal(wxID_OK);
            return;
        }
        EXPECT_EQ(list->GetColumnCount(), 2);
        for (long r = 0; r < list->GetItemCount(); ++r)
            rows.emplace_back(list->GetItemText(r, 0), list->GetItemText(r, 1));
        d->EndModal(wxID_OK);
    })});
    dialog.ShowModal();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], std::make_pair(wxString("Server Name"), wxString("alpha")));
    EXPECT_EQ(rows[5], std::make_pair(wxString("Serial Number"), wxString("SN9")));
    EXPECT_TRUE(dialog.GetTitle().EndsWith("alpha"));
}

TEST_F(DeviceDialogsGui, SheetOfAnUnknownDeviceShowsDefaultPagesAndCancels) {
    CDlgConfigProperty sheet(nullptr);
    sheet.SetKey("00-00-00-00-00-01");  // no core, no device: nothing is read
    int pages = 0;
    bool singlePort = false;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        tavori::test::Pump(200);
        pages = int(sheet.GetNotebook()->GetPageCount());
        singlePort = dynamic_cast<CWizardNetworkPanel*>(sheet.GetNotebook()->GetPage(4)) != nullptr;
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        d->GetEventHandler()->ProcessEvent(cancel);
        d->GetEventHandler()->ProcessEvent(cancel);  // a second Cancel ends nothing twice
    })});
    EXPECT_EQ(sheet.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(pages, 5);
    EXPECT_TRUE(singlePort);
}

}  // namespace
}  // namespace tavori::test
