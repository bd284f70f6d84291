#pragma once
// The disk initialisation pages: one disk slot (CWizardDisk), two slots (CWizardRAID) and
// four or more (CWizardRAIDAbove4Bays). Each asks its device which disks it holds, lists
// them, offers the initialisation modes that fit, warns before it is left and stores the
// choice and the disks into the wizard's record. The rules are in logic/DiskChoices.h and
// logic/DiskSlots.h; these classes move them onto the controls.
//
// What the wizard sets before the init-dialog event: device key, settings pointer and, for
// the list pages, SetDiskSlots() (the RAID page: 2; the above-four-bays page: 4 or the
// device's count) and any disk texts it read from the configuration answer (SetDiskText).
// On Next it calls StoreSettings(); false keeps the page.
#include <cstdint>

#include <wx/string.h>

#include "DiskChoices.h"
#include "DiskSlots.h"
#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"

class DiskSource;
class wxCommandEvent;
class wxComboBox;
class wxListCtrl;
class wxRadioButton;

class CWizardDiskPanelBase : public CSettingsPanel {
public:
    CWizardDiskPanelBase(wxWindow* parent, DiskPage page, const wxString& resource);

    // The slots the page shows and stores: 1, 2, or the device's count up to 32.
    void SetDiskSlots(int32_t reported);
    int GetDiskSlots() const { return m_slots.slotCount; }
    // A slot's texts (slot from 0), cut to their fields.
    void SetDiskText(int slot, const char* model, const char* capacity);
    const DiskSlots& GetDisks() const { return m_slots; }
    int GetPresentCount() const { return m_presentCount; }
    bool HasReadyVolume() const { return m_statusFlag; }
    int GetMode() const { return m_mode; }
    bool IsNoneChosen() const { return m_noneChosen; }

    // The details and status queries (also Rescan). Failure asks "OK to try again / Cancel".
    void QueryDisks();
    // The disks onto the page, then the present count.
    void ShowDisks();
    void EnableChoices();
    void SelectDefault();
    // The mode from the controls, the warning (OK/Cancel), then the record. False: stay.
    bool StoreSettings() override;

    void OnInitDialog() override;
    // Next is enabled exactly when a disk was found; then the core's parent window.
    void OnPageShown(wxCommandEvent& event) override;

    // Test seam: where the queries go (null: the core's commands).
    void SetDiskSource(DiskSource* source) { m_pSource = source; }

    // The choice the controls show, or false when no radio button is selected.
    bool ReadChoice(DiskChoice& choice, int& raidMode) const;

protected:
    wxRadioButton* Radio(DiskChoice choice) const;
    void OnRescan(wxCommandEvent& event);
    void OnChoiceClicked(wxCommandEvent& event);
    // Next disabled when no disk was found and this page is current.
    void ApplyNextRule();
    // Enables the volume-type label and combo box (above-four-bays page).
    void EnableRaidConfig(bool enable);

    const DiskPage m_page;
    DiskSlots m_slots;
    int m_presentCount = 0;
    bool m_noneChosen = false;
    int m_mode = 0;
    bool m_statusFlag = false;
    DiskSource* m_pSource = nullptr;

    wxListCtrl* m_pList = nullptr;
    wxComboBox* m_pCombo = nullptr;
    wxWindow* m_pRaidLabel = nullptr;
};

class CWizardDiskPanel : public CWizardDiskPanelBase {
public:
    explicit CWizardDiskPanel(wxWindow* parent);
};

class CWizardRAIDPanel : public CWizardDiskPanelBase {
public:
    explicit CWizardRAIDPanel(wxWindow* parent);
};

class CWizardRAIDAbove4BaysPanel : public CWizardDiskPanelBase {
public:
    explicit CWizardRAIDAbove4BaysPanel(wxWindow* parent);
};

// Page wrappers (page ids 5011, 5012, 5023).
using CWizardDisk = CWizardSettingsPage<CWizardDiskPanel, 5011>;
using CWizardRAID = CWizardSettingsPage<CWizardRAIDPanel, 5012>;
using CWizardRAIDAbove4Bays = CWizardSettingsPage<CWizardRAIDAbove4BaysPanel, 5023>;
