// The main dialog's device list without a network: discovery answers are handed to the core
// directly (as its receiver would), and the rows, colours, sorting, firmware status, command
// enabling and key shortcut are read back from the window.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <vector>

#include "../e2e/AppHarness.h"
#include "DeviceDatagram.h"
#include "FirmwareReleaseList.h"
#include "GeneralTavoriDlg.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "MainListRules.h"
#include "Ravlo_NAS_Dll.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

struct Device {
    uint8_t last;  // last MAC byte; MAC 00-08-9B-AB-CD-<last>
    const char* name;
    uint32_t ip;
    const char* model;   // null: tag 40 left out
    uint8_t version[2];  // tag 2
    const char* build;   // tag 45
    // The last two members have defaults, so the device tables below can stop after the build; a
    // test that needs a device not set up copies one and changes both.
    uint8_t initialized = 1;
    uint32_t level = 0x3000000;
};

// Only the last MAC byte varies, so it alone decides identity: a changed copy of a Device with the
// same last byte updates the existing row, while another byte gives a new row.
std::vector<uint8_t> DiscoveryAnswer(const Device& d) {
    const uint8_t mac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, d.last};
    DeviceDatagram dg(mac);
    dg.Text(1, d.name);
    // The tag is left out altogether rather than sent with an empty text; that is what makes an
    // answer incomplete.
    if (d.model) dg.Text(40, d.model);
    dg.Text(41, "PL2200");
    dg.Bytes(2, d.version, 2);
    dg.Text(45, d.build);
    dg.Bytes(32, &d.initialized, 1);
    dg.Int(201, int32_t(d.level));
    // Repeats the sender's MAC in the first six bytes, followed by two zero bytes. Both places
    // name the same address, so one expected text serves the MAC column and, in lower case, the
    // row key.
    uint8_t slot[8] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, d.last, 0, 0};
    dg.Bytes(12, slot, 8);
    return dg.Build();
}

// Pads to two upper-case digits, so 1 gives 00-08-9B-AB-CD-01. The row key is in lower case and
// has to be compared with Lower() applied.
wxString MacText(uint8_t last) { return wxString::Format("00-08-9B-AB-CD-%02X", last); }

class MainListTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        m_menuBar = wxXmlResource::Get()->LoadMenuBar(nullptr, "IDR_KZP_MENU");
        ASSERT_NE(m_menuBar, nullptr);
        m_frame = new wxFrame(nullptr, wxID_ANY, "test frame");
        m_frame->SetMenuBar(m_menuBar);
        m_dialog = new CGeneralTavoriDlg(m_frame, m_menuBar);
        m_dialog->InsertListColumns(1.0f);
        m_core = m_dialog->GetCore();
        m_core->SetCallback(&CGeneralTavoriDlg::OnServerFound, 0, m_dialog);
        m_list = m_dialog->GetList();
    }
    void TearDown() override {
        if (m_dialog) m_dialog->Destroy();
        if (m_frame) m_frame->Destroy();
        tavori::test::Pump(50);
    }

    // Hands an answer to the core and waits until the list has `rows` rows.
    void Feed(const Device& d, int rows) {
        const std::vector<uint8_t> bytes = DiscoveryAnswer(d);
        m_core->OnDatagram(d.ip, bytes.data(), int(bytes.size()));
        ASSERT_TRUE(tavori::test::PumpUntil([&] { return m_list->GetItemCount() == rows; }, 3000));
        tavori::test::Pump(20);
    }
    wxString Cell(long row, int column) const { return m_list->GetItemText(row, column); }
    int StatusImage(long row) const {
        wxListItem item;
        item.SetId(row);
        item.SetColumn(COL_VERSION);
        item.SetMask(wxLIST_MASK_IMAGE);
        m_list->GetItem(item);
        return item.GetImage();
    }
    void ClickColumn(int column) {
        wxListEvent event(wxEVT_LIST_COL_CLICK, ID_LIST_SERVER);
        event.m_col = column;
        m_dialog->OnListColClick(event);
    }
    bool ButtonOn(const char* name) const {
        wxWindow* w = m_dialog->FindWindow(XRCID(name));
        return w && w->IsEnabled();
    }
    bool MenuOn(const char* name) const {
        wxMenuItem* item = m_menuBar->FindItem(XRCID(name));
        return item && item->IsEnabled();
    }

    wxMenuBar* m_menuBar = nullptr;
    wxFrame* m_frame = nullptr;
    CGeneralTavoriDlg* m_dialog = nullptr;
    Ravlo_NAS_Dll* m_core = nullptr;
    wxListCtrl* m_list = nullptr;
};

