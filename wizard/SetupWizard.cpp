#include "SetupWizard.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "DeviceZoneList.h"
#include "DiskSlots.h"
#include "PanelServices.h"
#include "PanelWizardPage.h"
#include "Ravlo_NAS_Dll.h"
#include "TimeZoneTables.h"
#include "WireText.h"
#include "WizardDeviceConfig.h"
#include "WizardPageEvents.h"
#include "WizardPages.h"

namespace {

// Order in which the destructor deletes the pages.
const int kDeleteOrder[] = {
    WIZARD_PAGE_WELCOME, WIZARD_PAGE_SERVER_NAME, WIZARD_PAGE_PASSWORD,
    WIZARD_PAGE_TIME,    WIZARD_PAGE_LANGUAGE,    WIZARD_PAGE_NETWORK,
    WIZARD_PAGE_RAID,    WIZARD_PAGE_DISK,        WIZARD_PAGE_RAID_ABOVE4,
    WIZARD_PAGE_USER,    WIZARD_PAGE_UPDATE,      WIZARD_PAGE_UPLOAD_PACKAGE,
    WIZARD_PAGE_CONFIRM, WIZARD_PAGE_CONFIGURING, WIZARD_PAGE_FINISH};

// A button of the wizard made wider. The width goes into the button's minimum, so that the
// wizard's sizers keep it through every later layout (a page change lays the buttons out
// anew and would undo a plain size); they also place it, so the row stays aligned.
// `otherLabel` is a label the button takes later (Next becomes Finish on the last page).
void WidenButton(wxWindow* button, int widen, const wxString& otherLabel = wxString()) {
    auto* control = dynamic_cast<wxControl*>(button);
    if (!control) return;
    int width = control->GetBestSize().x;
    if (!otherLabel.empty()) {
        const int frame = width - control->GetTextExtent(control->GetLabelText()).x;
        width = std::max(width,
                         control->GetTextExtent(wxControl::RemoveMnemonics(otherLabel)).x + frame);
    }
    control->SetMinSize(wxSize(width + widen, -1));
}

}  // namespace

CWizard::CWizard(const wxString& deviceKey, const wxString& modelName,
                 const wxString& internalModel, const wxString& displayModel, uint32_t,
                 const wxString& title, wxWindow* parent)
    : wxWizard(parent, wxID_ANY, title, wxNullBitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE),
      m_strDeviceKey(deviceKey),
      m_strModelName(modelName) {
    SetSettingsText(m_settings.deviceKey, StringToWireText(deviceKey));
    SetSettingsText(m_settings.modelName, StringToWireText(modelName));
    SetSettingsText(m_settings.internalModel, StringToWireText(internalModel));
    SetSettingsText(m_settings.displayModel, StringToWireText(displayModel));

    const std::string model = StringToWireText(modelName);
    const std::string platform = StringToWireText(internalModel);
    for (int id : WizardPageIds(model.c_str(), platform.c_str()))
        AddWizardPage(id, wxGetTranslation(WizardStepTitleOf(id)));
    if (auto* update = GetPageOf<CWizardUpdate>()) update->GetPanel()->SetModelName(modelName);
    if (auto* welcome = GetPageOf<CWizardWelcome>()) {
        welcome->GetPanel()->SetStepTable(&m_steps);
        // The steps are known now: the page is sized with them, before the wizard sizes
        // itself (its init-dialog event comes after the wizard is on the screen).
        welcome->GetPanel()->OnInitDialog();
        welcome->FitToPanel();
    }
    if (auto* confirm = GetPageOf<CWizardConfirm>()) {
        // The page area is sized once, for the largest page: the list takes room for the most
        // rows this wizard's pages can give (a row it cannot show would need scrolling).
        WizardSettings most = m_settings;
        most.manualTime = 1;
        most.ntpOn = 1;
        most.codePage = 1;
        most.dhcp = 0;
        most.diskCount = GetPageOf<CWizardRAIDAbove4Bays>() ? DISK_SLOTS_ABOVE4_DEFAULT
                         : GetPageOf<CWizardRAID>()         ? 2
                         : GetPageOf<CWizardDisk>()         ? 1
                                                            : 0;
        most.uploadFile = GetPageById(WIZARD_PAGE_UPLOAD_PACKAGE) ? 1 : 0;
        most.installFirmware = GetPageOf<CWizardUpdate>() ? 1 : 0;
        confirm->GetPanel()->ReserveRoomFor(most);
        confirm->FitToPanel();
    }
    // Every page goes into the page area, not only the first: a sizer whose only page is
    // hidden counts as hidden, and the next layout would leave no room for the pages.
    for (const auto& entry : m_pages) GetPageAreaSizer()->Add(entry.second);

    Bind(wxEVT_INIT_DIALOG, &CWizard::OnInitDialog, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizard::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CWizard::OnPageChanged, this);

    LoadServerSettings();
}

