#pragma once
// The sheet's network tab for devices that describe their interfaces as records (tag 400):
// port pairs standalone or joined into trunk groups (edited in the bonding dialog), one port
// tab per standalone port or group, the default-gateway interface and the DNS settings; Apply
// sends the records with the interface-record form of command 23.
//
// The sheet: SetDeviceKey, SetPortCount, SetGatewayValue, SetReceivedRecords, SetDnsMode,
// SetDnsServers (the servers the device keeps; otherwise both stay 0.0.0.0), SetNotify,
// ResetModified, then the init-dialog event; it connects its notebook page-changed events to
// ShowSelectedTab.
#include <vector>

#include "InterfaceRecordRules.h"
#include "NetworkBoxes.h"
#include "SettingsPanel.h"

class CPageIPSettings;
class wxBookCtrlEvent;
class wxComboBox;
class wxNotebook;
class wxTextCtrl;

class CWizardNetworkAd : public CSettingsPanel {
public:
    explicit CWizardNetworkAd(wxWindow* parent);
    ~CWizardNetworkAd() override;

    // Clamped to 1..8 (the bonding grid's rows).
    void SetPortCount(int count);
    int GetPortCount() const { return m_portCount; }
    void SetGatewayValue(int value) { m_gatewayValue = value; }
    int GetGatewayValue() const { return m_gatewayValue; }
    // A copy: the panel reads it, never changes it.
    void SetReceivedRecords(const std::vector<NETWORK_INTERFACE>& records) { m_received = records; }
    void SetDnsMode(int mode) { m_dnsMode = mode; }
    int GetDnsMode() const { return m_dnsMode; }
    void SetDnsServers(const uint8_t dns1[4], const uint8_t dns2[4]);
    const std::vector<int32_t>& GetPairList() const { return m_pairs; }
    const std::vector<int32_t>& GetGroupModes() const { return m_groupModes; }

    bool Validate(bool silent) override;
    bool Apply() override;
    void OnInitDialog() override;

    void ReloadTabs();
    void UpdateDnsControls();
    void UpdateAutoDnsChoice();
    void ShowSelectedTab(wxBookCtrlEvent& event);
    wxNotebook* GetNotebook() const { return m_pNotebook; }
    CPageIPSettings* GetTab(size_t page) const;

    // What Apply would send: the records in sending order, their bond count.
    std::vector<NETWORK_INTERFACE> RecordsToSend(int& bondCount);

private:
    void RemoveAllTabs();
    void BuildPortTabs();
    void OnBondingSettings(wxCommandEvent& event);
    void OnDnsModeClicked(wxCommandEvent& event);
    void OnValueChanged(wxCommandEvent& event);
    void OnTabModified(wxCommandEvent& event);
    void OnDnsKillFocus(wxFocusEvent& event);
    bool CheckDnsServer(const char* boxName, uint8_t value[4], bool quiet, bool primary);

    std::vector<NETWORK_INTERFACE> m_received;
    int m_portCount = 1;
    int m_gatewayValue = 0;
    int m_dnsMode = -1;
    uint8_t m_dns1[4] = {};
    uint8_t m_dns2[4] = {};
    uint8_t m_deviceDns1[4] = {};  // the primary server the device reported
    wxNotebook* m_pNotebook = nullptr;
    wxWindow* m_pSettingsButton = nullptr;
    wxComboBox* m_pGatewayChoice = nullptr;
    std::vector<int32_t> m_pairs;
    std::vector<int32_t> m_groupModes;
    CAcceptedTexts m_accepted;
    bool m_bFocusBound = false;
};