// The model's prefix decides the type text: HR-219 is expected as NAS, pd-808 as NVR and KLQ-100
// as KLQ. Case does not matter, since PD-400 further down gives NVR too.
const Device kAlpha{0x01, "alpha", 0x0A000009, "HR-219", {0x35, 0x02}, "0100"};
const Device kBravo{0x02, "bravo", 0x0A00000A, "pd-808", {0x35, 0x03}, "0101"};
const Device kCharlie{0x03, "charlie", 0x0A000064, "KLQ-100", {0x12, 0x03}, "0420"};

TEST_F(MainListTest, EachDeviceIsOneRowWithItsColumns) {
    Feed(kAlpha, 1);
    Feed(kBravo, 2);
    Feed(kCharlie, 3);
    struct Expect {
        const char *name, *ip, *type, *version;
        uint8_t mac;
    } rows[] = {{"alpha", "10.0.0.9", "NAS", "3.52 (0100)", 0x01},
                {"bravo", "10.0.0.10", "NVR", "3.53 (0101)", 0x02},
                {"charlie", "10.0.0.100", "KLQ", "1.23 (0420)", 0x03}};
    for (long r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Cell(r, COL_NAME), rows[r].name);
        EXPECT_EQ(Cell(r, COL_IP), rows[r].ip);
        EXPECT_EQ(Cell(r, COL_SERVER_TYPE), rows[r].type);
        EXPECT_EQ(Cell(r, COL_VERSION), rows[r].version);
        EXPECT_EQ(Cell(r, COL_MAC), MacText(rows[r].mac));
        const SERVER_ROW* record = m_dialog->GetRowRecord(r);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->name, rows[r].name);
        // The row key is the first port MAC as the core reports it.
        EXPECT_EQ(GetRowField(record->key), MacText(rows[r].mac).Lower());
    }
    EXPECT_EQ(m_dialog->GetRowCountMember(), 3);

    // The same device answering again (three broadcasts) updates its row in place.
    Device renamed = kBravo;
    renamed.name = "bravo-2";
    for (int i = 0; i < 3; ++i) Feed(renamed, 3);
    EXPECT_EQ(Cell(1, COL_NAME), "bravo-2");
    EXPECT_EQ(m_list->GetItemCount(), 3);
}

TEST_F(MainListTest, DetailsAnswerCompletesTheSameRow) {
    Device bare = kAlpha;
    bare.model = nullptr;  // incomplete: the core asks for details
    Feed(bare, 1);
    EXPECT_EQ(Cell(0, COL_SERVER_TYPE), "NAS");
    const uint8_t mac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0x01};
    DeviceDatagram details(mac, 5);
    details.Sequence(3).Text(40, "PD-400").Text(1, "ignored");
    const std::vector<uint8_t> bytes = details.Build();
    m_core->OnDatagram(bare.ip, bytes.data(), int(bytes.size()));
    ASSERT_TRUE(tavori::test::PumpUntil([&] { return Cell(0, COL_SERVER_TYPE) == "NVR"; }, 3000));
    EXPECT_EQ(m_list->GetItemCount(), 1);
    EXPECT_EQ(Cell(0, COL_NAME), "alpha");  // details leave the name
}

