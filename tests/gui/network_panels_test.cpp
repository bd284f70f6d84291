// The network panels and the bonding dialog with real windows: what they show for each device
// layout, the inner notebooks' tabs, the grid and its clicks, and a screenshot of each panel
// shown alone (build/<config>/screenshots/network/).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "DottedAddress.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "NetworkBondingDlg.h"
#include "PageIPSettings.h"
#include "PanelServices.h"
#include "WizardNetworkAd.h"
#include "WizardNetworkExPanel.h"
#include "WizardNetworkPanel.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

// The reference-to-array parameter makes the compiler refuse a buffer that is not exactly four
// bytes long. Nothing is checked here, so pass a complete dotted address.
void Set(uint8_t (&out)[4], const char* dotted) { ParseDottedAddress(dotted, out); }

// The callers use the result straight away, so the name must exist under `root` and be of type
// `T`.
template <class T>
T* Find(wxWindow* root, const char* name) {
    return FindControl<T>(root, name);
}

// Reads the text box itself and not the panel's stored values; the two differ until the panel
// takes an edit over.
wxString Text(wxWindow* root, const char* name) { return Find<wxTextCtrl>(root, name)->GetValue(); }

// Every message the panels showed, answered with `answer`.
struct Messages {
    // In the order shown. A test that wants to count from a certain point clears the list first.
    std::vector<wxString> texts;
    // The answer is read when a message comes up, so a test can change it between two calls. With
    // wxNO the panels treat an unreachable DNS server as refused.
    int answer = wxNO;
};

// Gives each test its own frame and replaces the ping and the message box, so no test touches the
// network or waits for a user. Panels are created with `new` as children of m_frame, which owns
// them; tests do not delete them.
class NetworkPanels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        m_frame =
            new wxFrame(nullptr, wxID_ANY, "network panel", wxDefaultPosition, wxSize(560, 560));
        // ShowAlone and some tests add their panel through GetSizer(), so the sizer must be in
        // place before a test body runs.
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    // Takes the child panels with it.
    void TearDown() override { m_frame->Destroy(); }

    // Shows the panel alone in the frame and initialises it as its owners do.
    template <class P>
    void ShowAlone(P* panel) {
        // Proportion 1 with wxEXPAND lets the panel fill the frame, so a picture of the frame is a
        // picture of the panel.
        m_frame->GetSizer()->Add(panel, 1, wxEXPAND);
        m_frame->Layout();
        m_frame->Show();
        // Cleared before the init event and not after it, so a panel that marks itself modified
        // while filling its controls is still caught by a later IsModified() check.
        panel->ResetModified();
        // A dialog gets this event when it is shown, but a panel in a plain frame does not, so it
        // is sent by hand.
        wxInitDialogEvent init;
        panel->GetEventHandler()->ProcessEvent(init);
        // Laid out a second time because handling the init event can change which controls are
        // shown.
        m_frame->Layout();
        Pump(200);
    }

    // Saves a picture to look at; it is not compared with anything. The test fails only if the
    // capture or the saving fails, and the ASSERT leaves just this function, not the calling test.
    void Screenshot(const char* name) {
        Pump(200);
        const wxString dir = wxString(TAVORI_BINARY_DIR) + "/screenshots/network";
        // wxPATH_MKDIR_FULL creates missing parent directories and accepts a directory that is
        // already there.
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxImage shot = tavori::test::CaptureWindow(m_frame);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(shot.SaveFile(dir + "/" + name + ".png", wxBITMAP_TYPE_PNG));
    }

    // The closures capture `this` and read m_reachable and m_messages.answer at the time of the
    // call. A test can therefore change either one after the panel has been created, but the
    // services must not outlive the fixture.
    PanelServices Services() {
        PanelServices s;
        s.ping = [this](const wxString& host) {
            // Recorded before the answer is given, so hosts that count as unreachable are listed
            // too.
            m_pinged.push_back(host);
            return m_reachable;
        };
        // Only the text is kept; the three unnamed arguments are ignored.
        s.messageBox = [this](const wxString& text, const wxString&, long, wxWindow*) {
            m_messages.texts.push_back(text);
            return m_messages.answer;
        };
        return s;
    }

    wxFrame* m_frame = nullptr;
    std::vector<wxString> m_pinged;
    bool m_reachable = false;
    Messages m_messages;
    // Must stay the last member: its closures use the members above, so those have to be
    // constructed before it and destroyed after it.
    ScopedPanelServices m_services{Services()};
};

