#include "WizardConfirmPanel.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include "ConfirmCodePage.h"
#include "ControlLookup.h"
#include "ListColumns.h"
#include "PanelServices.h"
#include "WizardNavigation.h"
#include "WizardSettings.h"

CWizardConfirmPanel::CWizardConfirmPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_FINAL_CONFIRM"), wxTRANSLATE("Confirmation")),
      m_codePageName(ConfirmCodePageName) {
    Bind(wxEVT_TIMER, &CWizardConfirmPanel::OnTimer, this, CLOCK_TIMER_ID);
}

CWizardConfirmPanel::~CWizardConfirmPanel() {
    if (m_pClock) m_pClock->Stop();
}

wxListCtrl* CWizardConfirmPanel::Report() const {
    return FindControl<wxListCtrl>(this, "IDC_KZP_REPORT");
}

void CWizardConfirmPanel::OnInitDialog() {
    if (wxListCtrl* list = Report()) {
        list->ClearAll();
        list->InsertColumn(0, _("Configuration"), wxLIST_FORMAT_LEFT, 150);
        list->InsertColumn(1, _("Data"), wxLIST_FORMAT_LEFT, 400);
    }
    FillReport();
    if (!m_pClock) m_pClock = std::make_unique<wxTimer>(this, CLOCK_TIMER_ID);
    m_pClock->Start(1000);
}

void CWizardConfirmPanel::OnPageShown(wxCommandEvent&) {
    // Not the base's: this page sends nothing, so it leaves the core's parent window alone.
    ShowWizardNextAndBack(this);
    FillReport();
    // The list fills what the page area offers (the page got its size while hidden).
    if (wxWindow* page = GetParent()) page->Layout();
    Layout();
}

void CWizardConfirmPanel::FillReport() {
    wxListCtrl* list = Report();
    const WizardSettings* record = GetSettings();
    if (!list || !record) return;
    const ConfirmReport report = BuildConfirmReport(*record, PanelNowMillis(), m_codePageName);
    list->DeleteAllItems();
    for (size_t i = 0; i < report.rows.size(); ++i) {
        const long row = list->InsertItem(long(i), report.rows[i].label);
        list->SetItem(row, 1, report.rows[i].value);
    }
    // A translated label can be longer than the column's first width.
    FitColumnToTexts(list, 0, 150);
    m_dateTimeRow = report.clockRow;
}

void CWizardConfirmPanel::OnClockTick() {
    wxListCtrl* list = Report();
    const WizardSettings* record = GetSettings();
    if (!list || !record || !record->manualTime) return;
    if (m_dateTimeRow < 0 || m_dateTimeRow >= list->GetItemCount()) {
        FillReport();
        return;
    }
    list->SetItem(m_dateTimeRow, 1,
                  FormatManualTime(record->date, sizeof record->date, record->time,
                                   sizeof record->time, record->captureTime, PanelNowMillis()));
}

void CWizardConfirmPanel::OnTimer(wxTimerEvent&) { OnClockTick(); }
