#include "WizardNetworkExPanel.h"

#include <cstdint>
#include <cstring>

#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "DnsServerCheck.h"
#include "PageIPSettings.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"

CWizardNetworkExPanel::CWizardNetworkExPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_NETWORK_MULTILAN"),
                     wxTRANSLATE("Network Settings")) {
    m_pNotebook = FindControl<wxNotebook>(this, "IDC_TAB");
    m_pModeBox = FindControl<wxComboBox>(this, "IDC_NIC_MODE");
    m_pBondingBox = FindControl<wxComboBox>(this, "IDC_NIC_TRUNKING_MODE");
    Bind(wxEVT_COMBOBOX, &CWizardNetworkExPanel::OnNicModeSelected, this, XRCID("IDC_NIC_MODE"));
    Bind(wxEVT_COMBOBOX, &CWizardNetworkExPanel::OnTrunkingModeSelected, this,
         XRCID("IDC_NIC_TRUNKING_MODE"));
    Bind(wxEVT_TEXT, &CWizardNetworkExPanel::OnDnsChanged, this, XRCID("IDC_KZP_DNS_1"));
    Bind(wxEVT_TEXT, &CWizardNetworkExPanel::OnDnsChanged, this, XRCID("IDC_KZP_DNS_2"));
}

// The notebook is a child window, deleted later by the base class destructor, so it is still alive
// here and its pages can be detached before the tabs go.
CWizardNetworkExPanel::~CWizardNetworkExPanel() { DestroyTabs(); }

void CWizardNetworkExPanel::SetValues(const MultiPortNetwork& values) {
    m_values = values;
    m_values.portCount = ClampPortCount(values.portCount);
}

CPageIPSettings* CWizardNetworkExPanel::GetPortTab(int slot) const {
    return slot >= 0 && slot < MAX_NETWORK_PORTS ? m_tabs[slot] : nullptr;
}

int CWizardNetworkExPanel::SelectedValue(const wxComboBox* box) const {
    return box ? ComboItemValue(box, box->GetSelection()) : -1;
}

void CWizardNetworkExPanel::OnInitDialog() {
    wxWindow* bondingTitle = FindWindow(XRCID("IDC_TRUNKING_MODE_TITLE"));
    if (m_pModeBox) m_pModeBox->Clear();
    if (m_pBondingBox) m_pBondingBox->Clear();
    if (m_values.portCount < 2) {
        if (m_pModeBox) m_pModeBox->Disable();
        if (m_pBondingBox) m_pBondingBox->Disable();
    } else {
        int32_t portValues[MAX_NETWORK_PORTS];
        for (int i = 0; i < MAX_NETWORK_PORTS; ++i) portValues[i] = m_values.ports[i].portValue;
        const std::vector<ModeItem> items = PortModeItems(m_values.portCount, portValues);
        if (m_pModeBox) {
            for (const ModeItem& item : items)
                m_pModeBox->Append(wxGetTranslation(item.text), ComboValueData(item.value));
        }
        if (m_pBondingBox) {
            for (const ModeItem& item : BondingModeItems())
                m_pBondingBox->Append(wxGetTranslation(item.text), ComboValueData(item.value));
            m_pBondingBox->SetSelection(BondingModeSelection(m_values.trunking.portMode));
        }
        if (m_values.trunking.portMode == PORT_MODE_STANDALONE) {
            if (bondingTitle) bondingTitle->Hide();
            if (m_pBondingBox) m_pBondingBox->Hide();
        }
        const int sel =
            PortModeSelection(items, m_values.trunking.portMode, m_values.trunking.trunkLayout);
        // No item for the reported layout: no selection, and the device's layout stays.
        if (m_pModeBox && sel >= 0) m_pModeBox->SetSelection(sel);
    }
    CreatePortTabs();
    const struct {
        const char* name;
        const uint8_t* value;
    } dns[] = {{"IDC_KZP_DNS_1", m_values.dns1}, {"IDC_KZP_DNS_2", m_values.dns2}};
    for (const auto& d : dns) {
        auto* box = FindControl<wxTextCtrl>(this, d.name);
        if (!box) continue;
        FillAddressBox(box, d.value, m_accepted);
        if (!m_bFocusBound)
            box->Bind(wxEVT_KILL_FOCUS, &CWizardNetworkExPanel::OnDnsKillFocus, this);
    }
    m_bFocusBound = true;
    UpdateTrunking();
    if (m_pNotebook && m_pNotebook->GetPageCount() > 0) m_pNotebook->SetSelection(0);
    wxBookCtrlEvent none;
    ShowSelectedTab(none);
    ResetModified();
}

void CWizardNetworkExPanel::DestroyTabs() {
    RemoveAllPages();
    for (CPageIPSettings*& tab : m_tabs) {
        if (tab) tab->Destroy();
        tab = nullptr;
    }
}

void CWizardNetworkExPanel::CreatePortTabs() {
    // A second init-dialog starts from the values again instead of leaking the old tabs.
    DestroyTabs();
    if (!m_pNotebook) return;
    for (int i = 0; i < m_values.portCount; ++i) {
        auto* tab = new CPageIPSettings(i, m_pNotebook);
        PortTabValues v;
        v.dhcp = m_values.ports[i].dhcp;
        std::memcpy(v.address, m_values.ports[i].address, 4);
        std::memcpy(v.mask, m_values.ports[i].mask, 4);
        std::memcpy(v.gateway, m_values.ports[i].gateway, 4);
        tab->SetValues(v);
        tab->InitControls();
        tab->Hide();
        m_tabs[i] = tab;
    }
}