TEST_F(NetworkPanels, SinglePortShowsTheStoredDnsServersInFixedMode) {
    auto* panel = new CWizardNetworkPanel(m_frame);
    SinglePortNetwork v;
    v.dhcp = false;
    // Mode 0 means given servers. The radio box lists the choices the other way round, so mode 0
    // is expected as selection 1 below.
    v.dnsMode = 0;
    Set(v.address, "10.99.0.20");
    Set(v.mask, "255.255.255.0");
    Set(v.gateway, "10.99.0.1");
    Set(v.dns1, "10.99.0.2");
    Set(v.dns2, "10.99.0.3");
    panel->SetValues(v);
    // Compared as text, "10.0.0" would sort before "4.1.0" and the panel would take the firmware
    // for an old one.
    panel->SetVersionText("10.0.0");  // newer than 4.1.0 as a number
    ShowAlone(panel);
    EXPECT_EQ(Text(panel, "IDC_KZP_DNS_1"), "10.99.0.2");
    EXPECT_EQ(Text(panel, "IDC_KZP_DNS_2"), "10.99.0.3");
    EXPECT_TRUE(Find<wxRadioBox>(panel, "IDC_CONTROLS_RADIOBOX")->IsShown());
    EXPECT_EQ(Find<wxRadioBox>(panel, "IDC_CONTROLS_RADIOBOX")->GetSelection(), 1);
    EXPECT_TRUE(Find<wxTextCtrl>(panel, "IDC_KZP_IPADDRESS")->IsEnabled());
    EXPECT_FALSE(panel->IsModified());
    Screenshot("single_port");

    // An unreachable primary server asks; No keeps the user there and forgets the server.
    EXPECT_FALSE(panel->Validate(false));
    // ASSERT and not EXPECT, because the next check indexes the list and must not run on an empty
    // one.
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0],
              "Cannot connect to the specified primary DNS server, do you want to use it any way?");
    EXPECT_EQ(m_pinged, std::vector<wxString>{"10.99.0.2"});
    EXPECT_EQ(FormatDottedAddress(panel->GetValues().dns1), "0.0.0.0");
    m_messages.answer = wxYES;
    EXPECT_TRUE(panel->Validate(false));
}

TEST_F(NetworkPanels, SinglePortHidesDnsOnOldFirmwareAndNeverPingsZero) {
    auto* panel = new CWizardNetworkPanel(m_frame);
    // Below 4.1.0, so the DNS choice is hidden.
    panel->SetVersionText("3.8.2");
    ShowAlone(panel);
    EXPECT_FALSE(Find<wxRadioBox>(panel, "IDC_CONTROLS_RADIOBOX")->IsShown());
    EXPECT_FALSE(Find<wxTextCtrl>(panel, "IDC_KZP_IPADDRESS")->IsEnabled());  // DHCP
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_TRUE(m_pinged.empty());
    EXPECT_TRUE(m_messages.texts.empty());
    // ChangeValue sends no text event, so the panel is not told of the edit. Validate can refuse
    // "1.2.3" only by reading the box itself.
    Find<wxTextCtrl>(panel, "IDC_KZP_DNS_1")->ChangeValue("1.2.3");
    EXPECT_FALSE(panel->Validate(false));
    EXPECT_TRUE(m_messages.texts.empty());  // a bad text gives no message
}

// SetSettings hands over a pointer to the record, and StoreSettings fills the record in. The
// values come from SetValues, although the DNS controls are hidden.
TEST_F(NetworkPanels, SinglePortStoresIntoTheWizardRecord) {
    auto* panel = new CWizardNetworkPanel(m_frame);
    SinglePortNetwork v;
    v.dhcp = true;
    Set(v.dns1, "10.99.0.2");
    panel->SetValues(v);
    WizardSettings record;
    panel->SetSettings(&record);
    ShowAlone(panel);  // the wizard sets no version: the DNS controls stay hidden
    EXPECT_FALSE(Find<wxTextCtrl>(panel, "IDC_KZP_DNS_1")->IsShown());
    // A reachable server raises no question, so the default answer wxNO plays no part here.
    m_reachable = true;
    ASSERT_TRUE(panel->StoreSettings());
    EXPECT_EQ(m_pinged, std::vector<wxString>{"10.99.0.2"});  // hidden servers are still checked
    EXPECT_EQ(record.dhcp, 1);
    EXPECT_EQ(FormatDottedAddress(record.primaryDns), "10.99.0.2");
    EXPECT_EQ(FormatDottedAddress(record.secondaryDns), "0.0.0.0");
}

TEST_F(NetworkPanels, WizardPageHoldsTheSinglePortPanel) {
    auto* wizard = new wxWizard(m_frame, wxID_ANY, "setup");
    auto* page = new CWizardNetwork(wizard);
    ASSERT_NE(page->GetPanel(), nullptr);
    EXPECT_EQ(page->GetPanel()->GetParent(), page);
    EXPECT_EQ(page->GetPanel()->GetTabTitle(), "Network Settings");
    // The wizard is never run, so nothing closes it; it is destroyed here, and the page and its
    // panel go with it.
    wizard->Destroy();
}