// The pages are deleted here because they hold pointers to m_settings and m_steps. Left to the
// base class, they would be destroyed as child windows only after those members were gone. A
// deleted child leaves its parent's list, so the base does not delete it a second time.
CWizard::~CWizard() {
    for (int id : kDeleteOrder) {
        for (auto& entry : m_pages) {
            if (entry.first != id || !entry.second) continue;
            delete entry.second;
            // Cleared so that the final loop, which deletes whatever is left, does not delete it
            // twice.
            entry.second = nullptr;
        }
    }
    for (auto& entry : m_pages) delete entry.second;  // pages of ids outside the order
    m_pages.clear();
}

CPanelWizardPage* CWizard::CreatePage(int pageId) {
    switch (pageId) {
        case WIZARD_PAGE_WELCOME:
            return new CWizardWelcome(this);
        case WIZARD_PAGE_SERVER_NAME:
            return new CWizardServerName(this);
        case WIZARD_PAGE_PASSWORD:
            return new CWizardPassword(this);
        case WIZARD_PAGE_TIME:
            return new CWizardTime(this);
        case WIZARD_PAGE_LANGUAGE:
            return new CWizardLanguage(this);
        case WIZARD_PAGE_NETWORK:
            return new CWizardNetwork(this);
        case WIZARD_PAGE_RAID:
            return new CWizardRAID(this);
        case WIZARD_PAGE_DISK:
            return new CWizardDisk(this);
        case WIZARD_PAGE_RAID_ABOVE4:
            return new CWizardRAIDAbove4Bays(this);
        case WIZARD_PAGE_UPDATE:
            return new CWizardUpdate(this);
        case WIZARD_PAGE_CONFIRM:
            return new CWizardConfirm(this);
        case WIZARD_PAGE_CONFIGURING:
            return new CWizardConfiguring(this);
        case WIZARD_PAGE_FINISH:
            return new CWizardFinish(this);
        case WIZARD_PAGE_USER:
            return new CWizardUser(this);
        case WIZARD_PAGE_UPLOAD_PACKAGE:
            return new CWizardUploadFile(this, UPLOAD_KIND_PACKAGE);
        case WIZARD_PAGE_UPLOAD_VIDEO:
            return new CWizardUploadFile(this, UPLOAD_KIND_VIDEO);
        default:
            return nullptr;
    }
}

// The step is added to the table before the page is looked up, so an id without a page still gets
// a step and its number is returned.
int CWizard::AddWizardPage(int pageId, const wxString& title) {
    const int step = m_steps.Add(pageId, title);
    // Both upload-file kinds share one page.
    const int slot = pageId == WIZARD_PAGE_UPLOAD_VIDEO ? WIZARD_PAGE_UPLOAD_PACKAGE : pageId;
    CPanelWizardPage* page = GetPageById(slot);
    if (!page) {
        // Created from pageId but stored under slot, so the upload kind that is added first
        // decides how the shared page is made.
        page = CreatePage(pageId);
        if (!page) return step;
        m_pages.emplace_back(slot, page);
    }
    page->GetSettingsPanel()->SetDeviceKey(m_strDeviceKey);
    page->GetSettingsPanel()->SetSettings(&m_settings);
    if (auto* time = dynamic_cast<CWizardTime*>(page)) time->GetPanel()->SetModel(m_strModelName);
    // m_pLastPage is null only for the first page. Links are set in both directions because Next
    // follows one and Back the other.
    if (m_pLastPage) {
        m_pLastPage->SetNext(page);
        page->SetPrev(m_pLastPage);
    }
    m_pLastPage = page;
    return step;
}