void CWizardNetworkExPanel::RemoveAllPages() {
    if (!m_pNotebook) return;
    while (m_pNotebook->GetPageCount() > 0)
        m_pNotebook->RemovePage(m_pNotebook->GetPageCount() - 1);
}

void CWizardNetworkExPanel::UpdateTrunking() {
    const bool bonding = ::UpdateTrunking(m_values.trunking, m_values.portCount,
                                          SelectedValue(m_pModeBox), SelectedValue(m_pBondingBox));
    if (wxWindow* title = FindWindow(XRCID("IDC_TRUNKING_MODE_TITLE"))) title->Show(bonding);
    if (m_pBondingBox) m_pBondingBox->Show(bonding);
    RemoveAllPages();
    AddPortPages();
    Layout();
}

int CWizardNetworkExPanel::AddPortPages() {
    if (!m_pNotebook) return 0;
    const std::vector<std::string> labels = PortTabLabels(
        m_values.trunking.portMode, m_values.trunking.trunkLayout, m_values.portCount);
    for (size_t i = 0; i < labels.size(); ++i) {
        CPageIPSettings* tab = m_tabs[i];
        if (!tab) continue;
        if (labels[i].empty()) {
            tab->Hide();
            continue;
        }
        m_pNotebook->AddPage(tab, wxString::Format(_("Ethernet %s"), wxString::FromUTF8(labels[i])),
                             false);
        tab->Show();
        if (m_pNotifyTarget) tab->SetNotify(m_pNotifyTarget, m_notifyType, this);
    }
    return int(m_pNotebook->GetPageCount());
}

void CWizardNetworkExPanel::ShowSelectedTab(wxBookCtrlEvent& event) {
    event.Skip();
    ShowNotebookSelection(m_pNotebook);
}

bool CWizardNetworkExPanel::IsAnyModified() const {
    if (IsModified()) return true;
    for (const CPageIPSettings* tab : m_tabs) {
        if (tab && tab->IsModified()) return true;
    }
    return false;
}

void CWizardNetworkExPanel::OnDnsKillFocus(wxFocusEvent& event) {
    event.Skip();
    LeaveDnsBox(this, wxDynamicCast(event.GetEventObject(), wxTextCtrl), m_values.dns1,
                m_values.dns2, m_accepted);
}

bool CWizardNetworkExPanel::Validate(bool silent) {
    if (!ReadDnsBox(this, "IDC_KZP_DNS_1", m_values.dns1, DnsServer::Primary, silent, m_accepted) ||
        !ReadDnsBox(this, "IDC_KZP_DNS_2", m_values.dns2, DnsServer::Secondary, silent, m_accepted))
        return false;
    if (!m_pNotebook) return true;
    for (int i = 0; i < MAX_NETWORK_PORTS; ++i) {
        CPageIPSettings* tab = m_tabs[i];
        if (!tab) continue;
        const int page = m_pNotebook->FindPage(tab);
        if (page == wxNOT_FOUND) continue;  // a trunk member: its record keeps what the sheet gave
        if (!tab->IsModified()) continue;   // left alone: its record keeps what the device reported
        if (wxTextCtrl* refused = tab->ValidateAddresses()) {
            m_pNotebook->SetSelection(size_t(page));
            refused->SetFocus();
            return false;
        }
        const PortTabValues& v = tab->GetValues();
        PortRecord& r = m_values.ports[i];
        r.dhcp = v.dhcp;
        std::memcpy(r.address, v.address, 4);
        std::memcpy(r.mask, v.mask, 4);
        std::memcpy(r.gateway, v.gateway, 4);
    }
    return true;
}

bool CWizardNetworkExPanel::Apply() {
    Ravlo_NAS_Dll* core = PanelCore();
    m_applyResult = DEVICE_UNUSABLE;
    if (!core) return false;
    const IP_SETTING_ARRAY ports = BuildPortSettings(m_values.ports, m_values.portCount);
    const int r = core->SetNetworkMulti(GetDeviceKey(), m_values.trunking.portMode,
                                        m_values.trunking.trunkLayout, m_values.trunking.gateway,
                                        ports, m_values.dns1, m_values.dns2, nullptr);
    m_applyResult = r;
    if (r != DEVICE_SUCCESS) return false;
    // The tabs' edits went out too: a later OK must not send them (and ask to restart) again.
    for (CPageIPSettings* tab : m_tabs) {
        if (tab) tab->ResetModified();
    }
    SetModified(false);
    return true;
}

void CWizardNetworkExPanel::OnNicModeSelected(wxCommandEvent&) {
    UpdateTrunking();
    SetModified(true);
}

void CWizardNetworkExPanel::OnTrunkingModeSelected(wxCommandEvent&) {
    const int value = SelectedValue(m_pBondingBox);
    if (value >= 0) m_values.trunking.portMode = value;
    SetModified(true);
}

void CWizardNetworkExPanel::OnDnsChanged(wxCommandEvent&) { SetModified(true); }