// The tab is set up through InitControls() instead of the init event, which is why this test adds
// it to the sizer itself and does not use ShowAlone.
TEST_F(NetworkPanels, PortTabRefusesEmptyAddressesAndFollowsEnable) {
    auto* tab = new CPageIPSettings(0, m_frame);
    PortTabValues v;
    v.dhcp = false;
    Set(v.address, "192.168.1.20");
    Set(v.mask, "255.255.255.0");
    Set(v.gateway, "192.168.1.1");
    tab->SetValues(v);
    tab->InitControls();
    m_frame->GetSizer()->Add(tab, 1, wxEXPAND);
    m_frame->Show();
    Pump(100);
    EXPECT_FALSE(tab->IsModified());
    // SetValue sends a text event as typing does, unlike ChangeValue, and so the tab can notice
    // the edit.
    tab->GatewayBox()->SetValue("0.0.0.0");
    EXPECT_TRUE(tab->IsModified());
    // Returns the box at fault so that the caller can act on it. The same call shows the message
    // and puts the stored address back.
    EXPECT_EQ(tab->ValidateAddresses(), tab->GatewayBox());
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], "The default gateway cannot be empty, please try again.");
    EXPECT_EQ(tab->GatewayBox()->GetValue(), "192.168.1.1");  // the edit is undone

    tab->Enable(false);
    EXPECT_FALSE(Find<wxRadioButton>(tab, "IDC_KZP_BY_DHCP")->IsEnabled());
    EXPECT_FALSE(tab->AddressBox()->IsEnabled());
    // IsThisEnabled is the window's own flag. Enable(false) is expected to disable the controls
    // inside and leave the tab itself enabled.
    EXPECT_TRUE(tab->IsThisEnabled());
    tab->Enable(true);
    EXPECT_TRUE(tab->AddressBox()->IsEnabled());

    // GetAddresses writes into these four-byte arrays, so a text with more than four parts must
    // not run past their end.
    uint8_t a[4] = {}, m[4] = {}, g[4] = {};
    tab->AddressBox()->ChangeValue("10.1.2.3.4.5");
    tab->GetAddresses(a, m, g);
    EXPECT_EQ(FormatDottedAddress(a), "10.1.2.3");
    EXPECT_EQ(FormatDottedAddress(tab->GetValues().address), "192.168.1.20");
}

// Builds a four-port device. Ports at index 0 and 2 are fixed, 1 and 3 use DHCP, and the port at
// index i gets address 10.99.i.5 with gateway 10.99.i.1. `value` goes into each port's portValue,
// which decides whether the mode list offers the four-port item.
MultiPortNetwork FourOldPorts(int portMode, int layout, int gateway, int32_t value = 1) {
    MultiPortNetwork v;
    v.portCount = 4;
    v.trunking = {portMode, layout, gateway};
    for (int i = 0; i < 4; ++i) {
        v.ports[i].dhcp = i % 2 == 1;
        v.ports[i].portValue = value;
        ParseDottedAddress(("10.99." + std::to_string(i) + ".5").c_str(), v.ports[i].address);
        Set(v.ports[i].mask, "255.255.255.0");
        ParseDottedAddress(("10.99." + std::to_string(i) + ".1").c_str(), v.ports[i].gateway);
    }
    Set(v.dns1, "10.99.0.1");
    return v;
}

// Labels in tab order, so comparing the whole vector checks the count, the order and the texts at
// once.
std::vector<wxString> TabLabels(wxNotebook* book) {
    std::vector<wxString> out;
    for (size_t i = 0; i < book->GetPageCount(); ++i) out.push_back(book->GetPageText(i));
    return out;
}

// Every tab can be selected and shows its page, whatever was selected before.
void ExpectEveryTabSelectable(wxNotebook* book) {
    // The second round adds the step from the last tab back to the first, which a single pass
    // would not make.
    for (size_t round = 0; round < 2; ++round) {
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            book->SetSelection(i);
            Pump(30);
            EXPECT_EQ(book->GetSelection(), int(i)) << "tab " << i;
            EXPECT_TRUE(book->GetPage(i)->IsShown()) << "tab " << i;
        }
    }
}

