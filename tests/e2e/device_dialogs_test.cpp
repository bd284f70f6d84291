// Configure and Details from the real main window against the simulator's device-dialog
// profiles (tools/sim/profiles/device_dialogs.json): the sheet's tabs and network page for the
// three layouts, the commands each edited tab sends, failed applies named and the sheet left
// open, a refused network tab named, the restart after a network change, and the details rows
// with a screenshot. Any toolkit assertion fails the test (see gui_main.cpp).
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "AppSession.h"
#include "ControlLookup.h"
#include "DlgConfigProperty.h"
#include "KTFindSrvDetailDlg.h"
#include "PageIPSettings.h"
#include "PanelServices.h"
#include "SimHarness.h"
#include "WaitProgressDlg.h"
#include "WizardNetworkAd.h"
#include "WizardNetworkExPanel.h"
#include "WizardNetworkPanel.h"

namespace tavori::test {
namespace {

// Used twice in SetUp: as the app's own search time and, with 6000 ms added, as the limit for
// waiting on the end of that search, 8000 ms in all.
constexpr int kShortSearchMs = 2000;

// The order is a contract: each value indexes the "devices" array of the profile as well as m_sims
// and m_macs. kDeviceCount must stay last, since it bounds the start-up loop and is the number of
// rows the list must show (6).
enum Device { kOne, kOld4, kRecords, kHostile, kRefuses, kMute, kDeviceCount };

// A missing or malformed file makes nlohmann's parse throw, so a wrong source directory shows up
// as a test failure and not as an empty profile.
nlohmann::json Profile() {
    std::ifstream in(TestNet::SourceDir() + "/tools/sim/profiles/device_dialogs.json");
    return nlohmann::json::parse(in);
}

// Every modal dialog of one command: wait dialogs run for real (or time out at once), message
// boxes are recorded and answered, the sheet and the details dialog run for real with an
// action that the test gives.
struct Driver {
    // Text first, title second, in the order the boxes appeared.
    std::vector<std::pair<wxString, wxString>> messages;
    int restartAnswer = wxID_NO;
    // Can be switched while a sheet is open: Step reads it each time a wait dialog comes up. When
    // set, the wait dialog is never run and its caller gets wxID_OK at once.
    bool waitsTimeOut = false;
    std::function<void(CDlgConfigProperty*)> onSheet;
    std::function<void(CKTFindSrvDetailDlg*)> onDetails;

