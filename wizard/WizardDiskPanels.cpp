#include "WizardDiskPanels.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "DiskQuery.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardNavigation.h"
#include "WizardSettings.h"

namespace {

const char* RadioName(DiskPage page, DiskChoice choice) {
    if (page == DiskPage::Single) {
        switch (choice) {
            case DiskChoice::None:
                return "IDC_NO_INIT_DISK";
            case DiskChoice::Single:
                return "IDC_DO_INIT_DISK";
            default:
                return nullptr;
        }
    }
    switch (choice) {
        case DiskChoice::None:
            return "IDC_KZP_DISKINIT_NONE";
        case DiskChoice::Single:
            return "IDC_KZP_DISKINIT_SINGLE";
        case DiskChoice::Raid1:
            return page == DiskPage::Raid ? "IDC_KZP_DISKINIT_RAID1" : nullptr;
        case DiskChoice::Raid0:
            return page == DiskPage::Raid ? "IDC_KZP_DISKINIT_RAID0" : nullptr;
        case DiskChoice::Jbod:
            return page == DiskPage::Raid ? "IDC_KZP_DISKINIT_JBOD" : nullptr;
        case DiskChoice::SelectRaid:
            return page == DiskPage::RaidAbove4Bays ? "IDC_KZP_DISKINIT_SELECT_RAID" : nullptr;
    }
    return nullptr;
}

const DiskChoice kChoices[] = {DiskChoice::None,  DiskChoice::Single, DiskChoice::Raid1,
                               DiskChoice::Raid0, DiskChoice::Jbod,   DiskChoice::SelectRaid};

bool AllowSkipFormatDisk() {
    Ravlo_NAS_Dll* core = PanelCore();
    return core && core->m_allowSkipFormatDisk;
}

}  // namespace

CWizardDiskPanelBase::CWizardDiskPanelBase(wxWindow* parent, DiskPage page,
                                           const wxString& resource)
    : CSettingsPanel(parent, resource, wxTRANSLATE("Disk Initialization")), m_page(page) {
    m_slots.slotCount = 1;
    m_pList = FindControl<wxListCtrl>(this, "IDC_DISKS_LIST");
    m_pCombo = FindControl<wxComboBox>(this, "IDC_COMBO_RAID_CONFIGURATION");
    m_pRaidLabel = FindWindow(XRCID("IDC_STATIC_RAID_CONFIG"));
    Bind(wxEVT_BUTTON, &CWizardDiskPanelBase::OnRescan, this, XRCID("IDC_BUTTON_RESCAN"));
    for (DiskChoice c : kChoices)
        if (const char* name = RadioName(m_page, c))
            Bind(wxEVT_RADIOBUTTON, &CWizardDiskPanelBase::OnChoiceClicked, this, XRCID(name));
}

void CWizardDiskPanelBase::SetDiskSlots(int32_t reported) {
    m_slots.slotCount = ClampSlotCount(m_page, reported);
}

void CWizardDiskPanelBase::SetDiskText(int slot, const char* model, const char* capacity) {
    ::SetDiskText(m_slots, slot, model, capacity);
}

wxRadioButton* CWizardDiskPanelBase::Radio(DiskChoice choice) const {
    const char* name = RadioName(m_page, choice);
    return name ? FindControl<wxRadioButton>(this, name) : nullptr;
}

void CWizardDiskPanelBase::OnInitDialog() {
    if (m_pList) {
        // ClearAll drops the columns too, so running the init again does not add them twice.
        m_pList->ClearAll();
        m_pList->InsertColumn(0, _("Drive"), wxLIST_FORMAT_LEFT, 50);
        m_pList->InsertColumn(1, wxS("Model"), wxLIST_FORMAT_LEFT, 210);
        m_pList->InsertColumn(2, wxS("Capacity"), wxLIST_FORMAT_LEFT, 100);
    }
    QueryDisks();
    // QueryDisks does these steps itself on success, but returns early without a core or when the
    // user gives up. Repeating them gives the page a consistent state from the slots it already
    // holds.
    ShowDisks();
    EnableChoices();
    SelectDefault();
}