TEST_F(NetworkPanels, MultiPortModesRebuildTheTabsAndEveryTabStaysSelectable) {
    auto* panel = new CWizardNetworkExPanel(m_frame);
    // Port mode 0 with layout -1 is a device without a trunk: one tab for each port.
    panel->SetValues(FourOldPorts(0, -1, 1));
    ShowAlone(panel);
    wxNotebook* book = panel->GetNotebook();
    auto* mode = Find<wxComboBox>(panel, "IDC_NIC_MODE");
    EXPECT_EQ(TabLabels(book),
              (std::vector<wxString>{"Ethernet 1", "Ethernet 2", "Ethernet 3", "Ethernet 4"}));
    // Five items, so the indexes 0 to 4 picked below are all valid.
    EXPECT_EQ(mode->GetCount(), 5u);
    EXPECT_FALSE(Find<wxComboBox>(panel, "IDC_NIC_TRUNKING_MODE")->IsShown());
    ExpectEveryTabSelectable(book);
    Screenshot("multi_port_standalone");

    // The picks go up and down the list, so the tabs are rebuilt from different starting layouts.
    // Item 3 is last because the checks after the loop describe its layout; a change to the order
    // must keep it there.
    for (int item : {3, 2, 1, 4, 0, 3}) {
        mode->SetSelection(item);
        // SetSelection only changes the display and sends no event, so the pick a user would make
        // is sent separately.
        wxCommandEvent pick(wxEVT_COMBOBOX, mode->GetId());
        pick.SetEventObject(mode);
        mode->GetEventHandler()->ProcessEvent(pick);
        ExpectEveryTabSelectable(book);
    }
    // Last pick: "Trunking: Ethernet 1+2".
    EXPECT_EQ(TabLabels(book), (std::vector<wxString>{"Ethernet 1+2", "Ethernet 3", "Ethernet 4"}));
    EXPECT_TRUE(Find<wxComboBox>(panel, "IDC_NIC_TRUNKING_MODE")->IsShown());
    // The device started with gateway 1, its own port. With ports 1 and 2 joined, the gateway is
    // now the group, which has the value 10.
    EXPECT_EQ(panel->GetValues().trunking.gateway, 10);
    EXPECT_TRUE(panel->IsModified());
    Screenshot("multi_port_trunk12");
}

// With no matching item the mode box stays without a selection, yet the reported mode 14 and
// layout 3 must come back unchanged. Otherwise just opening the panel would alter the device's
// setup. The trunking box holds modes from 10 upwards, so mode 14 is item 14 - 10 = 4.
TEST_F(NetworkPanels, MultiPortKeepsAReportedLayoutThatIsNotOffered) {
    auto* panel = new CWizardNetworkExPanel(m_frame);
    panel->SetValues(FourOldPorts(14, 3, 10, 0));  // tag-220 values 0: no four-port item
    ShowAlone(panel);
    EXPECT_EQ(Find<wxComboBox>(panel, "IDC_NIC_MODE")->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(panel->GetValues().trunking.trunkLayout, 3);
    EXPECT_EQ(panel->GetValues().trunking.portMode, 14);
    EXPECT_EQ(TabLabels(panel->GetNotebook()), std::vector<wxString>{"Ethernet 1+2+3+4"});
    EXPECT_EQ(Find<wxComboBox>(panel, "IDC_NIC_TRUNKING_MODE")->GetSelection(), 4);
}

std::vector<NETWORK_INTERFACE> Records(std::vector<std::vector<int>> members, int trunk, int mode) {
    std::vector<NETWORK_INTERFACE> out;
    for (size_t k = 0; k < members.size(); ++k) {
        NETWORK_INTERFACE r;
        const bool bond = members[k].size() > 1;
        if (bond)
            std::snprintf(r.name, sizeof(r.name), "bond%d", int(k % 10));
        else
            std::snprintf(r.name, sizeof(r.name), "eth%d", members[k][0]);
        r.memberCount = uint8_t(members[k].size());
        for (size_t i = 0; i < members[k].size(); ++i) r.members[i] = uint8_t(members[k][i]);
        // Only bonds carry a group and a mode; a single port has 0 in both, whatever the caller
        // passed.
        r.trunkGroup = bond ? uint8_t(trunk) : 0;
        r.bondMode = bond ? uint8_t(mode) : 0;
        ParseDottedAddress(("10.99.0." + std::to_string(20 + k)).c_str(), r.ip);
        Set(r.mask, "255.255.255.0");
        Set(r.gateway, "10.99.0.1");
        out.push_back(r);
    }
    return out;
}

// The combo box keeps each gateway value in the item's client data pointer. It is a number and not
// an address, so it is converted back and never dereferenced.
std::vector<int> GatewayValues(wxComboBox* box) {
    std::vector<int> out;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        out.push_back(int(reinterpret_cast<intptr_t>(box->GetClientData(i))));
    return out;
}

TEST_F(NetworkPanels, InterfaceRecordsGiveOneTabPerPortOrGroup) {
    auto* panel = new CWizardNetworkAd(m_frame);
    panel->SetPortCount(4);
    panel->SetGatewayValue(2);
    panel->SetReceivedRecords(Records({{0}, {1}, {2}, {3}}, 0, 0));
    // Asks for automatic DNS although no record uses DHCP. The panel is expected to fall back to
    // mode 0, as checked below.
    panel->SetDnsMode(1);
    ShowAlone(panel);
    wxNotebook* book = panel->GetNotebook();
    EXPECT_EQ(TabLabels(book),
              (std::vector<wxString>{"Ethernet 1", "Ethernet 2", "Ethernet 3", "Ethernet 4"}));
    auto* gateway = Find<wxComboBox>(panel, "IDC_DEFAULT_GATEWAY");
    EXPECT_EQ(GatewayValues(gateway), (std::vector<int>{0, 1, 2, 3}));
    // The list holds 0, 1, 2, 3, so the value 2 set above is also item 2.
    EXPECT_EQ(gateway->GetSelection(), 2);
    // Every tab is fixed: automatic DNS is not offered, the boxes are enabled.
    EXPECT_FALSE(Find<wxRadioButton>(panel, "IDC_KZP_DISKINIT_SINGLE1")->IsEnabled());
    EXPECT_TRUE(Find<wxRadioButton>(panel, "IDC_KZP_DISKINIT_RAID01")->GetValue());
    EXPECT_EQ(panel->GetDnsMode(), 0);
    ExpectEveryTabSelectable(book);
    Screenshot("interface_records");

    // The device keeps no DNS server (an isolated network): 0.0.0.0 goes on, never pinged.
    panel->SetModified(true);
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_TRUE(m_pinged.empty());
}

TEST_F(NetworkPanels, InterfaceRecordShowsTheDevicesDnsAndKeepsItsPrimary) {
    auto* panel = new CWizardNetworkAd(m_frame);
    panel->SetPortCount(2);
    panel->SetReceivedRecords(Records({{0}, {1}}, 0, 0));
    panel->SetDnsMode(0);
    uint8_t dns1[4], dns2[4];
    Set(dns1, "10.99.0.53");
    Set(dns2, "0.0.0.0");
    panel->SetDnsServers(dns1, dns2);
    ShowAlone(panel);
    EXPECT_EQ(Text(panel, "IDC_KZP_DNS_1"), "10.99.0.53");
    // An edited tab checks its own boxes; the untouched one goes back as reported.
    panel->GetTab(1)->GatewayBox()->SetValue("10.99.0.254");
    Pump(100);
    EXPECT_TRUE(panel->IsModified());
    // The ping still fails because m_reachable is false; Yes lets the validation pass all the
    // same.
    m_messages.answer = wxYES;
    EXPECT_TRUE(panel->Validate(false));
    EXPECT_EQ(m_pinged, std::vector<wxString>{"10.99.0.53"});
    // Blanking the device's primary server would remove it: refused with a message.
    Find<wxTextCtrl>(panel, "IDC_KZP_DNS_1")->SetValue("0.0.0.0");
    // Drops the question about the unreachable server, so that the count below covers only the
    // next Validate.
    m_messages.texts.clear();
    EXPECT_FALSE(panel->Validate(false));
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], "The primary DNS server cannot be empty, please try again.");
}

