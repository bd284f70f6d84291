#include "WizardNetworkAd.h"

#include <cstdint>
#include <cstring>

#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "BondingGridRules.h"
#include "DnsServerCheck.h"
#include "DottedAddress.h"
#include "NetworkBondingDlg.h"
#include "PageIPSettings.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"

namespace {

constexpr int kBondingDialogId = 5067;

}  // namespace

CWizardNetworkAd::CWizardNetworkAd(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_NETWORK_MULTILAN_AD"),
                     wxTRANSLATE("Network Settings")) {
    m_pNotebook = FindControl<wxNotebook>(this, "IDC_TAB_AD");
    m_pSettingsButton = FindWindow(XRCID("IDC_BUTTON_SETTINGS_NETWORK_LAN"));
    m_pGatewayChoice = FindControl<wxComboBox>(this, "IDC_DEFAULT_GATEWAY");
    Bind(wxEVT_BUTTON, &CWizardNetworkAd::OnBondingSettings, this,
         XRCID("IDC_BUTTON_SETTINGS_NETWORK_LAN"));
    Bind(wxEVT_RADIOBUTTON, &CWizardNetworkAd::OnDnsModeClicked, this,
         XRCID("IDC_KZP_DISKINIT_SINGLE1"));
    Bind(wxEVT_RADIOBUTTON, &CWizardNetworkAd::OnDnsModeClicked, this,
         XRCID("IDC_KZP_DISKINIT_RAID01"));
    for (const char* name : {"IDC_KZP_DNS_1", "IDC_KZP_DNS_2", "IDC_DEFAULT_GATEWAY"})
        Bind(wxEVT_TEXT, &CWizardNetworkAd::OnValueChanged, this, XRCID(name));
    Bind(TAVORI_EVT_PORT_TAB_MODIFIED, &CWizardNetworkAd::OnTabModified, this);
}

// Deletes the tabs while the panel is still whole, since they were given a pointer to it through
// SetNotify.
CWizardNetworkAd::~CWizardNetworkAd() { RemoveAllTabs(); }

void CWizardNetworkAd::SetPortCount(int count) { m_portCount = ClampBondingPortCount(count); }

void CWizardNetworkAd::SetDnsServers(const uint8_t dns1[4], const uint8_t dns2[4]) {
    std::memcpy(m_dns1, dns1, 4);
    std::memcpy(m_dns2, dns2, 4);
    std::memcpy(m_deviceDns1, dns1, 4);
}

CPageIPSettings* CWizardNetworkAd::GetTab(size_t page) const {
    if (!m_pNotebook || page >= m_pNotebook->GetPageCount()) return nullptr;
    return wxDynamicCast(m_pNotebook->GetPage(page), CPageIPSettings);
}

void CWizardNetworkAd::OnInitDialog() {
    ReloadTabs();
    const struct {
        const char* name;
        const uint8_t* value;
    } dns[] = {{"IDC_KZP_DNS_1", m_dns1}, {"IDC_KZP_DNS_2", m_dns2}};
    for (const auto& d : dns) {
        auto* box = FindControl<wxTextCtrl>(this, d.name);
        if (!box) continue;
        FillAddressBox(box, d.value, m_accepted);
        if (!m_bFocusBound) box->Bind(wxEVT_KILL_FOCUS, &CWizardNetworkAd::OnDnsKillFocus, this);
    }
    m_bFocusBound = true;
    auto* automatic = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_SINGLE1");
    auto* given = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_RAID01");
    if (m_dnsMode != 0 && automatic && automatic->IsEnabled())
        automatic->SetValue(true);
    else if (given)
        given->SetValue(true);
    UpdateDnsControls();
    if (m_pNotebook && m_pNotebook->GetPageCount() > 0) m_pNotebook->SetSelection(0);
    wxBookCtrlEvent none;
    ShowSelectedTab(none);
    ResetModified();
}

