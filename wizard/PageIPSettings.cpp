#include "PageIPSettings.h"

#include <cstring>

#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "AddressBoxRules.h"
#include "DottedAddress.h"
#include "MessageBox.h"
#include "XrcMissing.h"

wxDEFINE_EVENT(TAVORI_EVT_PORT_TAB_MODIFIED, wxCommandEvent);

CPageIPSettings::CPageIPSettings(int portIndex, wxWindow* parent) : m_portIndex(portIndex) {
    LoadXrcPanel(this, parent, wxS("IDD_PAGE_NETWORK_SETTINGS"));
    Bind(wxEVT_RADIOBUTTON, &CPageIPSettings::OnAddressModeClicked, this, XRCID("IDC_KZP_BY_DHCP"));
    Bind(wxEVT_RADIOBUTTON, &CPageIPSettings::OnAddressModeClicked, this,
         XRCID("IDC_KZP_BY_FIXED_IP"));
    for (const char* name : {"IDC_KZP_IPADDRESS", "IDC_KZP_SUBNETMASK", "IDC_KZP_GATEWAY"})
        Bind(wxEVT_TEXT, &CPageIPSettings::OnAddressChanged, this, XRCID(name));
}

wxTextCtrl* CPageIPSettings::AddressBox() const {
    return FindControl<wxTextCtrl>(this, "IDC_KZP_IPADDRESS");
}

wxTextCtrl* CPageIPSettings::MaskBox() const {
    return FindControl<wxTextCtrl>(this, "IDC_KZP_SUBNETMASK");
}

wxTextCtrl* CPageIPSettings::GatewayBox() const {
    return FindControl<wxTextCtrl>(this, "IDC_KZP_GATEWAY");
}

void CPageIPSettings::InitControls() {
    SelectAddressMode(this, m_values.dhcp);
    const struct {
        wxTextCtrl* box;
        const uint8_t* value;
    } boxes[] = {{AddressBox(), m_values.address},
                 {MaskBox(), m_values.mask},
                 {GatewayBox(), m_values.gateway}};
    for (const auto& b : boxes) {
        if (!b.box) continue;
        FillAddressBox(b.box, b.value, m_accepted);
        if (!m_bFocusBound)
            b.box->Bind(wxEVT_KILL_FOCUS, &CPageIPSettings::OnAddressKillFocus, this);
    }
    m_bFocusBound = true;
    UpdateControls();
    m_bModified = false;
}

void CPageIPSettings::UpdateControls() {
    if (auto* dhcp = FindControl<wxRadioButton>(this, "IDC_KZP_BY_DHCP"))
        m_values.dhcp = dhcp->GetValue();
    for (const char* name : {"IDC_KZP_BY_DHCP", "IDC_KZP_BY_FIXED_IP"}) {
        if (wxWindow* w = FindWindow(XRCID(name))) w->Enable(m_bEnable);
    }
    const bool boxes = !m_values.dhcp && m_bEnable;
    for (const char* name : {"IDC_KZP_IPADDRESS", "IDC_KZP_SUBNETMASK", "IDC_KZP_GATEWAY",
                             "IDC_STATIC_IP", "IDC_STATIC_MASK", "IDC_STATIC_GATEWAY"}) {
        if (wxWindow* w = FindWindow(XRCID(name))) w->Enable(boxes);
    }
}

bool CPageIPSettings::Enable(bool enable) {
    m_bEnable = enable;
    UpdateControls();
    return m_bEnable;
}

const uint8_t* CPageIPSettings::StoredFor(const wxTextCtrl* box) const {
    static const uint8_t kZero[4] = {0, 0, 0, 0};
    if (box && box == AddressBox()) return m_values.address;
    if (box && box == MaskBox()) return m_values.mask;
    if (box && box == GatewayBox()) return m_values.gateway;
    return kZero;
}

void CPageIPSettings::OnAddressKillFocus(wxFocusEvent& event) {
    event.Skip();
    auto* box = wxDynamicCast(event.GetEventObject(), wxTextCtrl);
    if (!box) return;
    if (AddressBoxAccepts(BoxText(box))) {
        m_accepted.Accept(box);
        return;
    }
    // Quietly back to the stored value; the focus moves on where the user sent it.
    ShowAddress(box, StoredFor(box));
    box->SelectAll();
}

wxTextCtrl* CPageIPSettings::ValidateAddresses() {
    if (auto* dhcp = FindControl<wxRadioButton>(this, "IDC_KZP_BY_DHCP"))
        m_values.dhcp = dhcp->GetValue();
    if (m_values.dhcp) return nullptr;
    const struct {
        wxTextCtrl* box;
        uint8_t* value;
        PortTabBox which;
    } boxes[] = {{AddressBox(), m_values.address, PortTabBox::Address},
                 {MaskBox(), m_values.mask, PortTabBox::Mask},
                 {GatewayBox(), m_values.gateway, PortTabBox::Gateway}};
    for (const auto& b : boxes) {
        if (!b.box) continue;
        const std::string text = BoxText(b.box);
        if (!AddressBoxAccepts(text)) {
            ShowMessageBox(wxGetTranslation(PortTabMessage(b.which)), _("Error"),
                           wxOK | wxICON_NONE, this);
            m_accepted.Undo(b.box);
            return b.box;
        }
        ParseDottedAddress(text.c_str(), b.value);
        m_accepted.Accept(b.box);
    }
    return nullptr;
}

void CPageIPSettings::GetAddresses(uint8_t address[4], uint8_t mask[4], uint8_t gateway[4]) const {
    ParseDottedAddress(BoxText(AddressBox()).c_str(), address);
    ParseDottedAddress(BoxText(MaskBox()).c_str(), mask);
    ParseDottedAddress(BoxText(GatewayBox()).c_str(), gateway);
}

void CPageIPSettings::SetModified(bool modified) {
    m_bModified = modified;
    if (!m_pNotifyTarget) return;
    wxCommandEvent event(m_notifyType, 0);
    m_pNotifyTarget->AddPendingEvent(event);
}

void CPageIPSettings::SetNotify(wxEvtHandler* target, wxEventType type, wxWindow* owner) {
    m_pNotifyTarget = target;
    m_notifyType = type;
    m_pOwnerPanel = owner;
}

void CPageIPSettings::Reset() {
    m_bEnable = true;
    m_values = PortTabValues();
    m_bModified = false;
    m_pNotifyTarget = nullptr;
    m_notifyType = 0;
}

void CPageIPSettings::OnAddressModeClicked(wxCommandEvent&) {
    UpdateControls();
    SetModified(true);
}

void CPageIPSettings::OnAddressChanged(wxCommandEvent&) { SetModified(true); }