TEST_F(NetworkPanels, InterfaceRecordBondOfFourAndTheBondingDialog) {
    auto* panel = new CWizardNetworkAd(m_frame);
    panel->SetPortCount(4);
    panel->SetGatewayValue(10);
    auto records = Records({{0, 1, 2, 3}}, 1, 14);
    // Records() does not set DHCP. With it, automatic DNS can be offered, and mode 1 is kept,
    // unlike with the fixed records of the earlier test.
    records[0].dhcp = 1;
    panel->SetReceivedRecords(records);
    panel->SetDnsMode(1);
    ShowAlone(panel);
    EXPECT_EQ(TabLabels(panel->GetNotebook()), std::vector<wxString>{"Ethernet 1+2+3+4"});
    EXPECT_EQ(GatewayValues(Find<wxComboBox>(panel, "IDC_DEFAULT_GATEWAY")), std::vector<int>{10});
    EXPECT_TRUE(Find<wxRadioButton>(panel, "IDC_KZP_DISKINIT_SINGLE1")->GetValue());
    // One entry for each pair of ports: the first for ports 1 and 2, the second for 3 and 4. The
    // value is the group, with 0 for none, so {1, 1} is one bond of four.
    EXPECT_EQ(panel->GetPairList(), (std::vector<int32_t>{1, 1}));

    // Cancel after a click: the lists and the tabs stay.
    wxWindow* button = panel->FindWindow(XRCID("IDC_BUTTON_SETTINGS_NETWORK_LAN"));
    {
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            auto* dlg = static_cast<CNetworkInterfaceBondingSetupDlg*>(d);
            Pump(200);
            // Row 2 is the third port and column 0 means no group. The fourth port belongs to the
            // same pair and must follow, which the next line checks.
            ClickOn(dlg->Cell(2, 0), 150);
            EXPECT_TRUE(dlg->Cell(3, 0)->GetValue());
            d->EndModal(wxID_CANCEL);
        })});
        // ProcessEvent returns only after the dialog has ended, so the panel can be checked right
        // after this block.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        button->GetEventHandler()->ProcessEvent(click);
    }
    // The dialog edits the lists it is given in place, even when cancelled, so the panel must see
    // to it that its own list keeps the old values.
    EXPECT_EQ(panel->GetPairList(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(panel->GetNotebook()->GetPageCount(), 1u);
    EXPECT_FALSE(panel->IsModified());

    // OK after the same click and "Balance-alb" for group 1: two tabs, the bond keeps mode 16.
    {
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            auto* dlg = static_cast<CNetworkInterfaceBondingSetupDlg*>(d);
            Pump(200);
            ClickOn(dlg->Cell(2, 0), 150);
            // Entry 0 is the choice for group 1. Its items stand for modes 10 to 16, so item 6 is
            // mode 16.
            dlg->GetGroupChoices()[0]->SetSelection(6);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            d->GetEventHandler()->ProcessEvent(ok);
        })});
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        button->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(panel->GetPairList(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(TabLabels(panel->GetNotebook()),
              (std::vector<wxString>{"Ethernet 1+2", "Ethernet 3", "Ethernet 4"}));
    EXPECT_TRUE(panel->IsModified());
    int bonds = 0;
    // Sets `bonds` to the number of bonds among the returned records. Ports are numbered from 0 in
    // the names, so "Ethernet 4" is sent as "eth3".
    const auto send = panel->RecordsToSend(bonds);
    ASSERT_EQ(send.size(), 3u);
    EXPECT_EQ(bonds, 1);
    EXPECT_STREQ(send[0].name, "bond0");
    EXPECT_EQ(send[0].bondMode, 16);
    EXPECT_STREQ(send[2].name, "eth3");
}

// Four ports make two pairs and so up to two groups. The grid has 4 + 2 rows and 2 + 2 columns, 24
// cells in all. The radio buttons are 4 ports times 3 choices (none, group 1, group 2), which
// makes 12.
TEST_F(NetworkPanels, BondingGridForFourPorts) {
    std::vector<int32_t> pairs = {0, 0}, modes = {11, 11};
    // The dialog works on these two vectors through pointers, so they must live longer than it
    // does.
    CNetworkInterfaceBondingSetupDlg dlg(4, &pairs, &modes, nullptr, 5067);
    EXPECT_EQ(dlg.GetGrid()->GetRows(), 6);
    EXPECT_EQ(dlg.GetGrid()->GetCols(), 4);
    EXPECT_EQ(dlg.GetGrid()->GetItemCount(), 24u);
    EXPECT_EQ(dlg.GetRowRadios().size(), 12u);
    EXPECT_EQ(dlg.GetGroupChoices().size(), 2u);

    int shown = 0;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        auto* g = static_cast<CNetworkInterfaceBondingSetupDlg*>(d);
        Pump(200);
        // Column 0 is "no group". The pairs {0, 0} put all four ports there, so the count must be
        // 4.
        for (int row = 0; row < 4; ++row) shown += g->Cell(row, 0)->GetValue() ? 1 : 0;
        const wxImage shot = tavori::test::CaptureWindow(d);
        const wxString dir = wxString(TAVORI_BINARY_DIR) + "/screenshots/network";
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        shot.SaveFile(dir + "/bonding_dialog.png", wxBITMAP_TYPE_PNG);
        // A click in the third port's group-1 cell moves ports 3 and 4 together.
        ClickOn(g->Cell(2, 1), 150);
        EXPECT_TRUE(g->Cell(3, 1)->GetValue());
        // The buttons of one row exclude each other, so choosing group 1 must clear "no group" for
        // both ports.
        EXPECT_FALSE(g->Cell(2, 0)->GetValue());
        EXPECT_FALSE(g->Cell(3, 0)->GetValue());
        ClickOn(g->GetGroupChoices()[0], 150);  // the pointer over the dialog gives it the keys
        Pump(100);
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        Pump(100);
        sim.Char(WXK_ESCAPE);  // the first may only close the combo's list
        // Without this way out a dialog that ignores Escape would hang the test run; wxID_ABORT
        // makes the check on ShowModal fail instead.
        if (!PumpUntil([&] { return !d->IsModal(); }, 3000)) d->EndModal(wxID_ABORT);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(pairs, (std::vector<int32_t>{0, 1}));  // clicks edit in place; the caller restores
    EXPECT_EQ(modes, (std::vector<int32_t>{11, 11}));
}

TEST_F(NetworkPanels, BondingDialogShowsEveryDescribedPairWhateverTheModeCount) {
    // Three groups' modes for two groups, and a pair the device does not describe.
    std::vector<int32_t> pairs = {2}, modes = {200, 15, 14};
    // `pairs` has one entry for four ports. Ports 1 and 2 show group 2, while the rows of ports 3
    // and 4 are disabled because nothing describes them.
    CNetworkInterfaceBondingSetupDlg dlg(4, &pairs, &modes, nullptr, 5067);
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        auto* g = static_cast<CNetworkInterfaceBondingSetupDlg*>(d);
        Pump(100);
        EXPECT_TRUE(g->Cell(0, 2)->GetValue());
        EXPECT_TRUE(g->Cell(1, 2)->GetValue());
        EXPECT_FALSE(g->Cell(2, 0)->IsEnabled());
        EXPECT_FALSE(g->Cell(3, 2)->IsEnabled());
        EXPECT_EQ(g->GetGroupChoices()[0]->GetSelection(), 0);  // 200 is no mode
        EXPECT_EQ(g->GetGroupChoices()[1]->GetSelection(), 5);
        // wxNOT_FOUND is -1, so adding it to the first mode, 10, would give 9.
        g->GetGroupChoices()[0]->SetSelection(wxNOT_FOUND);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        d->GetEventHandler()->ProcessEvent(ok);
    })});
    // The modes come back with one entry for each of the two groups: 15 passes through unchanged,
    // the unselected group gets 10, and the third entry is dropped.
    EXPECT_EQ(dlg.ShowModal(), CNetworkInterfaceBondingSetupDlg::RESULT_OK);
    EXPECT_EQ(modes, (std::vector<int32_t>{10, 15}));  // never 9
}