    // Decides by the dialog's dynamic type, so the dialogs of one command may come in any order
    // and number within the script. The returned closure holds a pointer to this Driver, which
    // therefore has to outlive the ModalScript built from it.
    ModalScript::Step Step() {
        return [this](wxDialog* d) -> int {
            if (dynamic_cast<CWaitProgressDlg*>(d))
                return waitsTimeOut ? int(wxID_OK) : ModalScript::RunForReal()(d);
            if (auto* sheet = dynamic_cast<CDlgConfigProperty*>(d)) {
                // The callback only starts a timer and returns. The sheet's modal loop keeps
                // running, and the test's action comes later from inside that loop.
                return ModalScript::RunForReal([this, sheet](wxDialog*) { WhenReady(sheet); })(d);
            }
            if (auto* details = dynamic_cast<CKTFindSrvDetailDlg*>(d)) {
                return ModalScript::RunForReal([this, details](wxDialog*) {
                    tavori::test::Pump(200);
                    if (onDetails) onDetails(details);
                    // The dialog is closed here after the callback, so an onDetails action must
                    // not end it itself and must copy whatever it wants to check later.
                    details->EndModal(wxID_OK);
                })(d);
            }
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
                messages.emplace_back(box->GetMessage(), d->GetTitle());
                // Must come before the general yes/no answer below, which says Yes: with the
                // default wxID_NO a network edit is then saved without restarting the device.
                if (box->GetMessage().Contains("Restart the server now?")) return restartAnswer;
                return (box->GetMessageDialogStyle() & wxYES_NO) ? int(wxID_YES) : int(wxID_OK);
            }
            // An unknown dialog fails the test and is cancelled instead of run, so nobody has to
            // close it and the test cannot hang on it.
            ADD_FAILURE() << "unexpected dialog " << d->GetClassInfo()->GetClassName();
            return int(wxID_CANCEL);
        };
    }
    std::vector<ModalScript::Step> Steps(int n = 60) {
        std::vector<ModalScript::Step> steps;
        for (int i = 0; i < n; ++i) steps.push_back(Step());
        return steps;
    }
    // The sheet's first queued call may run inside the wait dialog of its own initialisation:
    // poll with a timer (which lets that wait end) until its pages exist.
    void WhenReady(CDlgConfigProperty* sheet) {
        // On the heap because it has to live on after this function returns; the queued call
        // further down deletes it.
        wxTimer* timer = new wxTimer;
        auto polls = std::make_shared<int>(0);
        timer->Bind(wxEVT_TIMER, [this, sheet, timer, polls](wxTimerEvent&) {
            const bool ready = sheet->GetNotebook() && sheet->GetNotebook()->GetPageCount() == 5;
            // The counter moves only while the pages are missing. At 50 ms a tick, the 400th miss
            // is reached after about 20 s; the code then falls through with ready false and
            // reports the failure.
            if (!ready && ++*polls < 400) return;
            // Stopped before the call is queued: another tick would queue a second call, which
            // would delete the timer again.
            timer->Stop();
            // Deferred so that the timer is not deleted inside its own handler, and so that the
            // action runs from the event loop and not from within a timer event.
            wxTheApp->CallAfter([this, sheet, ready, timer] {
                delete timer;
                if (!ready) {
                    ADD_FAILURE() << "the sheet built no pages within 20 s";
                } else {
                    tavori::test::Pump(300);  // the pages' own init events
                    if (onSheet) onSheet(sheet);
                }
                // The action may already have closed the sheet, for example with OK. Ending it
                // again would be an error in wxWidgets and would overwrite the return code, so
                // only a sheet that is still modal is cancelled.
                if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
            });
        });
        timer->Start(50);
    }
};

template <class T>
T* Control(wxWindow* root, const char* name) {
    return FindControl<T>(root, name);
}

// Setting a check box, radio button or combo box from code sends no event in wxWidgets, so the
// page's handler would not notice. This sends the event a user's click would cause, with the new
// state or selection in its integer. Text controls don't need it, as SetValue sends wxEVT_TEXT
// itself.
void Fire(wxWindow* control, wxEventType type, int value = 0) {
    wxCommandEvent e(type, control->GetId());
    e.SetEventObject(control);
    e.SetInt(value);
    control->GetEventHandler()->ProcessEvent(e);
}

std::vector<wxString> TabTitles(CDlgConfigProperty* sheet) {
    std::vector<wxString> titles;
    for (size_t i = 0; i < sheet->GetNotebook()->GetPageCount(); ++i)
        titles.push_back(sheet->GetNotebook()->GetPageText(i));
    return titles;
}

wxWindow* Tab(CDlgConfigProperty* sheet, size_t i) { return sheet->GetNotebook()->GetPage(i); }

class DeviceDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "runs inside tools/netrun";
        CGeneralTavoriDlg::SetSearchDurationMs(kShortSearchMs);
        AppSession::WriteIni("[Setting]\nSkip Password Check=1\n");
        const nlohmann::json profile = Profile();
        // Each device gets a simulator of its own with a one-entry profile, so its request log can
        // be read through Sim(d). The same index picks the profile entry, the simulator options
        // and the MAC.
        for (int i = 0; i < kDeviceCount; ++i) {
            nlohmann::json one = {
                {"devices", nlohmann::json::array({profile["devices"][size_t(i)]})}};
            m_sims.push_back(std::make_unique<SimulatedDevices>(one, SimOptions::InDevice(i)));
            ASSERT_TRUE(m_sims.back()->Ready()) << m_sims.back()->Error();
            m_macs.push_back(profile["devices"][size_t(i)]["mac"].get<std::string>());
        }
        // The simulators have to be ready before the app starts, since the start-up search must
        // find all of them.
        ASSERT_TRUE(m_app.Start());
        m_app.Dialog()->SetDontAskAgain(true);
        ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 6000));
        ASSERT_EQ(m_app.List()->GetItemCount(), kDeviceCount);
    }
    void Select(Device d) { ASSERT_TRUE(m_app.Select(m_app.RowOfMac(ListMac(m_macs[size_t(d)])))); }
    // Calls the button handler directly. The sheet runs modally inside that call, so onSheet has
    // finished by the time this returns, and tests can read what it stored in their local
    // variables. The script has to stay in scope for the whole call.
    void Configure(Device d, Driver& driver) {
        Select(d);
        ModalScript script(driver.Steps());
        wxCommandEvent none;
        m_app.Dialog()->OnBtnConfig(none);
    }
    void Details(Device d, Driver& driver) {
        Select(d);
        ModalScript script(driver.Steps());
        wxCommandEvent none;
        m_app.Dialog()->OnBtnDetail(none);
    }
    SimulatedDevices& Sim(Device d) { return *m_sims[size_t(d)]; }

    std::vector<std::unique_ptr<SimulatedDevices>> m_sims;
    std::vector<std::string> m_macs;
    AppSession m_app;
};

