#include "DlgConfigProperty.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "ConfigPageValues.h"
#include "ControlLookup.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "SheetApplyRules.h"
#include "WireText.h"
#include "WizardLanguagePanel.h"
#include "WizardNetworkAd.h"
#include "WizardNetworkExPanel.h"
#include "WizardNetworkPanel.h"
#include "WizardPasswordPanel.h"
#include "WizardServerNamePanel.h"
#include "WizardTimePanel.h"
#include "XrcMissing.h"

wxDEFINE_EVENT(EVT_PAGE_MODIFIED, wxCommandEvent);

wxBEGIN_EVENT_TABLE(CDlgConfigProperty, wxDialog)
    EVT_INIT_DIALOG(CDlgConfigProperty::OnInitDialog)
    EVT_BUTTON(XRCID("IDAPPLY"), CDlgConfigProperty::OnApply)
    EVT_BUTTON(wxID_OK, CDlgConfigProperty::OnOK)
    EVT_BUTTON(wxID_CANCEL, CDlgConfigProperty::OnCancel)
    EVT_CLOSE(CDlgConfigProperty::OnClose)
    EVT_NOTEBOOK_PAGE_CHANGED(XRCID("IDC_TAB"), CDlgConfigProperty::OnPageChanged)
    EVT_COMMAND(wxID_ANY, EVT_PAGE_MODIFIED, CDlgConfigProperty::OnPageModified)
wxEND_EVENT_TABLE()

namespace {

// The result is copied into a std::string because the buffer from utf8_str() is a temporary that
// ends with the statement.
std::string Translate(const char* key) {
    return std::string(wxGetTranslation(wxString::FromUTF8(key)).utf8_str());
}

}  // namespace

CDlgConfigProperty::CDlgConfigProperty(wxWindow* parent, wxWindowID, const wxString&,
                                       const wxPoint&, const wxSize&, long) {
    LoadXrcDialog(this, parent, wxS("IDD_DLG_CONFIG_WIZARD"));
    m_pNotebook = FindControl<wxNotebook>(this, "IDC_TAB");
}

CDlgConfigProperty::~CDlgConfigProperty() {
    // The sheet owns its pages: take them out of the notebook before destroying them.
    if (m_pNotebook) {
        while (m_pNotebook->GetPageCount() > 0) m_pNotebook->RemovePage(0);
    }
    for (wxWindow* page :
         std::initializer_list<wxWindow*>{m_pServerName, m_pPassword, m_pLanguage, m_pTime,
                                          m_pNetwork, m_pNetworkEx, m_pNetworkAd}) {
        if (page) page->Destroy();
    }
}

bool CDlgConfigProperty::Query(uint16_t command, std::vector<uint8_t>& answer) {
    if (!m_core) {
        // Without a core only a given configuration answer is there to read.
        if (command != CMD_READ_CONFIG || m_givenAnswer.empty()) return false;
        answer = m_givenAnswer;
        return true;
    }
    SERVER_NODE node;
    if (m_core->GetServerByMac(m_key, &node) < 0 || !m_core->EnsureSockets()) return false;
    DEVICE_ANSWER got;
    if (!m_core->ReadWithAccount(m_key, command, got)) return false;
    answer = got.bytes;
    return true;
}

int CDlgConfigProperty::ReadServerConfig() {
    std::vector<uint8_t> answer;
    if (!Query(CMD_READ_CONFIG, answer)) return -1;
    ServerConfig config;
    if (!ParseServerConfig(answer.data(), int(answer.size()), config)) return -1;
    m_config = config;
    if (!m_core) return 0;
    if (const char* stored = m_core->GetServerUserName(m_key)) {
        if (stored[0]) m_userName = wxString::FromUTF8(stored);
    }
    return 0;
}