void CWizardDiskPanelBase::QueryDisks() {
    std::unique_ptr<CoreDiskSource> coreSource;
    DiskSource* source = m_pSource;
    if (!source) {
        Ravlo_NAS_Dll* core = PanelCore();
        if (!core) return;
        coreSource = std::make_unique<CoreDiskSource>(*core);
        source = coreSource.get();
    }
    std::vector<uint8_t> answer;
    for (;;) {
        const int r = source->QueryDetails(GetDeviceKey(), answer);
        if (r == DEVICE_SUCCESS) break;
        if (r == DEVICE_CANCELLED) return;
        const int choice = ShowMessageBox(OperationFailedMessage(), _("Error"),
                                          wxOK | wxCANCEL | wxICON_ERROR, this);
        if (choice != wxOK) return;
    }
    ReadDiskTexts(answer.data(), int(answer.size()), m_page, m_slots);
    m_statusFlag = QueryDiskReady(*source, GetDeviceKey());
    ShowDisks();
    EnableChoices();
    SelectDefault();
    ApplyNextRule();
}

void CWizardDiskPanelBase::ShowDisks() {
    if (m_page == DiskPage::Single) {
        if (auto* model = FindControl<wxTextCtrl>(this, "IDC_DISK_MODEL_NAME"))
            model->ChangeValue(SlotModelText(m_slots, 0));
        if (auto* capacity = FindControl<wxTextCtrl>(this, "IDC_DISK_CAPACITY"))
            capacity->ChangeValue(SlotCapacityText(m_slots, 0));
    } else if (m_pList) {
        m_pList->DeleteAllItems();
        for (int i = 0; i < m_slots.slotCount; ++i) {
            const long row = m_pList->InsertItem(i, wxString::Format("%d", i + 1));
            m_pList->SetItem(row, 1, SlotModelText(m_slots, i));
            m_pList->SetItem(row, 2, SlotCapacityText(m_slots, i));
        }
    }
    m_presentCount = CountPresentDisks(m_slots);
}

void CWizardDiskPanelBase::EnableChoices() {
    const DiskChoicesEnabled e =
        ::EnableChoices(m_page, m_presentCount, m_statusFlag, AllowSkipFormatDisk());
    const std::pair<DiskChoice, bool> states[] = {
        {DiskChoice::None, e.none},   {DiskChoice::Single, e.single},
        {DiskChoice::Raid1, e.raid1}, {DiskChoice::Raid0, e.raid0},
        {DiskChoice::Jbod, e.jbod},   {DiskChoice::SelectRaid, e.selectRaid}};
    for (const auto& s : states)
        if (wxRadioButton* r = Radio(s.first)) r->Enable(s.second);
    if (m_page != DiskPage::RaidAbove4Bays) return;
    EnableRaidConfig(e.selectRaid);
    if (!m_pCombo) return;
    m_pCombo->Clear();
    // The mode number itself travels in the client-data pointer, so nothing is allocated or freed,
    // and readers must cast it back to an integer rather than follow it.
    for (int mode : e.raidModes)
        m_pCombo->Append(DiskModeText(mode), reinterpret_cast<void*>(intptr_t(mode)));
    if (!m_pCombo->IsListEmpty()) m_pCombo->SetSelection(0);
}

// Runs after EnableChoices, which refills the combo and selects its first row. If no row carries
// d.raidMode, that first row stays selected.
void CWizardDiskPanelBase::SelectDefault() {
    const DiskDefault d = ::SelectDefault(m_page, m_presentCount);
    if (wxRadioButton* r = Radio(d.choice)) r->SetValue(true);
    if (m_page != DiskPage::RaidAbove4Bays) return;
    const bool selectRaid = d.choice == DiskChoice::SelectRaid;
    if (selectRaid && m_pCombo) {
        for (unsigned i = 0; i < m_pCombo->GetCount(); ++i)
            if (intptr_t(m_pCombo->GetClientData(i)) == d.raidMode) m_pCombo->SetSelection(int(i));
    }
    // Setting a radio button from code sends no click event, so OnChoiceClicked does not run and
    // the combo's state is set here.
    EnableRaidConfig(selectRaid);
}