// The order matters beyond the titles: tests address pages by these positions, 0 for the name, 1
// for the time, 2 for the password, 3 for the encoding and 4 for the network.
const std::vector<wxString> kTabs = {"Server Name", "Date/Time", "Password", "Filename Encoding",
                                     "Network Settings"};

TEST_F(DeviceDialogsTest, EachLayoutOpensItsTabsAndNetworkPage) {
    struct Case {
        Device device;
        const char* page;
    };
    const Case cases[] = {{kOne, "CWizardNetworkPanel"},
                          {kOld4, "CWizardNetworkExPanel"},
                          {kRecords, "CWizardNetworkAd"},
                          {kHostile, "CWizardNetworkAd"}};
    for (const Case& c : cases) {
        Driver driver;
        // The checks live in the callback, so a sheet that never opened would pass them all
        // unseen. This flag turns that into a failure.
        bool opened = false;
        driver.onSheet = [&](CDlgConfigProperty* sheet) {
            opened = true;
            EXPECT_EQ(TabTitles(sheet), kTabs);
            EXPECT_EQ(sheet->GetNotebook()->GetSelection(), 0);
            wxWindow* network = Tab(sheet, 4);
            const bool right = (std::string(c.page) == "CWizardNetworkPanel" &&
                                dynamic_cast<CWizardNetworkPanel*>(network)) ||
                               (std::string(c.page) == "CWizardNetworkExPanel" &&
                                dynamic_cast<CWizardNetworkExPanel*>(network)) ||
                               (std::string(c.page) == "CWizardNetworkAd" &&
                                dynamic_cast<CWizardNetworkAd*>(network));
            EXPECT_TRUE(right) << c.page;
            // Nothing has been edited yet, so Apply has to be off; the edit tests rely on this
            // when they take an enabled Apply button as the sign of a noticed change.
            EXPECT_FALSE(sheet->FindWindow(XRCID("IDAPPLY"))->IsEnabled());
            EXPECT_TRUE(
                Control<wxTextCtrl>(Tab(sheet, 2), "IDC_KZP_PWD_FIRST")->HasFlag(wxTE_PASSWORD));
            if (c.device == kHostile) {
                EXPECT_EQ(sheet->GetConfig().interfaces.size(), 1u);
                EXPECT_FALSE(sheet->GetConfig().deviceTimeValid);  // 30 February
            }
            if (c.device == kRecords) {
                EXPECT_EQ(sheet->GetConfig().interfaces.size(), 3u);
            }
        };
        Configure(c.device, driver);
        EXPECT_TRUE(opened) << c.page;
        // The streamed text is evaluated only when the check fails, which means there is at least
        // one message, so index 0 exists.
        EXPECT_TRUE(driver.messages.empty()) << driver.messages[0].first.utf8_str().data();
    }
}