TEST_F(MainListTest, IpSortIsNumericAndRowColoursFollowTheOrder) {
    Feed(kCharlie, 1);  // 10.0.0.100
    Feed(kBravo, 2);    // 10.0.0.10
    Feed(kAlpha, 3);    // 10.0.0.9
    const wxColour even(248, 248, 248), white(255, 255, 255);
    // After intake only even rows are coloured.
    EXPECT_EQ(m_list->GetItemBackgroundColour(0), even);
    EXPECT_NE(m_list->GetItemBackgroundColour(1), even);
    EXPECT_EQ(m_list->GetItemBackgroundColour(2), even);

    ClickColumn(COL_IP);
    EXPECT_EQ(Cell(0, COL_IP), "10.0.0.9");
    EXPECT_EQ(Cell(1, COL_IP), "10.0.0.10");
    EXPECT_EQ(Cell(2, COL_IP), "10.0.0.100");
    EXPECT_EQ(m_list->GetItemBackgroundColour(0), even);
    EXPECT_EQ(m_list->GetItemBackgroundColour(1), white);
    EXPECT_EQ(m_list->GetItemBackgroundColour(2), even);

    ClickColumn(COL_IP);
    EXPECT_EQ(Cell(0, COL_IP), "10.0.0.100");
    EXPECT_EQ(Cell(2, COL_IP), "10.0.0.9");

    ClickColumn(COL_NAME);
    EXPECT_EQ(Cell(0, COL_NAME), "alpha");
    ClickColumn(-1);  // outside any column: nothing
    EXPECT_EQ(Cell(0, COL_NAME), "alpha");

    // Rows found again after a sort still update in place.
    Device renamed = kCharlie;
    renamed.name = "charlie-2";
    Feed(renamed, 3);
    EXPECT_EQ(Cell(2, COL_NAME), "charlie-2");
}

TEST_F(MainListTest, SortingKeepsTheSelectedDeviceAndItsCommands) {
    Feed(kCharlie, 1);
    Feed(kBravo, 2);
    Feed(kAlpha, 3);
    m_dialog->EnableControls(true);
    m_list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // bravo
    tavori::test::Pump(30);
    ASSERT_TRUE(ButtonOn("IDC_BTN_CONFIG"));
    for (int column : {COL_IP, COL_IP, COL_NAME, COL_MAC}) {
        SCOPED_TRACE(column);
        ClickColumn(column);
        tavori::test::Pump(30);
        const long row = m_dialog->GetSelectedRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cell(row, COL_NAME), "bravo");
        EXPECT_TRUE(ButtonOn("IDC_BTN_CONFIG"));
        EXPECT_TRUE(ButtonOn("IDC_BTN_DETAIL"));
        EXPECT_TRUE(MenuOn("IDM_DEVICE_DETAILS"));
    }
    // Nothing selected: nothing is selected after the sort either.
    m_dialog->DeselectAll();
    ClickColumn(COL_NAME);
    EXPECT_EQ(m_dialog->GetSelectedRow(), -1);
}

TEST_F(MainListTest, FirmwareStatusPerRow) {
    const char* xml =
        "<docRoot><storage>"
        "<model><modelName>HR-219</modelName><firmware><version>3.52</version>"
        "<buildNumber>0100</buildNumber></firmware></model>"
        "<model><modelName>HR-210</modelName><firmware><version>3.53</version>"
        "<buildNumber>0100</buildNumber></firmware></model>"
        "<model><modelName>HR-212</modelName><firmware><version>3.5.2</version>"
        "<buildNumber>0100</buildNumber></firmware></model>"
        "</storage></docRoot>";
    wxMemoryInputStream stream(xml, std::strlen(xml));
    ASSERT_TRUE(CFirmwareReleaseList::GetInstance()->Load(stream));
    m_dialog->StartFirmwareInfoCheck();  // loaded: usable, no fetch

    const Device devices[] = {
        {0x11, "same", 0x0A000011, "HR-219", {0x35, 0x02}, "0100"},      // up to date
        {0x12, "older", 0x0A000012, "HR-210", {0x35, 0x02}, "0100"},     // update available
        {0x13, "parts", 0x0A000013, "HR-212", {0x35, 0x02}, "0100"},     // not comparable
        {0x14, "variant", 0x0A000014, "HR-219P", {0x35, 0x02}, "0100"},  // base model HR-219
        {0x15, "unlisted", 0x0A000015, "HR-999", {0x35, 0x02}, "0100"},  // no entry
    };
    const FirmwareStatus expected[] = {FW_UP_TO_DATE, FW_UPDATE_AVAILABLE, FW_NOT_SUPPORTED,
                                       FW_UP_TO_DATE, FW_NOT_SUPPORTED};
    int rows = 0;
    for (const Device& d : devices) Feed(d, ++rows);
    for (long r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(StatusImage(r), int(expected[r]));
        EXPECT_STREQ(m_dialog->GetRowRecord(r)->status, FirmwareStatusKey(expected[r]));
    }
    EXPECT_STREQ(m_dialog->GetRowRecord(3)->modelName, "HR-219");

    // The fetch reports failure: every row says so.
    wxCommandEvent failed(wxEVT_TIMER, ID_FIRMWARE_LIST_FAILED);
    m_dialog->OnTimer(failed);
    for (long r = 0; r < rows; ++r) {
        EXPECT_EQ(StatusImage(r), int(FW_CHECK_FAILED));
        EXPECT_STREQ(m_dialog->GetRowRecord(r)->status, "(Failed to check)");
    }
}