// Device data beyond what the panels hold: a port count of 100 and a record with member count
// 255 give at most eight tabs, rows and records, and nothing outside them is touched.
TEST_F(NetworkPanels, MalformedPortCountsAreClampedToEight) {
    auto* multi = new CWizardNetworkExPanel(m_frame);
    MultiPortNetwork v;
    v.portCount = 100;
    v.trunking = {200, 77, -5};
    multi->SetValues(v);
    ShowAlone(multi);
    // Mode 200 with layout 77: a trunk of ports 1+2 and the six others.
    EXPECT_EQ(multi->GetNotebook()->GetPageCount(), 7u);
    // The panel must report its clamped count, since callers may use it to index the ports.
    EXPECT_EQ(multi->GetValues().portCount, 8);
    EXPECT_EQ(multi->GetValues().trunking.gateway, 10);

    auto* ad = new CWizardNetworkAd(m_frame);
    ad->SetPortCount(100);
    NETWORK_INTERFACE r;
    std::snprintf(r.name, sizeof(r.name), "bond0");
    r.memberCount = 255;
    // Stored in a byte, i * 37 gives 0, 37, 74, 111, 148, 185, 222 and, as 259 wraps round, 3.
    // Only 0 and 3 are valid ports.
    for (int i = 0; i < 8; ++i) r.members[i] = uint8_t(i * 37);
    r.trunkGroup = 3;
    r.bondMode = 200;
    ad->SetReceivedRecords({r});
    ShowAlone(ad);
    EXPECT_EQ(ad->GetPortCount(), 8);
    EXPECT_LE(ad->GetNotebook()->GetPageCount(), 8u);
    // Whatever the device reported, a mode sent back must be 0 for a single port or from 10 to 16
    // for a bond; 200 must not go through.
    int bonds = 0;
    for (const NETWORK_INTERFACE& rec : ad->RecordsToSend(bonds))
        EXPECT_TRUE(rec.bondMode == 0 || (rec.bondMode >= 10 && rec.bondMode <= 16));

    std::vector<int32_t> pairs = ad->GetPairList(), modes = ad->GetGroupModes();
    CNetworkInterfaceBondingSetupDlg dlg(100, &pairs, &modes, nullptr, 5067);
    EXPECT_EQ(dlg.GetPortCount(), 8);
    // Eight ports make four pairs: 8 + 2 rows and 4 + 2 columns.
    EXPECT_EQ(dlg.GetGrid()->GetRows(), 10);
    EXPECT_EQ(dlg.GetGrid()->GetCols(), 6);
}