TEST_F(DeviceDialogsTest, EditedTabsSendTheirCommands) {
    struct Edit {
        const char* what;
        size_t tab;
        std::function<void(wxWindow*)> edit;
        int command;
        // Compared with the sent tags including their order. An empty list means the order is not
        // checked, as for the network command, which has its own checks below.
        std::vector<uint32_t> tags;
    };
    const Edit edits[] = {
        {"server name",
         0,
         [](wxWindow* page) { Control<wxTextCtrl>(page, "IDC_KZP_SVRNAME")->SetValue("renamed"); },
         CMD_SET_SERVER_NAME,
         {11, 10, 1}},
        {"code page",
         3,
         [](wxWindow* page) {
             auto* box = Control<wxComboBox>(page, "IDC_CODEPAGE");
             box->SetSelection(0);
             Fire(box, wxEVT_COMBOBOX, 0);
         },
         CMD_SET_CODE_PAGE,
         {11, 10, 35}},
        {"password",
         2,
         [](wxWindow* page) {
             // The check box is cleared and its event sent before the two password fields are
             // filled. Both get the same text, as differing entries would not be a valid new
             // password.
             auto* keep = Control<wxCheckBox>(page, "IDC_KZP_PWD_ORIGINAL");
             keep->SetValue(false);
             Fire(keep, wxEVT_CHECKBOX, 0);
             Control<wxTextCtrl>(page, "IDC_KZP_PWD_FIRST")->SetValue("Secret-12");
             Control<wxTextCtrl>(page, "IDC_KZP_PWD_SECOND")->SetValue("Secret-12");
         },
         CMD_SET_ADMIN_ACCOUNT,
         {11, 10, 51, 52}},
        {"time server",
         1,
         [](wxWindow* page) {
             auto* sync = Control<wxRadioButton>(page, "IDC_SYNC_TIME_SERV");
             sync->SetValue(true);
             Fire(sync, wxEVT_RADIOBUTTON, 1);
             Control<wxTextCtrl>(page, "IDC_EDIT_TIME_SERV")->SetValue("10.99.0.1");
         },
         CMD_SET_DATE_TIME,
         {33, 42, 49, 11, 10}},
        {"network",
         4,
         [](wxWindow* page) {
             auto* dhcp = Control<wxRadioButton>(page, "IDC_KZP_BY_DHCP");
             dhcp->SetValue(true);
             Fire(dhcp, wxEVT_RADIOBUTTON, 1);
         },
         CMD_SET_NETWORK,
         {}},
    };
    for (const Edit& e : edits) {
        Driver driver;
        driver.onSheet = [&](CDlgConfigProperty* sheet) {
            sheet->GetNotebook()->SetSelection(e.tab);
            tavori::test::Pump(100);
            e.edit(Tab(sheet, e.tab));
            tavori::test::Pump(100);
            EXPECT_TRUE(sheet->FindWindow(XRCID("IDAPPLY"))->IsEnabled()) << e.what;
            ClickButton(sheet, "IDAPPLY");
            tavori::test::Pump(200);
            // Apply, unlike OK, must leave the sheet open and switch itself off again once the
            // change is saved.
            EXPECT_TRUE(sheet->IsModal()) << e.what;
            EXPECT_FALSE(sheet->FindWindow(XRCID("IDAPPLY"))->IsEnabled()) << e.what;
        };
        Configure(kOne, driver);
        const std::vector<SimRecord> sent = Sim(kOne).WaitForRequests(e.command, 1, 3000);
        // Each edit in the table has a command of its own, so exactly one request is right for
        // every round, although all rounds use the same device.
        ASSERT_EQ(sent.size(), 1u) << e.what;
        if (!e.tags.empty()) {
            EXPECT_EQ(sent[0].TagNumbers(), e.tags) << e.what;
        }
        if (e.command == CMD_SET_SERVER_NAME) {
            ASSERT_NE(sent[0].Find(1), nullptr);
            EXPECT_EQ(sent[0].Find(1)->text.value_or(""), "renamed");
        }
        if (e.command == CMD_SET_NETWORK) {
            ASSERT_NE(sent[0].Find(8), nullptr);
            // The whole value is compared: tag 8 must hold the DHCP mode as its single byte.
            EXPECT_EQ(sent[0].Find(8)->bytes, std::vector<uint8_t>{ADDRESS_MODE_DHCP});
            ASSERT_FALSE(driver.messages.empty());
            EXPECT_TRUE(driver.messages.back().first.Contains("Restart the server now?"));
        }
        Sim(kOne).ResetCounts(m_macs[kOne]);
    }
    // The server name tab of the other layouts sends the same command.
    for (Device d : {kOld4, kRecords}) {
        Driver driver;
        driver.onSheet = [&](CDlgConfigProperty* sheet) {
            Control<wxTextCtrl>(Tab(sheet, 0), "IDC_KZP_SVRNAME")->SetValue("other");
            tavori::test::Pump(100);
            ClickButton(sheet, "IDAPPLY");
        };
        Configure(d, driver);
        // One apply sends the name once. Every simulator hears the broadcast requests of the
        // other devices too (logged as "no_device"): count only this device's.
        std::string mac = m_macs[size_t(d)];
        // The simulator's log writes the MAC with dashes while the profile uses colons, so the
        // comparison below needs the dashed form.
        std::replace(mac.begin(), mac.end(), ':', '-');
        std::vector<SimRecord> sent;
        // Asks for three although one is expected, so the wait runs on long enough for a repeated
        // send to show up.
        for (const SimRecord& r : Sim(d).WaitForRequests(CMD_SET_SERVER_NAME, 3, 1500))
            if (r.mac == mac) sent.push_back(r);
        ASSERT_EQ(sent.size(), 1u) << m_macs[size_t(d)];
        EXPECT_EQ(sent[0].TagNumbers(), (std::vector<uint32_t>{11, 10, 1}));
        for (const auto& m : driver.messages) ADD_FAILURE() << m.first.utf8_str().data();
    }
}