TEST_F(MainListTest, CommandsFollowTheSelectedDevicesActionMask) {
    Device setUp = kAlpha;  // set up, level 0x3000000
    Device fresh = kBravo;  // not set up, level 0
    fresh.initialized = 0;
    fresh.level = 0;
    Feed(setUp, 1);
    Feed(fresh, 2);

    struct Case {
        long row;
        bool config, detail, connect, share;
        bool restart, firmware, wizard, explorer;
    } cases[] = {{0, true, true, true, true, true, true, false, true},
                 {1, false, true, true, false, false, false, false, false},
                 {-1, false, false, false, false, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        m_dialog->UpdateCommands(c.row);
        EXPECT_EQ(ButtonOn("IDC_BTN_CONFIG"), c.config);
        EXPECT_EQ(ButtonOn("IDC_BTN_DETAIL"), c.detail);
        EXPECT_EQ(ButtonOn("IDC_BTN_CONNECT"), c.connect);
        EXPECT_EQ(ButtonOn("IDC_BTN_SHAREFOLDER"), c.share);
        EXPECT_EQ(MenuOn("IDM_CONFIGURE_SETTINGS"), c.config);
        EXPECT_EQ(MenuOn("IDM_DEVICE_DETAILS"), c.detail);
        EXPECT_EQ(MenuOn("IDM_OPEN_VIA_BROWSER"), c.connect);
        EXPECT_EQ(MenuOn("IDM_OPEN_ADMIN_WEB"), c.connect);
        EXPECT_EQ(MenuOn("IDM_OPEN_VIA_FTP"), c.share);
        EXPECT_EQ(MenuOn("IDM_MAP_NETWORK_DRIVE"), c.share);
        EXPECT_EQ(MenuOn("IDM_RESTART_DEVICE"), c.restart);
        EXPECT_EQ(MenuOn("IDM_SHUTDOWN_DEVICE"), c.restart);
        EXPECT_EQ(MenuOn("IDM_UPDATE_FIRMWARE"), c.firmware);
        EXPECT_EQ(MenuOn("IDM_RUN_ORVANTA"), c.wizard);
        EXPECT_EQ(MenuOn("IDM_OPEN_VIA_EXPLORER"), c.explorer);
        if (c.row >= 0) {
            EXPECT_EQ(m_dialog->GetSelectedRow(), c.row);
        }
    }

    // Controls off (a search): device commands and the frame commands go off.
    m_dialog->EnableControls(false);
    EXPECT_FALSE(ButtonOn("IDC_BTN_REFRESH"));
    EXPECT_FALSE(m_dialog->FindWindow(wxID_CANCEL)->IsEnabled());
    for (const char* item :
         {"IDM_REFRESH", "IDM_OPEN_SUPPORT_WEB_SITE", "IDM_DEVICE_DETAILS", "IDM_RESTART_DEVICE"})
        EXPECT_FALSE(MenuOn(item)) << item;
    EXPECT_FALSE(m_menuBar->FindItem(wxID_EXIT)->IsEnabled());
    EXPECT_FALSE(m_menuBar->FindItem(wxID_ABOUT)->IsEnabled());
    m_dialog->DeselectAll();
    m_dialog->EnableControls(true);  // no row selected: row 0 is
    EXPECT_EQ(m_dialog->GetSelectedRow(), 0);
    EXPECT_TRUE(MenuOn("IDM_REFRESH"));
    EXPECT_TRUE(m_menuBar->FindItem(wxID_EXIT)->IsEnabled());
    EXPECT_TRUE(ButtonOn("IDC_BTN_CONFIG"));
}

TEST_F(MainListTest, SelectionIsUndoneWhileASearchProgressDialogStands) {
    Feed(kAlpha, 1);
    m_dialog->ShowSearchProgress(60000);  // the dialog alone; no search thread runs
    ASSERT_TRUE(m_dialog->IsSearching());
    m_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    tavori::test::Pump(50);
    EXPECT_EQ(m_dialog->GetSelectedRow(), -1);
    m_dialog->CloseSearchProgress();
    EXPECT_FALSE(m_dialog->IsSearching());
    EXPECT_EQ(m_dialog->GetSelectedRow(), 0);  // controls back on select row 0
}

// Answers still waiting for their rows at the time-up are listed before the end of the search
// is judged, a slice at a time; until then the search counts as running.
TEST_F(MainListTest, TimeUpWaitsForTheAnswersReceivedBeforeIt) {
    const int devices = 200;
    for (int i = 0; i < devices; ++i) {
        Device d = kAlpha;
        d.last = uint8_t(i);
        d.ip = 0x0A000100u + uint32_t(i);
        const std::vector<uint8_t> bytes = DiscoveryAnswer(d);
        m_core->OnDatagram(d.ip, bytes.data(), int(bytes.size()));
    }
    wxTheApp->ProcessPendingEvents();  // the callbacks queue the answers; no slice runs yet
    ASSERT_GT(m_dialog->PendingIntakeCount(), 0u);
    m_dialog->ShowSearchProgress(60000);
    wxCommandEvent timeUp(wxEVT_TIMER, ID_SEARCH_TIMEOUT);
    m_dialog->OnTimer(timeUp);
    EXPECT_TRUE(m_dialog->IsSearching());
    EXPECT_FALSE(ButtonOn("IDC_BTN_REFRESH"));
    ASSERT_TRUE(tavori::test::PumpUntil([&] { return !m_dialog->IsSearching(); }, 10000));
    EXPECT_EQ(m_list->GetItemCount(), devices);
    EXPECT_EQ(m_dialog->GetSelectedRow(), 0);  // the end ran: controls back on select row 0
    EXPECT_TRUE(ButtonOn("IDC_BTN_REFRESH"));
}

TEST_F(MainListTest, CtrlKeyClicksTheButtonWithThatMnemonicOnce) {
    Feed(kAlpha, 1);
    m_dialog->EnableControls(true);
    std::vector<int> clicks;
    // Recorded and not passed on: the real commands would search or open dialogs.
    m_dialog->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    // Refreshing the list twice must not connect the list's handlers twice.
    m_dialog->ClearServerList();
    m_dialog->ClearServerList();
    Feed(kAlpha, 1);
    m_dialog->EnableControls(true);

    auto press = [&](wxWindow* target, int key, int modifiers) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
        tavori::test::Pump(30);
    };
    press(m_list, 'R', wxMOD_CONTROL);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], XRCID("IDC_BTN_REFRESH"));
    press(m_list, 'R', wxMOD_NONE);     // no modifier: nothing
    press(m_list, 'r', wxMOD_CONTROL);  // lower case never matches an upper-case mnemonic
    EXPECT_EQ(clicks.size(), 1u);
    press(m_list, 'D', wxMOD_CONTROL);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1], XRCID("IDC_BTN_DETAIL"));
    m_dialog->FindWindow(XRCID("IDC_BTN_DETAIL"))->Disable();
    press(m_list, 'D', wxMOD_CONTROL);  // a disabled button is not clicked
    EXPECT_EQ(clicks.size(), 2u);
}

TEST(MainDialogWithoutResource, ReportsItOnceAndSkipsTheMissingControls) {
    ASSERT_TRUE(tavori::test::LoadProjectResources());
    tavori::test::ProjectResourcesUnloaded unloaded;
    tavori::test::FailingLog::ExpectErrors(true);  // the loader logs the missing resource
    tavori::test::ModalScript script({tavori::test::ModalScript::ExpectMessage(
        "Missing wxXmlResource::Get()->Load() in OnInit()?", "Message")});
    auto* dialog = new CGeneralTavoriDlg(nullptr, nullptr);
    tavori::test::FailingLog::ExpectErrors(false);
    EXPECT_EQ(script.Remaining(), 0u);
    ASSERT_NE(dialog->GetList(), nullptr);  // the list is made in code all the same
    dialog->InsertListColumns(dialog->ColumnFactor());
    dialog->LayoutBanner(nullptr);
    dialog->EnableControls(false);
    dialog->EnableControls(true);
    dialog->UpdateCommands(-1);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'R';
    key.m_controlDown = true;
    dialog->OnKeyDown(key);  // no buttons: nothing is clicked
    dialog->Destroy();
    tavori::test::Pump(50);
}

}  // namespace
}  // namespace tavori::test
