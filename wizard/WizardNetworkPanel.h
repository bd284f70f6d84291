#pragma once
// The IPv4 settings of a device with one network port: DHCP or fixed address, mask and gateway,
// the two DNS servers and, from firmware 4.1.0 on, automatic or given DNS. The wizard's page
// "CWizardNetwork" (stores into WizardSettings) and the sheet's tab "Network Settings" (sends
// the single-port form of command 23).
//
// Owners set the values (SetValues; the sheet also SetVersionText) before the init-dialog event.
#include <wx/string.h>

#include "NetworkBoxes.h"
#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "SinglePortNetworkRules.h"
#include "WizardSettingsPage.h"

class wxTextCtrl;

class CWizardNetworkPanel : public CSettingsPanel {
public:
    explicit CWizardNetworkPanel(wxWindow* parent);

    void SetVersionText(const wxString& version) { m_strVersion = version; }
    void SetValues(const SinglePortNetwork& values) { m_values = values; }
    const SinglePortNetwork& GetValues() const { return m_values; }

    bool Validate(bool silent) override;
    void OnInitDialog() override;

    void UpdateAddressControls();
    void UpdateDnsControls();

protected:
    void StoreInto(WizardSettings& record) override;
    int SendToDevice(Ravlo_NAS_Dll& core) override;

private:
    void OnAddressModeClicked(wxCommandEvent& event);
    void OnAddressChanged(wxCommandEvent& event);
    void OnDnsModeClicked(wxCommandEvent& event);
    void OnAddressKillFocus(wxFocusEvent& event);
    uint8_t* StoredFor(const wxTextCtrl* box);
    bool IsDnsBox(const wxTextCtrl* box) const;

    wxString m_strVersion;
    SinglePortNetwork m_values;
    CAcceptedTexts m_accepted;
    bool m_bFocusBound = false;
};

// The wizard page (id 5010) holding the panel.
using CWizardNetwork = CWizardSettingsPage<CWizardNetworkPanel, 5010>;
