#pragma once
// The sheet's "Network Settings" tab for a device with two or more ports described one by one
// (the older layout): standalone or trunked ports, the trunks' bonding mode, one port tab per
// port or trunk, and the two DNS servers; Apply sends the multi-port form of command 23.
//
// The sheet: SetValues, SetDeviceKey, SetNotify, then the init-dialog event; it connects its
// notebook page-changed events to ShowSelectedTab. It treats the panel as changed while
// IsAnyModified() (the panel or one of its tabs).
#include "MultiPortNetworkRules.h"
#include "NetworkBoxes.h"
#include "SettingsPanel.h"

class CPageIPSettings;
class wxBookCtrlEvent;
class wxComboBox;
class wxNotebook;
class wxTextCtrl;

class CWizardNetworkExPanel : public CSettingsPanel {
public:
    explicit CWizardNetworkExPanel(wxWindow* parent);
    ~CWizardNetworkExPanel() override;

    // The port count is clamped to the eight tabs and records the panel holds.
    void SetValues(const MultiPortNetwork& values);
    const MultiPortNetwork& GetValues() const { return m_values; }

    bool Validate(bool silent) override;
    bool Apply() override;
    void OnInitDialog() override;
    bool IsAnyModified() const;

    void UpdateTrunking();
    int AddPortPages();
    void ShowSelectedTab(wxBookCtrlEvent& event);
    wxNotebook* GetNotebook() const { return m_pNotebook; }
    CPageIPSettings* GetPortTab(int slot) const;

private:
    void CreatePortTabs();
    void RemoveAllPages();
    void DestroyTabs();
    void OnNicModeSelected(wxCommandEvent& event);
    void OnTrunkingModeSelected(wxCommandEvent& event);
    void OnDnsChanged(wxCommandEvent& event);
    void OnDnsKillFocus(wxFocusEvent& event);
    int SelectedValue(const wxComboBox* box) const;

    CPageIPSettings* m_tabs[MAX_NETWORK_PORTS] = {};
    MultiPortNetwork m_values;
    wxNotebook* m_pNotebook = nullptr;
    wxComboBox* m_pModeBox = nullptr;
    wxComboBox* m_pBondingBox = nullptr;
    CAcceptedTexts m_accepted;
    bool m_bFocusBound = false;
};
