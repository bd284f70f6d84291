// The name, address and time dialog with its real resource: filling from an answer, OK's
// message boxes and their focus, the address boxes' focus rule and the wizard button's path.
#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "DeviceDatagram.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "KTFindConfigDlg.h"
#include "Ravlo_NAS_Dll.h"
#include "RecordingDeviceDialogs.h"

namespace tavori::test {
namespace {

// The same six bytes that the wizard button tests pass as text, "00:11:32:AA:BB:CC".
const uint8_t kMac[6] = {0x00, 0x11, 0x32, 0xaa, 0xbb, 0xcc};

// Builds the device answer that each test feeds to SetAnswer. The date travels as month, day, year
// ("02282024" shows as 02/28/2024) and the time as hour, minute, second ("123045" puts 45 in the
// seconds box).
std::vector<uint8_t> Answer(bool dhcp, bool withAddresses) {
    const uint8_t address[4] = {192, 168, 1, 100}, mask[4] = {255, 255, 255, 0},
                  gateway[4] = {192, 168, 1, 1}, flag[1] = {uint8_t(dhcp ? 1 : 0)};
    DeviceDatagram d(kMac, 2);
    d.Text(1, "nas1").Text(3, "02282024").Text(4, "123045").Bytes(8, flag, 1);
    // The gateway is field 6 and the mask field 7, so the calls do not follow the field numbers.
    // Without addresses the three fields are absent, not zero, and the boxes then show 0.0.0.0.
    if (withAddresses) d.Bytes(5, address, 4).Bytes(7, mask, 4).Bytes(6, gateway, 4);
    return d.Build();
}

wxTextCtrl* Box(wxWindow* d, const char* name) { return FindControl<wxTextCtrl>(d, name); }

// Hands the OK event straight to the dialog, with no mouse click that could move the focus first.
// ProcessEvent returns only when the handler is done, so a message box opened by it has already
// been answered.
void PressOk(wxWindow* d) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(d);
    d->GetEventHandler()->ProcessEvent(ok);
}

// Counts the focus arrivals at each of the three address boxes.
struct FocusCounter {
    explicit FocusCounter(wxWindow* d) {
        for (const char* name : {"IDC_IPADDRESS1", "IDC_IPADDRESS2", "IDC_IPADDRESS3"})
            Box(d, name)->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
                ++count;
                // Skip passes the event on to the other focus handlers; without it, counting would
                // change the behaviour being counted.
                e.Skip();
            });
    }
    int count = 0;
};

class FindConfigDlg : public testing::Test {
protected:
    // The dialogs are built from these resources; a fatal failure here keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
};

// DHCP is on and the answer still carries addresses, so the boxes must be filled and disabled at
// the same time.
TEST_F(FindConfigDlg, FillsFromTheAnswerAndDhcpDisablesTheAddresses) {
    const auto answer = Answer(true, true);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    wxString title, name, month, day, year, second, address;
    // Each flag starts as the opposite of what is expected below, so a script that never ran
    // cannot pass.
    bool enabledUnderDhcp = true, enabledFixed = false, launchShown = true;
    // ShowModal blocks, so the script has to exist before it is called; its step reads the
    // controls while the dialog is open.
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        title = d->GetTitle();
        name = Box(d, "IDC_SERVER_NAME")->GetValue();
        month = Box(d, "IDC_DATE_MM")->GetValue();
        day = Box(d, "IDC_DATE_DD")->GetValue();
        year = Box(d, "IDC_DATE_YY")->GetValue();
        second = Box(d, "IDC_TIME_SS")->GetValue();
        address = Box(d, "IDC_IPADDRESS1")->GetValue();
        enabledUnderDhcp = Box(d, "IDC_IPADDRESS1")->IsEnabled();
        launchShown = d->FindWindow(XRCID("ID_LAUNCH_VELMORA"))->IsShown();
        // Only the event is sent, the radio button itself is not set. It must enable even the
        // third box.
        wxCommandEvent fixed(wxEVT_RADIOBUTTON, XRCID("IDC_BY_FIXED_IP"));
        d->GetEventHandler()->ProcessEvent(fixed);
        enabledFixed = Box(d, "IDC_IPADDRESS3")->IsEnabled();
        d->EndModal(wxID_CANCEL);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(title, "Server Configuration");  // the resource's title, nothing appended
    EXPECT_EQ(name, "nas1");
    EXPECT_EQ(month + "/" + day + "/" + year, "02/28/2024");
    EXPECT_EQ(second, "45");
    EXPECT_EQ(address, "192.168.1.100");
    EXPECT_FALSE(enabledUnderDhcp);
    EXPECT_TRUE(enabledFixed);
    EXPECT_FALSE(launchShown);
    // The answer said DHCP; the radio event turned this to false, with no OK in between.
    EXPECT_FALSE(dlg.IsDhcp());
}