// Tabs the user left alone hold what the device reported: their checks never block an edit
// elsewhere. A fixed device without a gateway (an isolated network) and a code page outside the
// table are renamed; only an edit of the network tab meets the network tab's own checks.
TEST_F(DeviceDialogsTest, UntouchedTabsNeverBlockAnEditElsewhere) {
    struct Case {
        const char* what;
        nlohmann::json fields;
    };
    const Case cases[] = {
        {"fixed without a gateway",
         {{"ports", nlohmann::json::array({{{"mode", 2}, {"mask", "255.255.255.0"}}})}}},
        {"code page 1252", {{"code_page", 1252}}},
        {"code page 0", {{"code_page", 0}}},
        {"unreachable time server",
         {{"time_server_on", 1}, {"time_server", "ntp.unreachable.invalid"}}},
    };
    // Replaces the panels' ping with one that records the host and reports it unreachable. A tab
    // that wrongly checked its servers would leave a trace here, and the unreachable time server
    // case needs no real network lookup.
    PanelServices seams;
    std::vector<wxString> pinged;
    seams.ping = [&](const wxString& host) {
        pinged.push_back(host);
        return false;
    };
    ScopedPanelServices scope(seams);
    int n = 0;
    for (const Case& c : cases) {
        // Changes the simulated device after the search and before the sheet opens, so the sheet
        // starts out with the unusual values as reported ones and not as edits.
        Sim(kOne).Control({{"op", "set"}, {"mac", m_macs[kOne]}, {"fields", c.fields}});
        Driver driver;
        bool closed = false;
        // Numbers the names and counts the cases in one step: the first case sends "renamed0" and
        // leaves n at 1, which is also the number of rename requests the log must then hold.
        const wxString name = wxString::Format("renamed%d", n++);
        driver.onSheet = [&](CDlgConfigProperty* sheet) {
            Control<wxTextCtrl>(Tab(sheet, 0), "IDC_KZP_SVRNAME")->SetValue(name);
            tavori::test::Pump(100);
            ClickButton(sheet, "wxID_OK");
            tavori::test::Pump(100);
            // Has to be read here, before the driver cancels a sheet that is still open. Only a
            // sheet that OK itself closed gives both conditions.
            closed = !sheet->IsModal() && sheet->GetReturnCode() == wxID_OK;
        };
        Configure(kOne, driver);
        EXPECT_TRUE(closed) << c.what;
        for (const auto& m : driver.messages)
            ADD_FAILURE() << c.what << ": " << m.first.utf8_str().data();
        // The simulator's log keeps every case's requests.
        EXPECT_EQ(Sim(kOne).WaitForRequests(CMD_SET_SERVER_NAME, size_t(n), 3000).size(), size_t(n))
            << c.what;
        // Proves an absence, so it waits the full 200 ms: renaming must not send the untouched
        // network tab along.
        EXPECT_TRUE(Sim(kOne).WaitForRequests(CMD_SET_NETWORK, 1, 200).empty()) << c.what;
    }
    EXPECT_TRUE(pinged.empty()) << "no untouched tab checks its servers";

    // The network tab edited on the device without a gateway: its own check, on its own tab.
    Sim(kOne).Control({{"op", "set"}, {"mac", m_macs[kOne]}, {"fields", cases[0].fields}});
    Driver driver;
    bool stayed = false;
    int selected = -1;
    driver.onSheet = [&](CDlgConfigProperty* sheet) {
        // Starts on the first tab, so ending on tab 4 shows that the sheet moved to the page with
        // the refused value.
        sheet->GetNotebook()->SetSelection(0);
        Control<wxTextCtrl>(Tab(sheet, 0), "IDC_KZP_SVRNAME")->SetValue("renamed");
        Control<wxTextCtrl>(Tab(sheet, 4), "IDC_KZP_IPADDRESS")->SetValue("10.99.0.77");
        tavori::test::Pump(100);
        ClickButton(sheet, "wxID_OK");
        tavori::test::Pump(100);
        stayed = sheet->IsModal();
        selected = sheet->GetNotebook()->GetSelection();
    };
    Configure(kOne, driver);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(selected, 4);
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0].first, "The default gateway cannot be empty, please try again.");
    // After four cases n is 4. Asking for a fifth rename and still getting four shows that the
    // refused network tab held back the valid name edit too; nothing is sent in part.
    EXPECT_EQ(Sim(kOne).WaitForRequests(CMD_SET_SERVER_NAME, size_t(n) + 1, 500).size(), size_t(n));
    EXPECT_TRUE(Sim(kOne).WaitForRequests(CMD_SET_NETWORK, 1, 200).empty());
}

