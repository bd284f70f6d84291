// The network panels' Apply against a simulated device, one test per device layout: the
// command-23 request as the simulator decoded it equals the expected tag list byte for byte
// (extended tags 452, 400, 401, 453 and 402 + i included), the simulator's "network" record
// names the form, and a successful Apply leaves neither the panel nor its tabs modified.
// The DNS checks ping real hosts of the test network.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "CommandTestRig.h"
#include "ControlLookup.h"
#include "DottedAddress.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "HelpersPing.h"
#include "PageIPSettings.h"
#include "PanelServices.h"
#include "WizardNetworkAd.h"
#include "WizardNetworkExPanel.h"
#include "WizardNetworkPanel.h"

using tavori::test::Pump;

namespace tavori::test {
namespace {

constexpr int kSetNetwork = 23;
const char* const kUnreachable = "10.99.0.250";  // inside the test network, nobody there

// Uses the same parser that fills the panels' values, so both sides hold the address bytes in the
// same order.
std::vector<uint8_t> A(const std::string& dotted) {
    uint8_t b[4] = {};
    ParseDottedAddress(dotted.c_str(), b);
    return {b[0], b[1], b[2], b[3]};
}
// Least significant byte first: 14 becomes 0E 00 00 00 and -1 becomes FF FF FF FF. The conversion
// to unsigned keeps the shifts free of sign extension.
std::vector<uint8_t> I(int32_t v) {
    const uint32_t u = uint32_t(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}
std::vector<uint8_t> B(uint8_t v) { return {v}; }
// The terminating zero is part of the value, so "admin" is expected as 6 bytes and not 5.
std::vector<uint8_t> T(const std::string& s) {
    std::vector<uint8_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}
std::vector<uint8_t> R(const NETWORK_INTERFACE& r) {
    uint8_t bytes[NETWORK_INTERFACE_SIZE];
    EncodeNetworkInterface(r, bytes);
    return {bytes, bytes + NETWORK_INTERFACE_SIZE};
}

// A maskedLen of 0, the default, means that the bytes are compared. Any other value means that the
// simulator masked the value, so only the mask and the length can be checked.
struct Want {
    uint32_t tag;
    bool ext;
    std::vector<uint8_t> bytes;  // empty with masked: a password of `maskedLen`
    int maskedLen = 0;
};

// The tag numbers are compared first, as one line of text, so a missing, extra or misplaced tag
// shows in context. This check also guarantees equal lengths, without which rec.tags[i] could run
// past the end.
void ExpectTags(const SimRecord& rec, const std::vector<Want>& want) {
    ASSERT_EQ(rec.cmd, kSetNetwork);
    std::string got, wanted;
    for (const SimTag& t : rec.tags) got += std::to_string(t.tag) + " ";
    for (const Want& w : want) wanted += std::to_string(w.tag) + " ";
    ASSERT_EQ(got, wanted) << "tag order";
    for (size_t i = 0; i < want.size(); ++i) {
        const SimTag& t = rec.tags[i];
        EXPECT_EQ(t.ext, want[i].ext) << "tag " << t.tag;
        if (want[i].maskedLen) {
            EXPECT_TRUE(t.masked) << "tag " << t.tag;
            EXPECT_EQ(t.len, want[i].maskedLen) << "tag " << t.tag;
        } else {
            EXPECT_EQ(t.bytes, want[i].bytes) << "tag " << t.tag;
        }
    }
}

const Want kAccount[] = {{11, false, T("admin")}, {10, false, {}, 6}};

// Puts the account between the two parts. The order matters because ExpectTags compares the
// sequence: in the records layout the tags from 400 on follow the account, while the other layouts
// have no tail.
std::vector<Want> WithAccount(std::vector<Want> head, const std::vector<Want>& tail = {}) {
    head.insert(head.end(), std::begin(kAccount), std::end(kAccount));
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class NetworkPanelsApply : public CommandRig {
protected:
    // A failed assertion or a skip ends only this function, not the test that called it. Tests
    // therefore ask IsSkipped() before they touch the frame, which is not created in that case.
    void Start(const nlohmann::json& device) {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        ASSERT_NO_FATAL_FAILURE(StartDevices({device}));
        if (IsSkipped()) return;
        SetPingWaitSeconds(1);
        m_deviceIp = TestNet::Info().deviceIps.at(0);
        m_frame = new wxFrame(nullptr, wxID_ANY, "network", wxDefaultPosition, wxSize(560, 560));
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_frame->Show();
        PanelServices s;
        s.core = [this] { return m_core.get(); };
        // Records the question and answers it from m_answer instead of opening a box, so no test
        // waits for a user. The default is No.
        s.messageBox = [this](const wxString& text, const wxString&, long, wxWindow*) {
            m_questions.push_back(text);
            return m_answer;
        };
        m_services = std::make_unique<ScopedPanelServices>(s);  // real ping, in the test network
    }
    // The services go first because their callbacks point into this fixture and its core. Destroy
    // deletes a frame only later, from the event loop, so Pump gives it time before the base class
    // shuts down. The frame is null if the test was skipped early.
    void TearDown() override {
        m_services.reset();
        if (m_frame) m_frame->Destroy();
        Pump(50);
        SetPingWaitSeconds(2);
        CommandRig::TearDown();
    }
    // Stands in for the dialog that normally holds the panel. Nothing else sends wxInitDialogEvent
    // to a panel placed directly in a frame, so it is sent here, after the modified state left by
    // SetValues has been cleared.
    template <class P>
    void ShowAlone(P* panel) {
        m_frame->GetSizer()->Add(panel, 1, wxEXPAND);
        m_frame->Layout();
        panel->SetDeviceKey(CoreMac(1));
        panel->ResetModified();
        wxInitDialogEvent init;
        panel->GetEventHandler()->ProcessEvent(init);
        Pump(100);
    }
    // Each call raises the number of requests expected so far, so it must be made exactly once per
    // successful Apply, and before LastForm, which waits for the same number of "network" records.
    SimRecord LastSetNetwork() { return LastRequest(kSetNetwork, ++m_sent); }
    std::string LastForm() {
        const auto records = m_sim->WaitForEvents("network", m_sent, 5000);
        return records.empty() ? std::string() : records.back().raw.value("form", "");
    }

    wxFrame* m_frame = nullptr;
    std::string m_deviceIp;
    std::vector<wxString> m_questions;
    int m_answer = wxNO;
    size_t m_sent = 0;
    std::unique_ptr<ScopedPanelServices> m_services;
};

wxTextCtrl* FindIn(wxWindow* root, const char* name) { return FindControl<wxTextCtrl>(root, name); }

TEST_F(NetworkPanelsApply, SinglePortSendsItsFormAndAsksAboutAnUnreachableServer) {
    Start({{"lan_ports", 1}});
    if (IsSkipped()) return;
    auto* panel = new CWizardNetworkPanel(m_frame);
    SinglePortNetwork v;
    v.dhcp = false;
    v.dnsMode = 0;
    ParseDottedAddress("10.99.0.20", v.address);
    ParseDottedAddress("255.255.255.0", v.mask);
    ParseDottedAddress("10.99.0.1", v.gateway);
    // The simulated device itself serves as the primary DNS server, since it is a host that
    // answers pings. The secondary address has no host behind it, so exactly one question is
    // expected.
    ParseDottedAddress(m_deviceIp.c_str(), v.dns1);  // answers the ping
    ParseDottedAddress(kUnreachable, v.dns2);
    panel->SetValues(v);
    panel->SetVersionText("4.2.1");
    ShowAlone(panel);

    // The secondary server does not answer: the question; No keeps the panel.
    EXPECT_FALSE(panel->Validate(false));
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(
        m_questions[0],
        "Cannot connect to the specified secondary DNS server, do you want to use it any way?");

    FindIn(panel, "IDC_KZP_DNS_2")->SetValue("0.0.0.0");  // no server: never pinged
    // Differs from the mask given to SetValues, so the request below shows that the typed value is
    // sent and not the original one.
    FindIn(panel, "IDC_KZP_SUBNETMASK")->SetValue("255.255.0.0");
    EXPECT_TRUE(panel->IsModified());
    ASSERT_TRUE(panel->Validate(false));
    EXPECT_EQ(m_questions.size(), 1u);
    ASSERT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsModified());
    // Tag 8 carries 2 for the fixed address; in the test with several ports, the port that uses
    // DHCP sends 1. The mask is the edited one, and the cleared secondary server is still sent, as
    // 0.0.0.0.
    ExpectTags(LastSetNetwork(), WithAccount({{8, false, B(2)},
                                              {5, false, A("10.99.0.20")},
                                              {7, false, A("255.255.0.0")},
                                              {6, false, A("10.99.0.1")},
                                              {452, true, I(0)},
                                              {43, false, A(m_deviceIp)},
                                              {44, false, A("0.0.0.0")}}));
    EXPECT_EQ(LastForm(), "single");
}

TEST_F(NetworkPanelsApply, SeveralPortsOlderLayoutSendsEveryPortAndClearsItsTabs) {
    Start({{"lan_ports", 4}});
    if (IsSkipped()) return;
    auto* panel = new CWizardNetworkExPanel(m_frame);
    MultiPortNetwork v;
    v.portCount = 4;
    v.trunking = {0, -1, 1};
    for (int i = 0; i < 4; ++i) {
        v.ports[i].dhcp = i == 1;
        v.ports[i].portValue = 1;
        ParseDottedAddress(("10.99." + std::to_string(i) + ".5").c_str(), v.ports[i].address);
        ParseDottedAddress("255.255.255.0", v.ports[i].mask);
        ParseDottedAddress(("10.99." + std::to_string(i) + ".1").c_str(), v.ports[i].gateway);
    }
    ParseDottedAddress(m_deviceIp.c_str(), v.dns1);
    panel->SetValues(v);
    ShowAlone(panel);

    // "Trunking: Ethernet 1+2" with IEEE 802.3ad; then an edit in the port-3 tab.
    auto* mode = FindControl<wxComboBox>(panel, "IDC_NIC_MODE");
    auto* bonding = FindControl<wxComboBox>(panel, "IDC_NIC_TRUNKING_MODE");
    bonding->SetSelection(4);
    mode->SetSelection(3);
    // Setting a selection from code sends no event, so the panel would not notice the new mode.
    // The event is made by hand, once both boxes hold their values, because it makes the panel
    // rebuild its tabs.
    wxCommandEvent pick(wxEVT_COMBOBOX, mode->GetId());
    pick.SetEventObject(mode);
    mode->GetEventHandler()->ProcessEvent(pick);
    // Four ports with the first two joined leave three pages.
    ASSERT_EQ(panel->GetNotebook()->GetPageCount(), 3u);
    // The index counts ports from 0 and not pages: 2 is the third port, whose address is expected
    // under tag 150 below.
    CPageIPSettings* third = panel->GetPortTab(2);
    third->AddressBox()->SetValue("10.99.2.77");
    EXPECT_TRUE(third->IsModified());
    ASSERT_TRUE(panel->Validate(false));
    EXPECT_TRUE(m_questions.empty());
    ASSERT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsAnyModified()) << "an OK after Apply must not send again";
    ExpectTags(LastSetNetwork(),
               WithAccount({{71, false, I(14)},
                            {74, false, I(0)},
                            {75, false, I(10)},
                            {8, false, B(2)},
                            {5, false, A("10.99.0.5")},
                            {7, false, A("255.255.255.0")},
                            {6, false, A("10.99.0.1")},
                            {26, false, B(1)},  // port 2 (a trunk member) keeps its DHCP
                            {180, false, B(2)},
                            {150, false, A("10.99.2.77")},
                            {170, false, A("255.255.255.0")},
                            {160, false, A("10.99.2.1")},
                            {181, false, B(2)},
                            {151, false, A("10.99.3.5")},
                            {171, false, A("255.255.255.0")},
                            {161, false, A("10.99.3.1")},
                            {43, false, A(m_deviceIp)},
                            {44, false, A("0.0.0.0")}}));
    EXPECT_EQ(LastForm(), "multi");
    // Asks the simulator for its state after the request, which shows that the new address was
    // taken over and not merely received.
    const nlohmann::json state = m_sim->Control({{"op", "state"}, {"mac", SimMac(1)}});
    EXPECT_EQ(state.dump().find("10.99.2.77") != std::string::npos, true) << state.dump();
}

// Fills in a whole record, with the mask, the gateway and most of the MAC fixed. macLast tells the
// records apart and also sets portByte, so 3 gives 0x13, and a record that got another's values
// would not compare equal.
NETWORK_INTERFACE Interface(const char* name, std::vector<uint8_t> members, uint8_t trunk,
                            uint8_t mode, const char* ip, uint8_t macLast, uint8_t dhcp = 0) {
    NETWORK_INTERFACE r;
    std::snprintf(r.name, sizeof(r.name), "%s", name);
    r.memberCount = uint8_t(members.size());
    std::copy(members.begin(), members.end(), r.members);
    r.trunkGroup = trunk;
    r.bondMode = mode;
    r.dhcp = dhcp;
    ParseDottedAddress(ip, r.ip);
    ParseDottedAddress("255.255.255.0", r.mask);
    ParseDottedAddress("10.99.0.1", r.gateway);
    const uint8_t mac[6] = {0x02, 0x54, 0x56, 0x00, 0x01, macLast};
    std::memcpy(r.mac, mac, 6);
    r.portByte = uint8_t(macLast + 0x10);
    return r;
}

TEST_F(NetworkPanelsApply, InterfaceRecordsAreRebuiltSortedAndSent) {
    Start({{"lan_ports", 4}});
    if (IsSkipped()) return;
    // The device: eth0 and eth1 standalone, ports 2 and 3 bonded (mode 14, group 1).
    const std::vector<NETWORK_INTERFACE> received = {
        Interface("eth0", {0}, 0, 0, "10.99.0.30", 1),
        Interface("eth1", {1}, 0, 0, "0.0.0.0", 2, 1),
        Interface("bond0", {2, 3}, 1, 14, "10.99.0.31", 3)};
    auto* panel = new CWizardNetworkAd(m_frame);
    panel->SetPortCount(4);
    panel->SetGatewayValue(10);
    panel->SetReceivedRecords(received);
    panel->SetDnsMode(0);
    // Held in named vectors because the panel takes plain pointers, which must stay valid for the
    // call.
    const std::vector<uint8_t> dns1 = A(m_deviceIp), dns2 = A("0.0.0.0");
    panel->SetDnsServers(dns1.data(), dns2.data());
    ShowAlone(panel);
    ASSERT_EQ(panel->GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(FindIn(panel, "IDC_KZP_DNS_1")->GetValue(), wxString(m_deviceIp));

    panel->GetTab(0)->AddressBox()->SetValue("10.99.0.40");
    // The modified state may only appear once pending events have run, so the panel is asked a
    // second time after a short Pump.
    ASSERT_TRUE(panel->IsModified() || (Pump(100), panel->IsModified()));
    ASSERT_TRUE(panel->Validate(false));
    EXPECT_TRUE(m_questions.empty());
    ASSERT_TRUE(panel->Apply());
    EXPECT_FALSE(panel->IsModified());
    for (size_t i = 0; i < panel->GetNotebook()->GetPageCount(); ++i)
        EXPECT_FALSE(panel->GetTab(i)->IsModified());

    // What the device must receive: the bond first, then eth0 with the typed address, eth1.
    NETWORK_INTERFACE bond = Interface("bond0", {2, 3}, 1, 14, "10.99.0.31", 3);
    // Only the address differs from the received record. Name, MAC and port byte must come back
    // unchanged, although the panel never had them typed in.
    NETWORK_INTERFACE eth0 = Interface("eth0", {0}, 0, 0, "10.99.0.40", 1);
    NETWORK_INTERFACE eth1 = Interface("eth1", {1}, 0, 0, "0.0.0.0", 2, 1);
    // Tag 401 carries 3, and three records follow under 402, 403 and 404. They are compared as
    // whole encoded records, so both their order and every encoded field count.
    ExpectTags(LastSetNetwork(), WithAccount({{75, false, I(10)},
                                              {452, true, I(0)},
                                              {43, false, A(m_deviceIp)},
                                              {44, false, A("0.0.0.0")}},
                                             {{400, true, I(1)},
                                              {401, true, I(3)},
                                              {453, true, I(1)},
                                              {402, true, R(bond)},
                                              {403, true, R(eth0)},
                                              {404, true, R(eth1)}}));
    EXPECT_EQ(LastForm(), "records");
}

}  // namespace
}  // namespace tavori::test