std::vector<int> CWizard::GetPageIds() const {
    std::vector<int> ids;
    for (wxWizardPage* p = GetFirstPage(); p; p = p->GetNext()) ids.push_back(PageIdOf(p));
    return ids;
}

// Looks up the id under which a page is stored. The shared upload page is found as
// WIZARD_PAGE_UPLOAD_PACKAGE and never as WIZARD_PAGE_UPLOAD_VIDEO.
CPanelWizardPage* CWizard::GetPageById(int pageId) const {
    for (const auto& entry : m_pages)
        if (entry.first == pageId) return entry.second;
    return nullptr;
}

CPanelWizardPage* CWizard::GetFirstPage() const {
    return m_pages.empty() ? nullptr : m_pages.front().second;
}

int CWizard::PageIdOf(const wxWizardPage* page) const {
    for (const auto& entry : m_pages)
        if (entry.second == page) return entry.first;
    return 0;
}

int CWizard::LoadServerSettings() {
    Ravlo_NAS_Dll* core = PanelCore();
    if (!core) return -1;
    SERVER_NODE node;
    if (core->GetServerByMac(m_strDeviceKey, &node) < 0) return -1;
    // The zone table differs between firmware versions, and the Myanmar row is there only
    // when the device has it: a zone travels as a position in the device's own list.
    const wxString version = WireTextToString(node.versionText, sizeof node.versionText);
    if (auto* time = GetPageOf<CWizardTime>()) {
        time->GetPanel()->SetVersion(version);
        time->GetPanel()->SetMyanmarFlag(node.myanmarFlag);
    }
    if (!core->EnsureSockets()) return -1;
    DEVICE_ANSWER answer;
    if (!core->ReadWithAccount(m_strDeviceKey, CMD_READ_CONFIG, answer)) return -1;
    WizardDeviceConfig config;
    if (!DecodeWizardDeviceConfig(answer.data(), answer.length(), config)) return -1;

    const wxString listedName = WireTextToString(node.name, sizeof node.name);
    if (auto* page = GetPageOf<CWizardServerName>())
        if (config.hasName) page->GetPanel()->SetServerName(config.name);
    if (auto* page = GetPageOf<CWizardWelcome>())
        page->GetPanel()->SetServerName(config.hasName ? config.name : listedName);
    StoreDeviceConfigModels(config, m_settings);
    if (auto* page = GetPageOf<CWizardPassword>())
        if (node.adminName[0])
            page->GetPanel()->SetAccountName(
                WireTextToString(node.adminName, sizeof node.adminName));
    if (auto* page = GetPageOf<CWizardLanguage>())
        if (config.hasCodePage) page->GetPanel()->SetCodePage(config.codePage);
    if (auto* page = GetPageOf<CWizardTime>()) {
        CWizardTimePanel* time = page->GetPanel();
        if (config.hasZoneName) time->SetGivenZoneName(config.zoneName);
        if (config.giveDeviceTime)
            time->SetDeviceTime(wxString(config.date), wxString(config.time), PanelNowMillis());
        if (config.hasNtpMode) time->SetNtpMode(config.ntpOn);
        if (config.hasNtpServer) time->SetNtpServer(config.ntpServer);
        // A device that keeps its own zone list numbers its zones by it. Old firmware numbers
        // them by the old table whatever it sends, so it is not asked. A failed or empty
        // answer leaves the built-in tables.
        DEVICE_ANSWER zones;
        if (!IsOldZoneFirmware(version) &&
            core->ReadWithAccount(m_strDeviceKey, CMD_TIME_ZONE_LIST, zones))
            time->SetDeviceZones(ParseZoneList(zones.data(), zones.length()));
    }
    if (auto* page = GetPageOf<CWizardNetwork>()) {
        SinglePortNetwork values = page->GetPanel()->GetValues();
        if (config.hasDhcp) values.dhcp = config.dhcp;
        uint8_t* targets[WIZARD_ADDR_COUNT] = {values.address, values.mask, values.gateway,
                                               values.dns1, values.dns2};
        for (int i = 0; i < WIZARD_ADDR_COUNT; ++i)
            if (config.hasAddress[i])
                std::copy(config.address[i], config.address[i] + 4, targets[i]);
        page->GetPanel()->SetValues(values);
    }
    auto giveDisks = [&config](CWizardDiskPanelBase* panel, DiskPage kind, int slots) {
        panel->SetDiskSlots(slots);
        const int texts = WizardConfigDiskTexts(kind, panel->GetDiskSlots());
        for (int i = 0; i < texts; ++i)
            panel->SetDiskText(i, config.disks.model[i], config.disks.capacity[i]);
    };
    if (auto* page = GetPageOf<CWizardRAID>()) giveDisks(page->GetPanel(), DiskPage::Raid, 2);
    if (auto* page = GetPageOf<CWizardRAIDAbove4Bays>())
        giveDisks(page->GetPanel(), DiskPage::RaidAbove4Bays, WizardAbove4Slots(config));
    if (GetPageOf<CWizardFinish>()) m_settings.furtherAction = 1;
    return 0;
}