// Leaving a box with a refused text puts the stored value back; the single-port panel takes
// the focus back, the port tab lets it go where the user clicked.
TEST_F(NetworkPanels, LeavingABoxWithARefusedTextRestoresIt) {
    auto* panel = new CWizardNetworkPanel(m_frame);
    SinglePortNetwork v;
    v.dhcp = false;
    Set(v.address, "10.99.0.20");
    Set(v.mask, "255.255.255.0");
    Set(v.gateway, "10.99.0.1");
    v.dnsMode = 0;  // given servers: the DNS boxes take the focus
    panel->SetValues(v);
    panel->SetVersionText("4.1.0");
    ShowAlone(panel);
    auto* address = Find<wxTextCtrl>(panel, "IDC_KZP_IPADDRESS");
    auto* dns1 = Find<wxTextCtrl>(panel, "IDC_KZP_DNS_1");
    ClickOn(address, 150);
    // Without the focus here, the next click would not make the box lose it, and the restore would
    // never be tried.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == address; }, 2000));
    address->SetValue("0.0.0.0");
    ClickOn(Find<wxTextCtrl>(panel, "IDC_KZP_GATEWAY"), 150);
    EXPECT_EQ(address->GetValue(), "10.99.0.20");
    // The focus may come back only after further events have been handled, so the test waits for
    // it.
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == address; }, 2000));
    // A DNS box keeps "0.0.0.0" (no server), but not a partial address.
    ClickOn(dns1, 150);
    dns1->SetValue("0.0.0.0");
    ClickOn(Find<wxTextCtrl>(panel, "IDC_KZP_DNS_2"), 150);
    EXPECT_EQ(dns1->GetValue(), "0.0.0.0");
    ClickOn(dns1, 150);
    dns1->SetValue("192.168.1");
    ClickOn(Find<wxTextCtrl>(panel, "IDC_KZP_DNS_2"), 150);
    EXPECT_EQ(dns1->GetValue(), "0.0.0.0");
    // Lets focus changes still under way finish before their windows are deleted.
    Pump(200);
    // Deletes the panel as well as its sizer entry. `panel`, `address` and `dns1` must not be used
    // after this line.
    m_frame->GetSizer()->Clear(true);

    auto* tab = new CPageIPSettings(0, m_frame);
    PortTabValues t;
    t.dhcp = false;
    Set(t.address, "192.168.1.20");
    Set(t.mask, "255.255.255.0");
    Set(t.gateway, "192.168.1.1");
    tab->SetValues(t);
    tab->InitControls();
    m_frame->GetSizer()->Add(tab, 1, wxEXPAND);
    m_frame->Layout();
    Pump(100);
    ClickOn(tab->GatewayBox(), 150);
    tab->GatewayBox()->SetValue("10.0.0");
    ClickOn(tab->AddressBox(), 150);
    EXPECT_EQ(tab->GatewayBox()->GetValue(), "192.168.1.1");
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tab->AddressBox(); }, 2000));
}

