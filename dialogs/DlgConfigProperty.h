#pragma once
// The configuration sheet: the settings panels as notebook tabs over the device's
// configuration (command 2) and time-zone list (command 44). Apply and OK validate every tab,
// then apply the changed ones; after a network change the sheet offers to restart the device.
// A tab that could not be applied is named to the user and the sheet stays open.
#include <cstdint>
#include <vector>

#include <wx/dialog.h>

#include "ServerConfigAnswer.h"

class Ravlo_NAS_Dll;
class CSettingsPanel;
class CWizardLanguagePanel;
class CWizardNetworkAd;
class CWizardNetworkExPanel;
class CWizardNetworkPanel;
class CWizardPasswordPanel;
class CWizardServerNamePanel;
class CWizardTimePanel;
class wxBookCtrlEvent;
class wxNotebook;

// Queued by every settings panel and port tab of the sheet when its modified flag changes.
wxDECLARE_EVENT(EVT_PAGE_MODIFIED, wxCommandEvent);

class CDlgConfigProperty : public wxDialog {
public:
    CDlgConfigProperty(wxWindow* parent, wxWindowID id = 5030,
                       const wxString& title = wxS("Orvanta"),
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(310, 220), long style = wxDEFAULT_DIALOG_STYLE);
    ~CDlgConfigProperty() override;

    // ---- what the core sets before ShowModal ----
    void SetCore(Ravlo_NAS_Dll* core) { m_core = core; }
    void SetServerName(const wxString& name) { m_serverName = name; }
    void SetKey(const wxString& key) { m_key = key; }
    void SetModel(const wxString& model) { m_model = model; }
    void SetUserName(const wxString& name) { m_userName = name; }
    void SetVersionText(const wxString& version) { m_versionText = version; }

    // ---- for the tests ----
    // A configuration answer read in place of the device's when the sheet has no core.
    void SetConfigAnswer(const std::vector<uint8_t>& answer) { m_givenAnswer = answer; }
    wxNotebook* GetNotebook() const { return m_pNotebook; }
    const ServerConfig& GetConfig() const { return m_config; }
    // Validates every tab and applies the changed ones; false keeps the sheet open.
    bool ApplyConfigPages();

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnPageModified(wxCommandEvent& event);

    int ReadServerConfig();
    ZoneList ReadTimeZoneList();
    int BuildConfigPages();
    // The parts of BuildConfigPages: the one network page the answer calls for, and the time
    // page's values (with the device's zone list).
    CSettingsPanel* CreateNetworkPage();
    void FillTimePage();
    void PrepareNetworkAdPage();
    // Widens the sheet until every tab's title shows and grows it to hold its largest page.
    void FitToAllTabs();
    bool ValidateConfigPages();
    void UpdateApplyButton();
    bool IsPageModified(wxWindow* page) const;
    void SelectPage(wxWindow* page);
    // The last answer of a query with the account tags when it came from the listed device.
    bool Query(uint16_t command, std::vector<uint8_t>& answer);
    void EndOnce(int result);

    Ravlo_NAS_Dll* m_core = nullptr;
    wxString m_serverName;
    wxString m_key;
    wxString m_model;
    wxString m_userName;
    wxString m_versionText;
    ServerConfig m_config;
    std::vector<uint8_t> m_givenAnswer;

    CWizardServerNamePanel* m_pServerName = nullptr;
    CWizardPasswordPanel* m_pPassword = nullptr;
    CWizardLanguagePanel* m_pLanguage = nullptr;
    CWizardTimePanel* m_pTime = nullptr;
    CWizardNetworkPanel* m_pNetwork = nullptr;
    CWizardNetworkExPanel* m_pNetworkEx = nullptr;
    CWizardNetworkAd* m_pNetworkAd = nullptr;
    wxNotebook* m_pNotebook = nullptr;
    bool m_initialised = false;  // init-dialog runs on every Show
    bool m_ended = false;        // EndModal at most once

    wxDECLARE_EVENT_TABLE();
};
