#include "WizardNetworkPanel.h"

#include <cstring>

#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "AddressBoxRules.h"
#include "DnsServerCheck.h"
#include "DottedAddress.h"
#include "MessageBox.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardSettings.h"

namespace {

// The order is shared with the value table in StoredFor, which pairs the two by index; a box added
// or moved here must be added or moved there too.
const char* const kAddressBoxes[] = {"IDC_KZP_IPADDRESS", "IDC_KZP_SUBNETMASK", "IDC_KZP_GATEWAY",
                                     "IDC_KZP_DNS_1", "IDC_KZP_DNS_2"};

}  // namespace

CWizardNetworkPanel::CWizardNetworkPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_NETWORK"), wxTRANSLATE("Network Settings")) {
    Bind(wxEVT_RADIOBUTTON, &CWizardNetworkPanel::OnAddressModeClicked, this,
         XRCID("IDC_KZP_BY_DHCP"));
    Bind(wxEVT_RADIOBUTTON, &CWizardNetworkPanel::OnAddressModeClicked, this,
         XRCID("IDC_KZP_BY_FIXED_IP"));
    for (const char* name : kAddressBoxes)
        Bind(wxEVT_TEXT, &CWizardNetworkPanel::OnAddressChanged, this, XRCID(name));
    Bind(wxEVT_RADIOBOX, &CWizardNetworkPanel::OnDnsModeClicked, this,
         XRCID("IDC_CONTROLS_RADIOBOX"));
}

uint8_t* CWizardNetworkPanel::StoredFor(const wxTextCtrl* box) {
    uint8_t* const values[] = {m_values.address, m_values.mask, m_values.gateway, m_values.dns1,
                               m_values.dns2};
    for (size_t i = 0; i < 5; ++i) {
        if (box && box == FindWindow(XRCID(kAddressBoxes[i]))) return values[i];
    }
    return nullptr;
}

bool CWizardNetworkPanel::IsDnsBox(const wxTextCtrl* box) const {
    return box &&
           (box == FindWindow(XRCID("IDC_KZP_DNS_1")) || box == FindWindow(XRCID("IDC_KZP_DNS_2")));
}

void CWizardNetworkPanel::OnInitDialog() {
    SelectAddressMode(this, m_values.dhcp);
    // The DNS boxes show the stored servers in both modes: "0.0.0.0" for a fixed-address device
    // would remove its servers on the next Apply.
    for (const char* name : kAddressBoxes) {
        auto* box = FindControl<wxTextCtrl>(this, name);
        if (!box) continue;
        FillAddressBox(box, StoredFor(box), m_accepted);
        if (!m_bFocusBound)
            box->Bind(wxEVT_KILL_FOCUS, &CWizardNetworkPanel::OnAddressKillFocus, this);
    }
    m_bFocusBound = true;
    UpdateAddressControls();

    auto* dnsMode = FindControl<wxRadioBox>(this, "IDC_CONTROLS_RADIOBOX");
    if (!ShowsDnsControls(std::string(m_strVersion.utf8_str()))) {
        for (const char* name : {"IDC_CONTROLS_RADIOBOX", "IDC_STATIC_DNS_1", "IDC_STATIC_DNS_2",
                                 "IDC_KZP_DNS_1", "IDC_KZP_DNS_2"}) {
            if (wxWindow* w = FindWindow(XRCID(name))) w->Hide();
        }
    } else if (dnsMode && dnsMode->GetCount() >= 2) {
        for (const char* name : {"IDC_CONTROLS_RADIOBOX", "IDC_STATIC_DNS_1", "IDC_STATIC_DNS_2",
                                 "IDC_KZP_DNS_1", "IDC_KZP_DNS_2"}) {
            if (wxWindow* w = FindWindow(XRCID(name))) w->Show();
        }
        dnsMode->SetString(0, _("Obtain DNS server address automatically:"));
        dnsMode->SetString(1, _("Use the following DNS server address:"));
        dnsMode->SetSelection(m_values.dnsMode != 0 ? 0 : 1);
        UpdateDnsControls();
    }
    Layout();
    ResetModified();
}

void CWizardNetworkPanel::UpdateAddressControls() {
    if (auto* dhcp = FindControl<wxRadioButton>(this, "IDC_KZP_BY_DHCP"))
        m_values.dhcp = dhcp->GetValue();
    for (const char* name : {"IDC_KZP_IPADDRESS", "IDC_KZP_SUBNETMASK", "IDC_KZP_GATEWAY"}) {
        if (wxWindow* w = FindWindow(XRCID(name))) w->Enable(!m_values.dhcp);
    }
}