void CWizardNetworkAd::ReloadTabs() {
    RemoveAllTabs();
    BuildPortTabs();
    UpdateAutoDnsChoice();
    if (!m_pGatewayChoice || m_pGatewayChoice->GetCount() == 0) return;
    m_pGatewayChoice->SetSelection(0);
    for (unsigned i = 0; i < m_pGatewayChoice->GetCount(); ++i) {
        if (ComboItemValue(m_pGatewayChoice, int(i)) == m_gatewayValue) {
            m_pGatewayChoice->SetSelection(int(i));
            break;
        }
    }
}

void CWizardNetworkAd::RemoveAllTabs() {
    if (!m_pNotebook) return;
    while (m_pNotebook->GetPageCount() > 0)
        m_pNotebook->DeletePage(m_pNotebook->GetPageCount() - 1);
}

void CWizardNetworkAd::BuildPortTabs() {
    if (!m_pNotebook || !m_pGatewayChoice) return;
    m_pGatewayChoice->Clear();
    BuildPairGroupLists(m_received, m_pairs, m_groupModes);
    for (const PortTabPlan& plan : PlanPortTabs(m_pairs)) {
        auto* tab = new CPageIPSettings(plan.portIndex, m_pNotebook);
        const wxString title = wxString::Format(_("Ethernet %s"), wxString::FromUTF8(plan.label));
        tab->SetValues(TabValues(m_received, plan));
        tab->InitControls();
        m_pNotebook->AddPage(tab, title, false);
        tab->Show();
        m_pGatewayChoice->Append(title, ComboValueData(plan.gatewayValue));
        tab->SetNotify(this, TAVORI_EVT_PORT_TAB_MODIFIED);
    }
    if (m_pNotebook->GetPageCount() > 0) m_pNotebook->SetSelection(0);
    wxBookCtrlEvent none;
    ShowSelectedTab(none);
}

void CWizardNetworkAd::OnBondingSettings(wxCommandEvent&) {
    BuildPairGroupLists(m_received, m_pairs, m_groupModes);
    const std::vector<int32_t> pairs = m_pairs, modes = m_groupModes;
    CNetworkInterfaceBondingSetupDlg dlg(m_portCount, &m_pairs, &m_groupModes, nullptr,
                                         kBondingDialogId);
    if (dlg.ShowModal() == CNetworkInterfaceBondingSetupDlg::RESULT_OK) {
        ReloadTabs();
        SetModified(true);
    } else {
        m_pairs = pairs;
        m_groupModes = modes;
    }
}

void CWizardNetworkAd::UpdateDnsControls() {
    auto* automatic = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_SINGLE1");
    auto* given = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_RAID01");
    wxWindow* dns1 = FindWindow(XRCID("IDC_KZP_DNS_1"));
    wxWindow* dns2 = FindWindow(XRCID("IDC_KZP_DNS_2"));
    if (!automatic || !given || !dns1 || !dns2) return;
    m_dnsMode = automatic->GetValue() ? 1 : 0;
    dns1->Enable(m_dnsMode == 0);
    dns2->Enable(m_dnsMode == 0);
}