void CWizardDiskPanelBase::EnableRaidConfig(bool enable) {
    if (m_pRaidLabel) m_pRaidLabel->Enable(enable);
    if (m_pCombo) m_pCombo->Enable(enable);
}

bool CWizardDiskPanelBase::ReadChoice(DiskChoice& choice, int& raidMode) const {
    for (DiskChoice c : kChoices) {
        wxRadioButton* r = Radio(c);
        if (!r || !r->GetValue()) continue;
        choice = c;
        raidMode = DISK_INIT_KEEP;
        if (c == DiskChoice::SelectRaid && m_pCombo) {
            const int sel = m_pCombo->GetSelection();
            if (sel != wxNOT_FOUND)
                raidMode = int(intptr_t(m_pCombo->GetClientData(unsigned(sel))));
        }
        return true;
    }
    return false;
}

bool CWizardDiskPanelBase::StoreSettings() {
    DiskChoice choice = DiskChoice::None;
    int raidMode = DISK_INIT_KEEP;
    if (ReadChoice(choice, raidMode)) {
        m_mode = ModeOfChoice(choice, raidMode);
        m_noneChosen =
            m_page == DiskPage::Single ? m_mode == DISK_INIT_KEEP : choice == DiskChoice::None;
    }
    const bool keep = m_page == DiskPage::Single ? m_mode == DISK_INIT_KEEP : m_noneChosen;
    if (ShowMessageBox(DiskLeaveWarning(keep), _("Warning"), wxOK | wxCANCEL | wxICON_QUESTION,
                       this) != wxOK)
        return false;
    if (WizardSettings* record = GetSettings()) {
        record->diskCount = m_slots.slotCount;
        record->diskInitMode = m_mode;
        for (int i = 0; i < m_slots.slotCount && i < WIZARD_MAX_DISKS; ++i) {
            SetSettingsText(record->diskModels[i], m_slots.model[i]);
            SetSettingsText(record->diskCapacities[i], m_slots.capacity[i]);
        }
    }
    return true;
}

void CWizardDiskPanelBase::OnPageShown(wxCommandEvent& event) {
    EnableWizardNext(this, m_presentCount != 0);
    CSettingsPanel::OnPageShown(event);
}

void CWizardDiskPanelBase::ApplyNextRule() {
    if (IsCurrentWizardPage(this))
        EnableWizardNext(this, m_presentCount != 0);
    else
        EnableWizardNext(this, true);
}

// A successful rescan also resets the user's choice to the default, through SelectDefault.
void CWizardDiskPanelBase::OnRescan(wxCommandEvent&) { QueryDisks(); }

void CWizardDiskPanelBase::OnChoiceClicked(wxCommandEvent& event) {
    // The volume-type controls follow the button just clicked: any other choice on this page greys
    // them out.
    if (m_page == DiskPage::RaidAbove4Bays)
        EnableRaidConfig(event.GetId() == XRCID("IDC_KZP_DISKINIT_SELECT_RAID"));
    event.Skip();
}

CWizardDiskPanel::CWizardDiskPanel(wxWindow* parent)
    : CWizardDiskPanelBase(parent, DiskPage::Single, wxS("IDD_WIZARD_STEP_DISK")) {}

CWizardRAIDPanel::CWizardRAIDPanel(wxWindow* parent)
    : CWizardDiskPanelBase(parent, DiskPage::Raid, wxS("IDD_WIZARD_STEP_RAID")) {}

CWizardRAIDAbove4BaysPanel::CWizardRAIDAbove4BaysPanel(wxWindow* parent)
    : CWizardDiskPanelBase(parent, DiskPage::RaidAbove4Bays,
                           wxS("IDD_WIZARD_STEP_RAID_4BAY_ABOVE")) {}