void CWizardNetworkPanel::UpdateDnsControls() {
    auto* dnsMode = FindControl<wxRadioBox>(this, "IDC_CONTROLS_RADIOBOX");
    wxWindow* dns1 = FindWindow(XRCID("IDC_KZP_DNS_1"));
    wxWindow* dns2 = FindWindow(XRCID("IDC_KZP_DNS_2"));
    if (!dnsMode || !dns1 || !dns2) return;
    const bool automatic = dnsMode->GetSelection() == 0;
    m_values.dnsMode = automatic ? 1 : 0;
    dns1->Enable(!automatic);
    dns2->Enable(!automatic);
}

void CWizardNetworkPanel::OnAddressKillFocus(wxFocusEvent& event) {
    event.Skip();
    auto* box = wxDynamicCast(event.GetEventObject(), wxTextCtrl);
    uint8_t* stored = StoredFor(box);
    if (!box || !stored) return;
    const std::string text = BoxText(box);
    const bool accepted = IsDnsBox(box) ? DnsBoxAccepts(text) : AddressBoxAccepts(text);
    if (accepted) {
        m_accepted.Accept(box);
        return;
    }
    ShowAddress(box, stored);
    RefocusLater(this, box);
}

bool CWizardNetworkPanel::Validate(bool silent) {
    if (auto* dhcp = FindControl<wxRadioButton>(this, "IDC_KZP_BY_DHCP"))
        m_values.dhcp = dhcp->GetValue();
    if (!m_values.dhcp) {
        const struct {
            const char* name;
            PortTabBox which;
        } fixed[] = {{"IDC_KZP_IPADDRESS", PortTabBox::Address},
                     {"IDC_KZP_SUBNETMASK", PortTabBox::Mask},
                     {"IDC_KZP_GATEWAY", PortTabBox::Gateway}};
        for (const auto& f : fixed) {
            auto* box = FindControl<wxTextCtrl>(this, f.name);
            if (!box) continue;
            const std::string text = BoxText(box);
            if (!AddressBoxAccepts(text)) {
                // Without a message the sheet would refuse every apply with no reason given
                // (a fixed device reported with gateway 0.0.0.0 would stay stuck).
                if (!silent)
                    ShowMessageBox(wxGetTranslation(PortTabMessage(f.which)), _("Error"),
                                   wxOK | wxICON_NONE, this);
                m_accepted.Undo(box);
                box->SetFocus();
                return false;
            }
            ParseDottedAddress(text.c_str(), StoredFor(box));
        }
    }
    // Both DNS servers are checked whatever the DNS mode, also when their boxes are hidden.
    const struct {
        const char* name;
        uint8_t* value;
        int which;
    } dns[] = {{"IDC_KZP_DNS_1", m_values.dns1, 1}, {"IDC_KZP_DNS_2", m_values.dns2, 2}};
    for (const auto& d : dns) {
        auto* box = FindControl<wxTextCtrl>(this, d.name);
        if (!box) continue;
        const std::string text = BoxText(box);
        if (!DnsBoxAccepts(text)) {
            if (d.which == 2) std::memset(d.value, 0, 4);
            box->SetFocus();
            return false;
        }
        ParseDottedAddress(text.c_str(), d.value);
        if (silent) continue;
        if (!DnsServerUsable(d.value, d.which == 1 ? DnsServer::Primary : DnsServer::Secondary,
                             this)) {
            FocusAndSelect(box);
            if (d.which == 1) std::memset(d.value, 0, 4);
            return false;
        }
        m_accepted.Accept(box);
    }
    return true;
}

void CWizardNetworkPanel::StoreInto(WizardSettings& record) {
    record.dhcp = m_values.dhcp ? 1 : 0;
    std::memcpy(record.ipAddress, m_values.address, 4);
    std::memcpy(record.subnetMask, m_values.mask, 4);
    std::memcpy(record.gateway, m_values.gateway, 4);
    std::memcpy(record.primaryDns, m_values.dns1, 4);
    std::memcpy(record.secondaryDns, m_values.dns2, 4);
}

int CWizardNetworkPanel::SendToDevice(Ravlo_NAS_Dll& core) {
    return core.SetNetwork(GetDeviceKey(), m_values.dhcp, m_values.address, m_values.mask,
                           m_values.gateway, m_values.dnsMode, m_values.dns1, m_values.dns2,
                           nullptr);
}

void CWizardNetworkPanel::OnAddressModeClicked(wxCommandEvent&) {
    UpdateAddressControls();
    SetModified(true);
}

void CWizardNetworkPanel::OnAddressChanged(wxCommandEvent& event) {
    auto* box = wxDynamicCast(event.GetEventObject(), wxTextCtrl);
    if (box && DnsBoxAccepts(BoxText(box))) SetModified(true);
}

void CWizardNetworkPanel::OnDnsModeClicked(wxCommandEvent&) {
    UpdateDnsControls();
    SetModified(true);
}