// An all-fixed interface-record device without gateways on two ports: an edit of the first
// tab sends the given-DNS form with the device's own servers, and the untouched tabs as they
// were reported.
TEST_F(DeviceDialogsTest, InterfaceRecordEditKeepsTheDevicesDnsServers) {
    // The bond of ports 0 and 1 has a gateway, while eth2 and eth3 have none. That is the mix that
    // could set off a gateway refusal although only the first tab is edited.
    const nlohmann::json fixed = {
        {"interfaces", nlohmann::json::array({{{"name", "bond0"},
                                               {"mac", "00:08:9B:AB:D1:03"},
                                               {"byte23", 1},
                                               {"bond_mode", 14},
                                               {"members", {0, 1}},
                                               {"address", "10.99.0.12"},
                                               {"mask", "255.255.255.0"},
                                               {"gateway", "10.99.0.1"},
                                               {"trunk", 1}},
                                              {{"name", "eth2"},
                                               {"mac", "00:08:9B:AB:D1:05"},
                                               {"byte23", 2},
                                               {"members", {2}},
                                               {"address", "192.168.7.2"},
                                               {"mask", "255.255.255.0"}},
                                              {{"name", "eth3"},
                                               {"mac", "00:08:9B:AB:D1:06"},
                                               {"byte23", 3},
                                               {"members", {3}},
                                               {"address", "192.168.8.3"},
                                               {"mask", "255.255.255.0"}}})}};
    Sim(kRecords).Control({{"op", "set"}, {"mac", m_macs[kRecords]}, {"fields", fixed}});
    PanelServices seams;
    std::vector<wxString> pinged;
    // Reports every server as reachable, so the check passes and the request goes out; the
    // recorded hosts are compared at the end.
    seams.ping = [&](const wxString& host) {
        pinged.push_back(host);
        return true;
    };
    ScopedPanelServices scope(seams);
    Driver driver;
    driver.onSheet = [&](CDlgConfigProperty* sheet) {
        auto* panel = dynamic_cast<CWizardNetworkAd*>(Tab(sheet, 4));
        // Inside a lambda a fatal assertion leaves only the lambda. The driver then cancels the
        // sheet, and the missing request fails the test below.
        ASSERT_NE(panel, nullptr);
        sheet->GetNotebook()->SetSelection(4);
        EXPECT_EQ(Control<wxTextCtrl>(panel, "IDC_KZP_DNS_1")->GetValue(), "10.99.0.1");
        EXPECT_EQ(Control<wxTextCtrl>(panel, "IDC_KZP_DNS_2")->GetValue(), "10.99.0.3");
        panel->GetTab(0)->AddressBox()->SetValue("10.99.0.42");
        tavori::test::Pump(100);
        ClickButton(sheet, "IDAPPLY");
        tavori::test::Pump(100);
    };
    Configure(kRecords, driver);
    std::string mac = m_macs[kRecords];
    std::replace(mac.begin(), mac.end(), ':', '-');
    std::vector<SimRecord> sent;
    for (const SimRecord& r : Sim(kRecords).WaitForRequests(CMD_SET_NETWORK, 3, 1500))
        if (r.mac == mac) sent.push_back(r);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0].Find(452), nullptr);
    // The fallback of -1 keeps a tag without an integer value from passing as the expected 0.
    EXPECT_EQ(sent[0].Find(452)->intValue.value_or(-1), 0);
    ASSERT_NE(sent[0].Find(43), nullptr);
    EXPECT_EQ(sent[0].Find(43)->bytes, (std::vector<uint8_t>{10, 99, 0, 1}));
    ASSERT_NE(sent[0].Find(44), nullptr);
    EXPECT_EQ(sent[0].Find(44)->bytes, (std::vector<uint8_t>{10, 99, 0, 3}));
    // Checks order and number as well: the first server, then the second, each asked once.
    EXPECT_EQ(pinged, (std::vector<wxString>{"10.99.0.1", "10.99.0.3"}));
    // Only the restart question: no refusal about the ports without a gateway.
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_TRUE(driver.messages[0].first.Contains("Restart the server now?"));
}