// A failed query gives an empty list, and the time panel is then built without zones from the
// device.
ZoneList CDlgConfigProperty::ReadTimeZoneList() {
    std::vector<uint8_t> answer;
    if (!Query(CMD_TIME_ZONE_LIST, answer)) return {};
    return ParseZoneList(answer.data(), int(answer.size()));
}

void CDlgConfigProperty::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    if (m_initialised) return;
    m_initialised = true;
    SetTitle(GetTitle() + m_serverName);
    ReadServerConfig();
    BuildConfigPages();
    if (m_pNotebook && m_pNotebook->GetPageCount() > 0) m_pNotebook->SetSelection(0);
    if (wxWindow* apply = FindWindow(XRCID("IDAPPLY"))) apply->Disable();
    FitToAllTabs();
}

void CDlgConfigProperty::FitToAllTabs() {
    if (!m_pNotebook || !m_pNotebook->GetHandle()) return;
    // GTK scrolls tabs that do not fit with arrows that change the page, so a tab past the
    // edge looks absent; the toolkit's best size counts the pages, not the tabs. Without
    // scrolling GTK asks for the width of all tabs: that width becomes the minimum, and
    // scrolling is turned on again.
    using ScrollableFn = void (*)(void*, int);
    using PreferredWidthFn = void (*)(void*, int*, int*);
    static const auto setScrollable =
        reinterpret_cast<ScrollableFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_set_scrollable"));
    static const auto preferredWidth =
        reinterpret_cast<PreferredWidthFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    if (!setScrollable || !preferredWidth) return;
    int tabsWidth = 0, natural = 0;
    setScrollable(m_pNotebook->GetHandle(), 0);
    preferredWidth(m_pNotebook->GetHandle(), &tabsWidth, &natural);
    setScrollable(m_pNotebook->GetHandle(), 1);
    // The pages came after the sheet took its size, and a minimum given in full hides the
    // pages' own: a network page of several ports needs more height than the resource gives.
    const wxSize min = m_pNotebook->GetMinSize(), pages = m_pNotebook->GetBestSize();
    m_pNotebook->SetMinSize(
        wxSize(std::max({min.x, tabsWidth, pages.x}), std::max(min.y, pages.y)));
    if (GetSizer()) GetSizer()->SetSizeHints(this);
}

int CDlgConfigProperty::BuildConfigPages() {
    if (!m_pNotebook) return 0;
    const ServerConfig& c = m_config;
    std::vector<CSettingsPanel*> created;
    created.push_back(CreateNetworkPage());

    m_pLanguage = new CWizardLanguagePanel(m_pNotebook);
    m_pLanguage->SetDeviceKey(m_key);
    if (c.codePage != -1) m_pLanguage->SetCodePage(c.codePage);
    created.push_back(m_pLanguage);

    m_pPassword = new CWizardPasswordPanel(m_pNotebook);
    m_pPassword->SetDeviceKey(m_key);
    m_pPassword->SetAccountName(m_userName);
    created.push_back(m_pPassword);

    m_pTime = new CWizardTimePanel(m_pNotebook);
    m_pServerName = new CWizardServerNamePanel(m_pNotebook);
    FillTimePage();
    created.push_back(m_pTime);

    m_pServerName->SetDeviceKey(m_key);
    m_pServerName->SetServerName(WireTextToString(ServerNamePageValue(c)));
    created.push_back(m_pServerName);

    for (CSettingsPanel* page : created) {
        page->SetNotify(this, EVT_PAGE_MODIFIED);
        page->ResetModified();
        m_pNotebook->InsertPage(0, page, page->GetTabTitle(), false);
    }
    for (size_t i = 0; i < m_pNotebook->GetPageCount(); ++i) {
        wxInitDialogEvent init(0);
        m_pNotebook->GetPage(i)->GetEventHandler()->AddPendingEvent(init);
    }
    return int(m_pNotebook->GetPageCount());
}