TEST_F(NetworkPanels, ResourcesHoldEveryControl) {
    // Set up before the first panel, so that it covers the resource loading of all four.
    tavori::test::XrcErrorScope errors;
    auto* single = new CWizardNetworkPanel(m_frame);
    // The panels are neither shown nor sent the init event here, so the controls must exist once
    // the constructor is done.
    EXPECT_TRUE(
        tavori::test::HasControls(single, {{"IDC_KZP_BY_DHCP", CLASSINFO(wxRadioButton)},
                                           {"IDC_KZP_BY_FIXED_IP", CLASSINFO(wxRadioButton)},
                                           {"IDC_KZP_IPADDRESS", CLASSINFO(wxTextCtrl)},
                                           {"IDC_KZP_SUBNETMASK", CLASSINFO(wxTextCtrl)},
                                           {"IDC_KZP_GATEWAY", CLASSINFO(wxTextCtrl)},
                                           {"IDC_KZP_DNS_1", CLASSINFO(wxTextCtrl)},
                                           {"IDC_KZP_DNS_2", CLASSINFO(wxTextCtrl)},
                                           {"IDC_CONTROLS_RADIOBOX", CLASSINFO(wxRadioBox)},
                                           {"IDC_STATIC_DNS_1", nullptr},
                                           {"IDC_STATIC_DNS_2", nullptr}}));
    auto* multi = new CWizardNetworkExPanel(m_frame);
    EXPECT_TRUE(tavori::test::HasControls(multi, {{"IDC_TAB", CLASSINFO(wxNotebook)},
                                                  {"IDC_NIC_MODE", CLASSINFO(wxComboBox)},
                                                  {"IDC_NIC_TRUNKING_MODE", CLASSINFO(wxComboBox)},
                                                  {"IDC_TRUNKING_MODE_TITLE", nullptr},
                                                  {"IDC_KZP_DNS_1", CLASSINFO(wxTextCtrl)},
                                                  {"IDC_KZP_DNS_2", CLASSINFO(wxTextCtrl)}}));
    auto* ad = new CWizardNetworkAd(m_frame);
    EXPECT_TRUE(
        tavori::test::HasControls(ad, {{"IDC_TAB_AD", CLASSINFO(wxNotebook)},
                                       {"IDC_BUTTON_SETTINGS_NETWORK_LAN", CLASSINFO(wxButton)},
                                       {"IDC_DEFAULT_GATEWAY", CLASSINFO(wxComboBox)},
                                       {"IDC_KZP_DISKINIT_SINGLE1", CLASSINFO(wxRadioButton)},
                                       {"IDC_KZP_DISKINIT_RAID01", CLASSINFO(wxRadioButton)},
                                       {"IDC_KZP_DNS_1", CLASSINFO(wxTextCtrl)},
                                       {"IDC_KZP_DNS_2", CLASSINFO(wxTextCtrl)}}));
    auto* tab = new CPageIPSettings(0, m_frame);
    EXPECT_TRUE(tavori::test::HasControls(tab, {{"IDC_STATIC_IP", nullptr},
                                                {"IDC_STATIC_MASK", nullptr},
                                                {"IDC_STATIC_GATEWAY", nullptr}}));
    // GTK combo boxes keep the toolkit's height.
    EXPECT_GE(Find<wxComboBox>(multi, "IDC_NIC_MODE")->GetSize().y, 30);
    // Checked last, after all the panels have been loaded.
    EXPECT_TRUE(errors.Clean());
}

}  // namespace
}  // namespace tavori::test
