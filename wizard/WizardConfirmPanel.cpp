#include "WizardConfirmPanel.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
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
    if (wxListCtrl* list = Report()) SetUpColumns(list);
    FillReport();
    if (!m_pClock) m_pClock = std::make_unique<wxTimer>(this, CLOCK_TIMER_ID);
    m_pClock->Start(1000);
}

void CWizardConfirmPanel::SetUpColumns(wxListCtrl* list) {
    list->ClearAll();
    list->InsertColumn(0, _("Configuration"), wxLIST_FORMAT_LEFT, 150);
    list->InsertColumn(1, _("Data"), wxLIST_FORMAT_LEFT, 400);
}

void CWizardConfirmPanel::ReserveRoomFor(const WizardSettings& most) {
    wxListCtrl* list = Report();
    if (!list) return;
    // Measured on the rows themselves: the list's own header and row heights, and the label
    // column as wide as its texts in this language.
    SetUpColumns(list);
    const ConfirmReport report = BuildConfirmReport(most, 0, m_codePageName);
    if (report.rows.empty()) return;
    for (size_t i = 0; i < report.rows.size(); ++i) {
        const long row = list->InsertItem(long(i), report.rows[i].label);
        list->SetItem(row, 1, report.rows[i].value);
    }
    FitColumnToTexts(list, 0, 150);
    wxRect last;
    const bool measured = list->GetItemRect(list->GetItemCount() - 1, last);
    int columns = 0;
    for (int c = 0; c < list->GetColumnCount(); ++c) columns += list->GetColumnWidth(c);
    const wxSize frame = list->GetSize() - list->GetClientSize();
    const wxSize min = list->GetMinSize();
    list->DeleteAllItems();
    if (!measured) return;
    int height = last.GetBottom() + 1 + last.height / 2 + frame.y;
    // Wider columns than the list bring a scroll bar along the bottom.
    if (columns > std::max(min.x, list->GetSize().x) - frame.x)
        height += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, list);
    list->SetMinSize(wxSize(min.x, std::max(min.y, height)));
    InvalidateBestSize();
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
    // With the row still at -1 or past the list's end, a full refill replaces the single-cell
    // update.
    if (m_dateTimeRow < 0 || m_dateTimeRow >= list->GetItemCount()) {
        FillReport();
        return;
    }
    // Passes captureTime and the current clock rather than a tick count, so late ticks add no
    // drift.
    list->SetItem(m_dateTimeRow, 1,
                  FormatManualTime(record->date, sizeof record->date, record->time,
                                   sizeof record->time, record->captureTime, PanelNowMillis()));
}

void CWizardConfirmPanel::OnTimer(wxTimerEvent&) { OnClockTick(); }