TEST_F(DeviceDialogsTest, FailedAppliesAreNamedAndTheSheetStaysOpen) {
    struct Case {
        Device device;
        const char* reason;
    };
    const Case cases[] = {
        {kRefuses,
         "Operation failed. Please check the correctness of settings, network connection "
         "stability, and make sure the disk drive is installed and initialized on the "
         "server."},
        {kMute, "Failed to get response from the server."}};
    for (const Case& c : cases) {
        Driver driver;
        bool stayed = false;
        driver.onSheet = [&](CDlgConfigProperty* sheet) {
            // Another tab than the edited one is selected, so finding tab 0 selected afterwards
            // shows that the sheet itself went to the failed page.
            sheet->GetNotebook()->SetSelection(3);
            Control<wxTextCtrl>(Tab(sheet, 0), "IDC_KZP_SVRNAME")->SetValue("nope");
            tavori::test::Pump(100);
            // Set only around the click. The waits during the sheet's initialisation have to run
            // for real, or its pages might not be built.
            driver.waitsTimeOut = true;  // the silent device's waits end at once
            ClickButton(sheet, "wxID_OK");
            driver.waitsTimeOut = false;
            tavori::test::Pump(100);
            stayed = sheet->IsModal();
            EXPECT_EQ(sheet->GetNotebook()->GetSelection(), 0);  // the failed tab
        };
        Configure(c.device, driver);
        EXPECT_TRUE(stayed) << c.reason;
        ASSERT_EQ(driver.messages.size(), 1u) << c.reason;
        // The failed setting is named by its tab title, followed by the reason; the comparison is
        // exact, so any second failed tab would break it.
        EXPECT_EQ(driver.messages[0].first,
                  wxString("The following settings were not applied:\n\nServer Name: ") + c.reason);
        EXPECT_EQ(driver.messages[0].second, "Error");
    }
}