void CWizardNetworkAd::UpdateAutoDnsChoice() {
    std::vector<bool> dhcp;
    for (size_t i = 0; m_pNotebook && i < m_pNotebook->GetPageCount(); ++i) {
        if (CPageIPSettings* tab = GetTab(i)) dhcp.push_back(tab->GetValues().dhcp);
    }
    auto* automatic = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_SINGLE1");
    if (AutomaticDnsAllowed(dhcp)) {
        if (automatic) automatic->Enable();
        return;
    }
    if (automatic) automatic->Disable();
    if (auto* given = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_RAID01"))
        given->SetValue(true);
    m_dnsMode = 0;
    for (const char* name : {"IDC_KZP_DNS_1", "IDC_KZP_DNS_2"}) {
        if (wxWindow* w = FindWindow(XRCID(name))) w->Enable();
    }
}

void CWizardNetworkAd::OnDnsKillFocus(wxFocusEvent& event) {
    event.Skip();
    LeaveDnsBox(this, wxDynamicCast(event.GetEventObject(), wxTextCtrl), m_dns1, m_dns2,
                m_accepted);
}

void CWizardNetworkAd::ShowSelectedTab(wxBookCtrlEvent& event) {
    event.Skip();
    ShowNotebookSelection(m_pNotebook);
}

bool CWizardNetworkAd::CheckDnsServer(const char* boxName, uint8_t value[4], bool quiet,
                                      bool primary) {
    // Given DNS without a primary server would remove the device's own; a device that keeps
    // none (an isolated network) may go on without one.
    const bool refuseZero = primary && !IsZeroAddress(m_deviceDns1);
    return ReadDnsBox(this, boxName, value, primary ? DnsServer::Primary : DnsServer::Secondary,
                      quiet, m_accepted, refuseZero ? PRIMARY_DNS_EMPTY_MESSAGE : nullptr);
}

bool CWizardNetworkAd::Validate(bool silent) {
    if (!IsModified()) return true;
    for (size_t i = 0; m_pNotebook && i < m_pNotebook->GetPageCount(); ++i) {
        CPageIPSettings* tab = GetTab(i);
        // A port the user left alone goes back as the device reported it.
        if (!tab || !tab->IsModified()) continue;
        if (wxTextCtrl* refused = tab->ValidateAddresses()) {
            m_pNotebook->SetSelection(i);
            refused->SetFocus();
            return false;
        }
    }
    auto* automatic = FindControl<wxRadioButton>(this, "IDC_KZP_DISKINIT_SINGLE1");
    if (automatic && automatic->GetValue()) return true;
    return CheckDnsServer("IDC_KZP_DNS_1", m_dns1, silent, true) &&
           CheckDnsServer("IDC_KZP_DNS_2", m_dns2, silent, false);
}

std::vector<NETWORK_INTERFACE> CWizardNetworkAd::RecordsToSend(int& bondCount) {
    bondCount = 0;
    std::vector<NETWORK_INTERFACE> records =
        BuildInterfaceRecords(m_pairs, m_groupModes, m_received, bondCount);
    const size_t pages = m_pNotebook ? m_pNotebook->GetPageCount() : 0;
    for (size_t i = 0; i < records.size() && i < pages; ++i) {
        CPageIPSettings* tab = GetTab(i);
        if (!tab) continue;
        tab->GetAddresses(records[i].ip, records[i].mask, records[i].gateway);
        records[i].dhcp = tab->GetValues().dhcp ? 1 : 0;
    }
    SortRecordsByMode(records);
    return records;
}

bool CWizardNetworkAd::Apply() {
    Ravlo_NAS_Dll* core = PanelCore();
    m_applyResult = DEVICE_UNUSABLE;
    if (!core) return false;
    int bonds = 0;
    const std::vector<NETWORK_INTERFACE> records = RecordsToSend(bonds);
    if (m_pGatewayChoice) {
        const int sel = m_pGatewayChoice->GetSelection();
        if (sel != wxNOT_FOUND) m_gatewayValue = ComboItemValue(m_pGatewayChoice, sel);
    }
    const int r = core->SetNetworkInterfaces(GetDeviceKey(), bonds, records, m_gatewayValue,
                                             m_dnsMode, m_dns1, m_dns2, nullptr);
    m_applyResult = r;
    if (r != DEVICE_SUCCESS) return false;
    for (size_t i = 0; m_pNotebook && i < m_pNotebook->GetPageCount(); ++i) {
        if (CPageIPSettings* tab = GetTab(i)) tab->ResetModified();
    }
    SetModified(false);
    return true;
}

void CWizardNetworkAd::OnDnsModeClicked(wxCommandEvent&) {
    UpdateDnsControls();
    SetModified(true);
}

void CWizardNetworkAd::OnValueChanged(wxCommandEvent&) { SetModified(true); }

void CWizardNetworkAd::OnTabModified(wxCommandEvent&) {
    SetModified(true);
    UpdateAutoDnsChoice();
}