CSettingsPanel* CDlgConfigProperty::CreateNetworkPage() {
    const ServerConfig& c = m_config;
    switch (ChooseNetworkPage(c)) {
        case NetworkPage::SinglePort:
            m_pNetwork = new CWizardNetworkPanel(m_pNotebook);
            m_pNetwork->SetDeviceKey(m_key);
            m_pNetwork->SetVersionText(m_versionText);
            m_pNetwork->SetValues(SinglePortPageValues(c));
            return m_pNetwork;
        case NetworkPage::MultiPort: {
            m_pNetworkEx = new CWizardNetworkExPanel(m_pNotebook);
            m_pNetworkEx->SetDeviceKey(m_key);
            m_pNetworkEx->SetValues(MultiPortPageValues(c));
            CWizardNetworkExPanel* panel = m_pNetworkEx;
            Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [panel](wxBookCtrlEvent& e) {
                panel->ShowSelectedTab(e);
                e.Skip();
            });
            return m_pNetworkEx;
        }
        case NetworkPage::InterfaceRecords:
            break;
    }
    m_pNetworkAd = new CWizardNetworkAd(m_pNotebook);
    PrepareNetworkAdPage();
    return m_pNetworkAd;
}

void CDlgConfigProperty::FillTimePage() {
    const ServerConfig& c = m_config;
    m_pTime->SetDeviceKey(m_key);
    m_pTime->SetModel(m_model);
    m_pTime->SetVersion(m_versionText);
    m_pTime->SetMyanmarFlag(c.myanmarFlag);
    m_pTime->SetDeviceZones(ReadTimeZoneList());
    const TimePageValues values = TimePageValuesOf(c);
    if (values.hasZoneName) m_pTime->SetGivenZoneName(WireTextToString(values.zoneName));
    if (values.hasDeviceTime)
        m_pTime->SetDeviceTime(wxString::FromUTF8(values.date), wxString::FromUTF8(values.time),
                               PanelNowMillis());
    m_pTime->SetNtpMode(values.ntpOn);
    m_pTime->SetNtpServer(WireTextToString(values.ntpServer));
}

void CDlgConfigProperty::PrepareNetworkAdPage() {
    if (!m_pNetworkAd) return;
    m_pNetworkAd->SetDeviceKey(m_key);
    m_pNetworkAd->SetPortCount(m_config.portCount);
    m_pNetworkAd->SetGatewayValue(m_config.gatewayValue);
    m_pNetworkAd->SetReceivedRecords(m_config.interfaces);
    m_pNetworkAd->SetDnsMode(m_config.dnsMode);
    // The servers the device keeps: an all-fixed layout must send given servers, and 0.0.0.0
    // would replace them.
    m_pNetworkAd->SetDnsServers(m_config.storedDns1, m_config.storedDns2);
    CWizardNetworkAd* panel = m_pNetworkAd;
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [panel](wxBookCtrlEvent& e) {
        panel->ShowSelectedTab(e);
        e.Skip();
    });
}

// The multi-port panel is asked through IsAnyModified() instead of IsModified(), so it needs its
// own test ahead of the general one. Null and windows that are not settings panels count as
// unmodified.
bool CDlgConfigProperty::IsPageModified(wxWindow* page) const {
    if (!page) return false;
    if (page == m_pNetworkEx) return m_pNetworkEx->IsAnyModified();
    if (auto* panel = dynamic_cast<CSettingsPanel*>(page)) return panel->IsModified();
    return false;
}

void CDlgConfigProperty::UpdateApplyButton() {
    wxWindow* apply = FindWindow(XRCID("IDAPPLY"));
    if (!apply || !m_pNotebook) return;
    const int selected = m_pNotebook->GetSelection();
    apply->Enable(selected != wxNOT_FOUND &&
                  IsPageModified(m_pNotebook->GetPage(size_t(selected))));
}

void CDlgConfigProperty::OnPageModified(wxCommandEvent&) { UpdateApplyButton(); }

void CDlgConfigProperty::OnPageChanged(wxBookCtrlEvent& event) { event.Skip(); }