TEST_F(FindConfigDlg, OkWithAnEmptyYearShowsTheErrorAndPutsTheYearBack) {
    const auto answer = Answer(false, true);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    wxString yearAfter;
    bool yearFocused = false, stillOpen = false;
    // The steps nest: the first is still inside PressOk when the message box opens and takes the
    // second.
    ModalScript script(
        {ModalScript::RunForReal([&](wxDialog* d) {
             wxTextCtrl* year = Box(d, "IDC_DATE_YY");
             ClickOn(year, 150);
             year->SelectAll();
             // A simulated key arrives through the window system's queue, so the box is empty only
             // after the events have been pumped.
             wxUIActionSimulator().Char(WXK_DELETE);
             Pump(100);
             EXPECT_EQ(year->GetValue(), "");
             PressOk(d);  // the message box is answered by the next step
             // Read before CancelIfStillModal, which would hide whether the error kept the dialog
             // open.
             stillOpen = d->IsModal();
             yearAfter = year->GetValue();
             // Focus changes arrive as events too, hence the wait of up to a second instead of a
             // single look.
             yearFocused = PumpUntil([&] { return wxWindow::FindFocus() == year; }, 1000);
             CancelIfStillModal(d);
         }),
         ModalScript::ExpectMessage("The year in the \"Date\" field is invalid, please try again.",
                                    "Error")});
    dlg.ShowModal();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(yearAfter, "2024");
    EXPECT_TRUE(yearFocused);
}

TEST_F(FindConfigDlg, OkAfterChangingTheSecondsClosesWithOnlyTheDateTimeFlag) {
    const auto answer = Answer(false, true);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        // ChangeValue sends no text event, so the change from 45 to 46 has to be noticed without
        // one.
        Box(d, "IDC_TIME_SS")->ChangeValue("46");
        PressOk(d);
        CancelIfStillModal(d);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(dlg.IsModified());
    EXPECT_TRUE(dlg.IsDateTimeChanged());
    EXPECT_FALSE(dlg.IsSettingsChanged());
    EXPECT_EQ(dlg.GetAddress(), 0xC0A80164u);
}

TEST_F(FindConfigDlg, TwoZeroAddressBoxesDoNotBounceTheFocus) {
    // A fixed-address device that reported no addresses: all three boxes show 0.0.0.0.
    const auto answer = Answer(false, false);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    int arrivals = -1;
    wxWindow* focus = nullptr;
    wxString addressText;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxTextCtrl* address = Box(d, "IDC_IPADDRESS1");
        wxTextCtrl* mask = Box(d, "IDC_IPADDRESS2");
        EXPECT_EQ(address->GetValue(), "0.0.0.0");
        EXPECT_EQ(mask->GetValue(), "0.0.0.0");
        FocusCounter counter(d);
        // Each click leaves a box that shows 0.0.0.0. If leaving it fetched the focus back, the
        // two boxes would pass it between them without end.
        ClickOn(address, 150);
        ClickOn(mask, 150);
        ClickOn(address, 150);
        // Time for a delayed bounce to show up in the count.
        Pump(1000);
        arrivals = counter.count;
        focus = wxWindow::FindFocus();
        addressText = address->GetValue();
        CancelIfStillModal(d);
    })});
    dlg.ShowModal();
    EXPECT_LE(arrivals, 3);  // one per click, none bounced
    // The dialog object outlives ShowModal, so its boxes can still be looked up and compared.
    EXPECT_EQ(focus, Box(&dlg, "IDC_IPADDRESS1"));
    EXPECT_EQ(addressText, "0.0.0.0");
}