TEST_F(DeviceDialogsTest, NetworkChangeWithYesRestartsTheDeviceAndClosesTheSheet) {
    Driver driver;
    driver.restartAnswer = wxID_YES;
    bool closedWithOk = false;
    driver.onSheet = [&](CDlgConfigProperty* sheet) {
        wxWindow* network = Tab(sheet, 4);
        sheet->GetNotebook()->SetSelection(4);
        auto* dhcp = Control<wxRadioButton>(network, "IDC_KZP_BY_DHCP");
        dhcp->SetValue(true);
        Fire(dhcp, wxEVT_RADIOBUTTON, 1);
        tavori::test::Pump(100);
        // Sends the OK command straight to the sheet. The handler covers the save, the restart
        // question and the restart wait, so the result can be read on the next line.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        sheet->GetEventHandler()->ProcessEvent(ok);
        closedWithOk = !sheet->IsModal() && sheet->GetReturnCode() == wxID_OK;
    };
    const wxStopWatch watch;
    Configure(kOne, driver);
    EXPECT_TRUE(closedWithOk);
    EXPECT_EQ(Sim(kOne).WaitForRequests(CMD_SET_NETWORK, 1, 2000).size(), 1u);
    EXPECT_EQ(Sim(kOne).WaitForRequests(CMD_RESTART, 1, 2000).size(), 1u);
    // The device came back (its announcement ended the restart wait) well before 240 s.
    EXPECT_LT(watch.Time(), 60000);
    ASSERT_FALSE(driver.messages.empty());
    EXPECT_TRUE(driver.messages.back().first.Contains("Restart the server now?"));
}

// Copies label and value out of the list, so the rows can still be checked after the dialog has
// closed.
std::vector<std::pair<wxString, wxString>> ListRows(wxListCtrl* list) {
    std::vector<std::pair<wxString, wxString>> rows;
    for (long r = 0; r < list->GetItemCount(); ++r)
        rows.emplace_back(list->GetItemText(r, 0), list->GetItemText(r, 1));
    return rows;
}

TEST_F(DeviceDialogsTest, DetailsShowTheDeviceRowByRow) {
    struct Case {
        Device device;
        const char* name;
        const char* expectLabel;
        const char* expectValue;
    };
    const Case cases[] = {
        {kOne, "cfg-one", "Serial Number", "SN-ONE-1"},
        {kOld4, "cfg-old4", "LAN 4", ""},
        {kRecords, "cfg-records", "Interface", "Ethernet 1+2"},
        {kHostile, "cfg-hostile", "Port Trunking Mode", "IEEE 802.3ad / Link Aggregation"},
    };
    const wxString dir = wxString(TAVORI_BINARY_DIR) + "/screenshots/details";
    // Creates missing parent directories too and accepts a directory that already exists, so
    // repeated runs work.
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const Case& c : cases) {
        Driver driver;
        std::vector<std::pair<wxString, wxString>> rows;
        wxString title;
        driver.onDetails = [&](CKTFindSrvDetailDlg* dlg) {
            rows = ListRows(dlg->GetList());
            title = dlg->GetTitle();
            const wxImage shot = tavori::test::CaptureWindow(dlg);
            EXPECT_TRUE(shot.IsOk() &&
                        shot.SaveFile(dir + "/" + c.name + ".png", wxBITMAP_TYPE_PNG));
        };
        Details(c.device, driver);
        // Fatal on purpose, because the checks below read rows[0].
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_TRUE(title.EndsWith(c.name)) << title.utf8_str().data();
        EXPECT_EQ(rows[0], std::make_pair(wxString("Server Name"), wxString(c.name)));
        // Label and value must match in the same row, but the row may be anywhere. For "LAN 4" the
        // expected value is empty, so the row has to be listed even with nothing to show.
        EXPECT_NE(std::find(rows.begin(), rows.end(),
                            std::make_pair(wxString(c.expectLabel), wxString(c.expectValue))),
                  rows.end())
            << c.name;
        EXPECT_TRUE(driver.messages.empty());
    }
}

}  // namespace
}  // namespace tavori::test