// A page that is not in the notebook leaves the selection as it is.
void CDlgConfigProperty::SelectPage(wxWindow* page) {
    if (!m_pNotebook || !page) return;
    const int index = m_pNotebook->FindPage(page);
    if (index != wxNOT_FOUND) m_pNotebook->SetSelection(size_t(index));
}

bool CDlgConfigProperty::ValidateConfigPages() {
    CSettingsPanel* order[] = {m_pServerName, m_pTime,      m_pLanguage, m_pNetwork,
                               m_pNetworkEx,  m_pNetworkAd, m_pPassword};
    for (CSettingsPanel* page : order) {
        // A tab the user left alone holds what the device reported and applies nothing: its
        // checks would only block the edited tabs (a fixed device without a gateway, a code
        // page outside the table, an unreachable time server).
        if (!page || !IsPageModified(page)) continue;
        if (!page->Validate(false)) {
            SelectPage(page);
            return false;
        }
    }
    return true;
}

bool CDlgConfigProperty::ApplyConfigPages() {
    Disable();
    if (!ValidateConfigPages()) {
        Enable();
        return false;
    }
    struct Step {
        CSettingsPanel* page;
        bool network;
    };
    const Step steps[] = {{m_pServerName, false}, {m_pTime, false},   {m_pPassword, false},
                          {m_pLanguage, false},   {m_pNetwork, true}, {m_pNetworkEx, true},
                          {m_pNetworkAd, true}};
    std::vector<TabApplyFailure> failures;
    CSettingsPanel* firstFailed = nullptr;
    bool networkChanged = false;
    for (const Step& s : steps) {
        if (!s.page || !IsPageModified(s.page)) continue;
        if (s.page->Apply()) {
            networkChanged = networkChanged || s.network;
            continue;
        }
        failures.push_back(
            {std::string(s.page->GetTabTitle().utf8_str()), s.page->GetApplyResult()});
        if (!firstFailed) firstFailed = s.page;
    }
    if (!failures.empty()) {
        // A failed tab is never passed over as applied: say which, and stay on it.
        ShowMessageBox(wxString::FromUTF8(ApplyFailureMessage(failures, Translate)), _("Error"),
                       wxOK | wxICON_ERROR, this);
        SelectPage(firstFailed);
    }
    bool restarted = false;
    if (networkChanged &&
        ShowMessageBox(_("The server configuration has been changed, you need to restart the "
                         "server for changes to take effect. Restart the server now?"),
                       _("Warning"), wxYES_NO | wxICON_EXCLAMATION, this) == wxYES) {
        ProtocolSleepMs(SHEET_RESTART_DELAY_MS);
        RestartUntilBack([this] {
            return m_core ? m_core->RestartAndWait(m_key, SHEET_RESTART_WAIT_MS, false, nullptr)
                          : int(DEVICE_UNUSABLE);
        });
        restarted = true;
    }
    UpdateApplyButton();
    Enable();
    if (restarted && failures.empty()) EndOnce(wxID_OK);
    return failures.empty();
}

// EndModal must not run twice for one modal loop, so the first result wins. Outside a modal loop
// only the return code is recorded.
void CDlgConfigProperty::EndOnce(int result) {
    if (m_ended) return;
    if (IsModal()) {
        m_ended = true;
        EndModal(result);
    } else {
        SetReturnCode(result);
    }
}

void CDlgConfigProperty::OnApply(wxCommandEvent&) { ApplyConfigPages(); }

void CDlgConfigProperty::OnOK(wxCommandEvent&) {
    if (ApplyConfigPages()) EndOnce(wxID_OK);
}

// Drops edits that were not sent; what an earlier Apply sent to the device is not undone.
void CDlgConfigProperty::OnCancel(wxCommandEvent&) { EndOnce(wxID_CANCEL); }

void CDlgConfigProperty::OnClose(wxCloseEvent&) { EndOnce(wxID_CANCEL); }