int CWizard::Run() {
    CPanelWizardPage* first = GetFirstPage();
    // A wizard without pages counts as not finished and gives wxID_CANCEL.
    const bool finished = first && RunWizard(first);
    // Finish after an aborted configuring run is no completed setup.
    if (!finished)
        m_exitCode = wxID_CANCEL;
    else
        m_exitCode = m_settings.configuringResult == 0 ? wxID_OK : wxID_ABORT;
    return m_exitCode;
}

void CWizard::OnInitDialog(wxInitDialogEvent& event) {
    for (wxWizardPage* p = GetFirstPage(); p; p = p->GetNext()) {
        wxCommandEvent init(wxEVT_INIT_DIALOG, 0);
        p->GetEventHandler()->AddPendingEvent(init);
    }
    if (wxWindow* cancel = FindWindow(wxID_CANCEL)) {
        cancel->SetLabel(_("Cancel"));
        WidenButton(cancel, 20);
    }
    // The toolkit's own label of the last page's button.
    WidenButton(FindWindow(wxID_FORWARD), 10, wxGetTranslation("&Finish"));
    WidenButton(FindWindow(wxID_BACKWARD), 10);
    Layout();
    event.Skip();
}

// The event's page is the one being left. Going back stores nothing and cannot be refused here,
// and the confirm and configuring pages are not asked to store either. After a veto no leaving
// event is posted, since the page stays.
void CWizard::OnPageChanging(wxWizardEvent& event) {
    wxWizardPage* page = event.GetPage();
    if (event.GetDirection()) {
        const int id = PageIdOf(page);
        const bool hasLeaveStep = id != WIZARD_PAGE_CONFIRM && id != WIZARD_PAGE_CONFIGURING;
        auto* panelPage = dynamic_cast<CPanelWizardPage*>(page);
        if (hasLeaveStep && panelPage && !panelPage->GetSettingsPanel()->StoreSettings()) {
            event.Veto();
            return;
        }
    }
    if (page) PostPageEvent(page, TAVORI_EVT_PAGE_LEAVING);
}

void CWizard::OnPageChanged(wxWizardEvent&) {
    if (wxWizardPage* page = GetCurrentPage()) PostPageEvent(page, TAVORI_EVT_PAGE_SHOWN);
}

int RunSetupWizard(Ravlo_NAS_Dll& core, const WizardRequest& request) {
    PanelServices withCore;
    withCore.core = [&core] { return &core; };
    ScopedPanelServices scope(withCore);
    int code = wxID_CANCEL;
    {
        CWizard wizard(request.macText, request.model, request.internalModel, request.displayModel,
                       request.protocolLevel, request.title, request.parent);
        code = wizard.Run();
    }
    // Nothing opened later may take a page of this wizard as its parent.
    core.SetParentWindow(nullptr);
    return code;
}
