#pragma once
// One port's (or one trunk's) IPv4 settings: DHCP or fixed address, mask and gateway. A tab of
// the multi-port panels' inner notebooks, never a page or a sheet tab by itself.
//
// Owners: create it with the port index and their notebook, SetValues, InitControls, SetNotify,
// add it to the notebook; later ValidateAddresses and, when it returns null, read GetValues
// (the older layout) or GetAddresses (interface records). The modified flag is read directly.
#include <wx/event.h>
#include <wx/panel.h>

#include "InterfaceRecordRules.h"
#include "NetworkBoxes.h"

class wxTextCtrl;

// What a tab posts to its owner panel when its modified flag changes (the panels that pass the
// sheet's own type through use that one instead).
wxDECLARE_EVENT(TAVORI_EVT_PORT_TAB_MODIFIED, wxCommandEvent);

class CPageIPSettings : public wxPanel {
public:
    CPageIPSettings(int portIndex, wxWindow* parent);

    void SetValues(const PortTabValues& values) { m_values = values; }
    const PortTabValues& GetValues() const { return m_values; }
    int GetPortIndex() const { return m_portIndex; }

    // Fills the controls from the values; not modified afterwards.
    void InitControls();
    // DHCP flag from the radio button; which controls may be used.
    void UpdateControls();
    // Only the radio buttons, boxes and labels follow the flag; the tab itself stays enabled.
    bool Enable(bool enable = true) override;
    bool IsEnabledFlag() const { return m_bEnable; }

    // The first box whose text is refused (after its message and the undo), or null. With DHCP
    // nothing is read. Accepted texts become the stored values.
    wxTextCtrl* ValidateAddresses();
    // The current texts, parsed leniently, without any check; the stored values stay.
    void GetAddresses(uint8_t address[4], uint8_t mask[4], uint8_t gateway[4]) const;

    void SetModified(bool modified);
    bool IsModified() const { return m_bModified; }
    void ResetModified() { m_bModified = false; }
    void SetNotify(wxEvtHandler* target, wxEventType type, wxWindow* owner = nullptr);
    // Back to the values of construction.
    void Reset();

    wxTextCtrl* AddressBox() const;
    wxTextCtrl* MaskBox() const;
    wxTextCtrl* GatewayBox() const;

private:
    void OnAddressModeClicked(wxCommandEvent& event);
    void OnAddressChanged(wxCommandEvent& event);
    void OnAddressKillFocus(wxFocusEvent& event);
    const uint8_t* StoredFor(const wxTextCtrl* box) const;

    bool m_bEnable = true;
    PortTabValues m_values;
    bool m_bModified = false;
    wxEvtHandler* m_pNotifyTarget = nullptr;
    wxEventType m_notifyType = 0;
    wxWindow* m_pOwnerPanel = nullptr;
    int m_portIndex = 0;
    bool m_bFocusBound = false;
    CAcceptedTexts m_accepted;
};
