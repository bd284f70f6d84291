#pragma once
// The confirmation page (page id 5016): every setting the earlier pages stored, one report row
// each (logic/ConfirmRows.h), with a manual date and time running on second by second. It
// stores nothing, has no leave step and sends no request (it does not take the core's parent
// window).
#include <memory>

#include <wx/timer.h>

#include "ConfirmRows.h"
#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"

class wxListCtrl;

class CWizardConfirmPanel : public CSettingsPanel {
public:
    explicit CWizardConfirmPanel(wxWindow* parent);
    ~CWizardConfirmPanel() override;

    void OnInitDialog() override;
    void OnPageShown(wxCommandEvent& event) override;
    // Nothing to store: Next always goes on.
    bool StoreSettings() override { return true; }

    // Rebuilds every row from the record.
    void FillReport();
    // Makes the list tall enough for every row that `most` (the record with every choice this
    // wizard offers that adds a row) gives, so that no row needs scrolling on the page.
    void ReserveRoomFor(const WizardSettings& most);
    // The clock's tick (also called by tests): the manual time row follows the clock.
    void OnClockTick();
    int GetDateTimeRow() const { return m_dateTimeRow; }
    wxTimer* GetClockTimer() const { return m_pClock.get(); }

    // Names the record's code page (default: the code-page table).
    void SetCodePageNamer(CodePageNamer namer) { m_codePageName = std::move(namer); }

    static constexpr int CLOCK_TIMER_ID = 100;

private:
    void OnTimer(wxTimerEvent& event);
    wxListCtrl* Report() const;
    void SetUpColumns(wxListCtrl* list);

    std::unique_ptr<wxTimer> m_pClock;
    int m_dateTimeRow = -1;
    CodePageNamer m_codePageName;
};

using CWizardConfirm = CWizardSettingsPage<CWizardConfirmPanel, 5016>;