TEST_F(FindConfigDlg, AnUnusableAddressIsPutBackAndTheBoxGetsTheFocusOnce) {
    // Zero counts as unusable when the device reported an address, which then comes back. With
    // none reported, the incomplete "1.2.3" falls back to 0.0.0.0.
    const struct {
        bool withAddresses;
        const char* typed;
        const char* restored;
    } cases[] = {
        {true, "0.0.0.0", "192.168.1.100"},
        {false, "1.2.3", "0.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto answer = Answer(false, c.withAddresses);
        CKTFindConfigDlg dlg(nullptr);
        dlg.SetAnswer(answer.data(), int(answer.size()));
        int arrivals = -1;
        wxString addressText, gatewayText;
        bool addressFocused = false;
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            wxTextCtrl* address = Box(d, "IDC_IPADDRESS1");
            wxTextCtrl* gateway = Box(d, "IDC_IPADDRESS3");
            ClickOn(address, 150);
            address->ChangeValue(c.typed);
            // Created after the first click, so that arrival at the address box is not counted.
            FocusCounter counter(d);
            ClickOn(gateway, 150);
            addressFocused = PumpUntil([&] { return wxWindow::FindFocus() == address; }, 1000);
            // Keeps watching after the focus has returned; a second round trip would raise the
            // count above two.
            Pump(1000);
            arrivals = counter.count;
            addressText = address->GetValue();
            gatewayText = gateway->GetValue();
            CancelIfStillModal(d);
        })});
        dlg.ShowModal();
        EXPECT_TRUE(addressFocused);
        EXPECT_EQ(addressText, c.restored);
        EXPECT_LE(arrivals, 2);  // the click on the gateway, then the way back
    }
}

TEST_F(FindConfigDlg, OnlyDotsAndDigitsCanBeTypedIntoAnAddress) {
    const auto answer = Answer(false, true);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    wxString text;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxTextCtrl* mask = Box(d, "IDC_IPADDRESS2");
        ClickOn(mask, 150);
        mask->SelectAll();
        // Typed as keys, since setting the value would bypass the filter. Dropping x, -, the blank
        // and a leaves 255.255.0.0.
        wxUIActionSimulator().Text("25x5.2-55 .a0.0");
        Pump(200);
        text = mask->GetValue();
        CancelIfStillModal(d);
    })});
    dlg.ShowModal();
    EXPECT_EQ(text, "255.255.0.0");
}

TEST_F(FindConfigDlg, WizardButtonRunsTheQuickSetupForTheDeviceAndEndsWithOk) {
    const auto answer = Answer(false, true);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    dlg.SetDeviceKey("00:11:32:AA:BB:CC");
    wxString key;
    wxWindow* parent = nullptr;
    bool hiddenDuring = false;
    // Stands in for the quick setup and records what the button passes: the device key and the
    // dialog itself as parent, which must be hidden by then.
    dlg.SetQuickSetup([&](const wxString& k, wxWindow* p) {
        key = k;
        parent = p;
        hiddenDuring = !dlg.IsShown();
        return 1;
    });
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxCommandEvent launch(wxEVT_BUTTON, XRCID("ID_LAUNCH_VELMORA"));
        d->GetEventHandler()->ProcessEvent(launch);
        CancelIfStillModal(d);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(key, "00:11:32:AA:BB:CC");
    EXPECT_EQ(parent, &dlg);
    EXPECT_TRUE(hiddenDuring);
}

TEST_F(FindConfigDlg, WizardButtonReachesTheCoresQuickSetup) {
    // An unlisted device: the core's first-time setup refuses it before any window or request,
    // and the dialog still ends with OK.
    Ravlo_NAS_Dll core;
    const auto answer = Answer(false, true);
    CKTFindConfigDlg dlg(nullptr);
    dlg.SetAnswer(answer.data(), int(answer.size()));
    dlg.SetDeviceKey("00:11:32:AA:BB:CC");
    // No SetQuickSetup in this test, so the button has to go through the core.
    dlg.SetCore(core);
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxCommandEvent launch(wxEVT_BUTTON, XRCID("ID_LAUNCH_VELMORA"));
        d->GetEventHandler()->ProcessEvent(launch);
        CancelIfStillModal(d);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
}

}  // namespace
}  // namespace tavori::test
