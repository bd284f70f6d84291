#include "WizardTimePanel.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "FilterOnlyValidator.h"
#include "MessageBox.h"
#include "ModelGroups.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "TimeServerRules.h"
#include "TimeZoneTables.h"
#include "WizardSettings.h"

CWizardTimePanel::CWizardTimePanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_TIME"), wxTRANSLATE("Date/Time")),
      m_strNtpServer(DefaultTimeServer()) {
    m_pZone = FindControl<wxComboBox>(this, "IDC_KZP_TIMEZONE");
    m_pDate = FindControl<wxTextCtrl>(this, "IDC_KZP_DATE");
    m_pTime = FindControl<wxTextCtrl>(this, "IDC_KZP_TIME");
    m_pManual = FindControl<wxRadioButton>(this, "IDC_CHANGE_TIME");
    m_pSync = FindControl<wxRadioButton>(this, "IDC_SYNC_TIME_SERV");
    m_pServer = FindControl<wxTextCtrl>(this, "IDC_EDIT_TIME_SERV");

    if (m_pTime) {
        m_pTime->SetValidator(CFilterOnlyValidator(wxS(":0123456789")));
        m_pTime->Bind(wxEVT_TEXT, &CWizardTimePanel::OnTimeChanged, this);
        m_pTime->Bind(wxEVT_KILL_FOCUS, &CWizardTimePanel::OnTimeKillFocus, this);
    }
    if (m_pDate) {
        m_pDate->SetValidator(CFilterOnlyValidator(wxS("-0123456789")));
        m_pDate->Bind(wxEVT_TEXT, &CWizardTimePanel::OnDateChanged, this);
        m_pDate->Bind(wxEVT_KILL_FOCUS, &CWizardTimePanel::OnDateKillFocus, this);
    }
    if (m_pServer) m_pServer->Bind(wxEVT_TEXT, &CWizardTimePanel::OnChanged, this);
    if (m_pZone) m_pZone->Bind(wxEVT_COMBOBOX, &CWizardTimePanel::OnChanged, this);
    if (m_pManual) m_pManual->Bind(wxEVT_RADIOBUTTON, &CWizardTimePanel::OnManualClicked, this);
    if (m_pSync) m_pSync->Bind(wxEVT_RADIOBUTTON, &CWizardTimePanel::OnSyncClicked, this);
    Bind(wxEVT_TIMER, &CWizardTimePanel::OnTimer, this, kTimerId);
}

CWizardTimePanel::~CWizardTimePanel() {
    // The timer sends its events to this panel and belongs to it alone. It is still null here if
    // the init-dialog event never came, which both lines allow.
    if (m_pTimer) m_pTimer->Stop();
    delete m_pTimer;
}

bool CWizardTimePanel::SetDeviceTime(const wxString& date8, const wxString& time6,
                                     int64_t readAtMs) {
    WallTime t;
    m_bDeviceTimeKnown = ParseDeviceDateTime(date8, time6, &t) && readAtMs > 0;
    if (m_bDeviceTimeKnown) m_clock.Accept(t, readAtMs);
    return m_bDeviceTimeKnown;
}

void CWizardTimePanel::SetDeviceZones(const std::vector<wxString>& zones, int count) {
    m_deviceZones = zones;
    // With 30 texts, a count of 40 becomes 30 and a count of -2 becomes 0.
    m_nDeviceZoneCount = count < 0 ? 0 : count > int(zones.size()) ? int(zones.size()) : count;
}

// SetValue sends no click event, so the boxes keep their enabled state until UpdateControls runs.
void CWizardTimePanel::SetNtpMode(bool on) {
    // A radio button cannot be switched off: switch its partner on.
    if (on && m_pSync) m_pSync->SetValue(true);
    if (!on && m_pManual) m_pManual->SetValue(true);
}

bool CWizardTimePanel::IsClockRunning() const { return m_pTimer && m_pTimer->IsRunning(); }

bool CWizardTimePanel::IsManual() const { return m_pManual && m_pManual->GetValue(); }

bool CWizardTimePanel::IsMediaPlayer() const {
    return IsModelInGroup(ModelGroup::MediaPlayerModels, m_strModel);
}

void CWizardTimePanel::OnInitDialog() {
    const int64_t now = PanelNowMillis();
    if (!m_bDeviceTimeKnown) {
        m_clock.Accept(LocalWallTime(now), now);
        m_bDeviceTimeKnown = true;
    }
    if (m_pServer) m_pServer->ChangeValue(m_strNtpServer);
    if (IsMediaPlayer()) {
        for (const char* name : {"IDC_SYNC_TIME_SERV", "IDC_EDIT_TIME_SERV",
                                 "IDC_EDIT_TIME_SERV_TITLE", "IDC_TIPS", "IDC_STATIC_KZP_NOTE"})
            if (wxWindow* w = FindWindow(XRCID(name))) w->Hide();
    }
    if (m_pDate) m_pDate->SetMaxLength(10);
    if (m_pTime) m_pTime->SetMaxLength(8);
    const WallTime shown = m_clock.ShownAt(now);
    if (m_pDate) m_pDate->ChangeValue(FormatBoxDate(shown));
    if (m_pTime) m_pTime->ChangeValue(FormatBoxTime(shown));
    if (!m_pTimer) m_pTimer = new wxTimer(this, kTimerId);
    m_pTimer->Start(1000);
    UpdateControls();
    ResetModified();

    m_zoneList = BuildZoneList(m_strVersion, m_deviceZones, m_nDeviceZoneCount, m_nMyanmarFlag);
    if (m_nZoneIndex < 0 || m_nZoneIndex >= int(m_zoneList.size()))
        m_nZoneIndex = DefaultZoneIndexIn(m_zoneList, PanelSystemLanguage());
    if (!m_strGivenZone.empty()) {
        const int given = FindZone(m_zoneList, m_strGivenZone);
        if (given >= 0) m_nZoneIndex = given;
    }
    if (m_pZone) {
        m_pZone->Clear();
        for (const wxString& zone : m_zoneList) m_pZone->Append(zone);
        // Out of range would silently clear the box: only positions inside the list.
        if (m_nZoneIndex >= 0 && m_nZoneIndex < int(m_pZone->GetCount()))
            m_pZone->SetSelection(m_nZoneIndex);
        else
            m_pZone->SetSelection(wxNOT_FOUND);
    }
}

void CWizardTimePanel::UpdateControls() {
    const bool manual = IsManual();
    if (m_pDate) m_pDate->Enable(manual);
    if (m_pTime) m_pTime->Enable(manual);
    if (m_pServer) m_pServer->Enable(m_pSync && m_pSync->GetValue());
}

void CWizardTimePanel::OnManualClicked(wxCommandEvent&) {
    UpdateControls();
    SetModified(true);
}

void CWizardTimePanel::OnSyncClicked(wxCommandEvent&) {
    UpdateControls();
    SetModified(true);
}

void CWizardTimePanel::OnChanged(wxCommandEvent&) { SetModified(true); }

void CWizardTimePanel::OnTimer(wxTimerEvent&) { Tick(); }

// The shown time is worked out from the base and the reading, not counted up, so ticks skipped
// while a box has the focus lose nothing. A base of 10:00:00 accepted at 5000 ms is shown as
// 10:01:00 at 65000 ms.
void CWizardTimePanel::Tick() {
    if (!m_pDate || !m_pTime) return;
    const wxWindow* focus = FindFocus();
    if (focus == m_pDate || focus == m_pTime) return;
    const int64_t now = PanelNowMillis();
    if (m_clock.readAtMs == 0 || now < m_clock.readAtMs) {
        m_clock.readAtMs = now;  // this computer's clock went back: count from now
        return;
    }
    const WallTime shown = m_clock.ShownAt(now);
    m_pTime->ChangeValue(FormatBoxTime(shown));
    m_pDate->ChangeValue(FormatBoxDate(shown));
}

// Begins with a copy of the base so that its date stays under the typed time. Half-typed text
// leaves m_clock as it was.
void CWizardTimePanel::OnTimeChanged(wxCommandEvent&) {
    if (!m_pTime || !m_pTime->IsModified()) return;  // the clock's own updates
    WallTime t = m_clock.base;
    if (!ParseBoxTime(m_pTime->GetValue(), &t)) return;  // not yet a time: wait
    m_clock.Accept(t, PanelNowMillis());
    SetModified(true);
}

// The time of day comes from the time box, not from the base, because Accept restarts the count at
// the present reading. With a base of 10:00:00 and a box showing 10:01:30, keeping the base's time
// would set the clock back by 90 seconds.
void CWizardTimePanel::OnDateChanged(wxCommandEvent&) {
    if (!m_pDate || !m_pDate->IsModified()) return;
    WallTime t = m_clock.base;
    if (!ParseBoxDate(m_pDate->GetValue(), &t)) return;
    if (m_pTime && !ParseBoxTime(m_pTime->GetValue(), &t)) {
        // An unreadable time box falls back to the base's time, and the box is rewritten so that
        // it agrees with what is accepted below.
        t.hour = m_clock.base.hour;
        t.minute = m_clock.base.minute;
        t.second = m_clock.base.second;
        m_pTime->ChangeValue(FormatBoxTime(t));
    }
    m_clock.Accept(t, PanelNowMillis());
    SetModified(true);
}

void CWizardTimePanel::RestoreDateIfInvalid() {
    if (m_pDate && !ParseBoxDate(m_pDate->GetValue(), nullptr))
        m_pDate->ChangeValue(FormatBoxDate(m_clock.base));
}

void CWizardTimePanel::RestoreTimeIfInvalid() {
    if (m_pTime && !ParseBoxTime(m_pTime->GetValue(), nullptr))
        m_pTime->ChangeValue(FormatBoxTime(m_clock.base));
}

// Focus handlers only note the work: GTK does not like widgets changed while focus moves.
void CWizardTimePanel::OnDateKillFocus(wxFocusEvent& event) {
    // Lets the control do its own focus handling, which native text controls need.
    event.Skip();
    CallAfter([this] { RestoreDateIfInvalid(); });
}

void CWizardTimePanel::OnTimeKillFocus(wxFocusEvent& event) {
    event.Skip();
    CallAfter([this] { RestoreTimeIfInvalid(); });
}

void CWizardTimePanel::OnPageShown(wxCommandEvent& event) {
    CSettingsPanel::OnPageShown(event);
    // Time spent on other pages is included, since the next tick counts from the old reading. The
    // timer is null if the page is shown before init.
    if (m_pTimer) m_pTimer->Start(1000);
}

void CWizardTimePanel::OnPageLeaving(wxCommandEvent&) {
    if (m_pTimer) m_pTimer->Stop();
    // Done at once instead of through CallAfter, so both boxes hold valid text before the page is
    // left.
    RestoreTimeIfInvalid();
    RestoreDateIfInvalid();
}

bool CWizardTimePanel::Validate(bool silent) {
    m_strChosenZone = m_pZone ? m_pZone->GetValue() : wxString();
    m_nZoneIndex = FindZone(m_zoneList, m_strChosenZone);
    if (m_nZoneIndex < 0) {
        // A zone travels as a position: without one there is nothing right to send.
        if (!silent)
            ShowMessageBox(_("Please select a time zone."), _("Error"), wxICON_ERROR, this);
        if (m_pZone) m_pZone->SetFocus();
        return false;
    }
    if (IsManual()) {
        m_strDateText = FormatDeviceDate(m_clock.base);
        m_strTimeText = FormatDeviceTime(m_clock.base);
        return true;
    }
    if (!m_pServer) return true;
    m_strNtpServer = m_pServer->GetValue();
    const TimeServerCheck check = CheckTimeServerName(m_strNtpServer);
    if (check == TIME_SERVER_OK) {
        if (silent || PanelPing(m_strNtpServer)) return true;
        const int answer = ShowMessageBox(_("Cannot connect to the specified NTP server, do you "
                                            "want to use this NTP server any way?"),
                                          _("Warning"), wxYES_NO | wxICON_QUESTION, this);
        if (answer == wxYES) return true;
    } else if (check != TIME_SERVER_EMPTY && !silent) {
        ShowMessageBox(_("The time server cannot start with '-', contain blanks or control "
                         "characters, or be longer than 127 bytes."),
                       _("Error"), wxICON_ERROR, this);
    }
    FocusAndSelect(m_pServer);
    return false;
}

void CWizardTimePanel::StoreInto(WizardSettings& record) {
    // One byte holds positions 0 to 255. A missing zone, -1, would be stored as 255, so this
    // relies on Validate having refused it.
    record.timeZoneIndex = uint8_t(m_nZoneIndex & 0xFF);
    SetSettingsText(record.timeZoneName, std::string(m_strChosenZone.utf8_str()));
    record.manualTime = IsManual() ? 1 : 0;
    SetSettingsText(record.date, m_strDateText);
    SetSettingsText(record.time, m_strTimeText);
    record.captureTime = m_clock.readAtMs;
    record.ntpOn = m_pSync && m_pSync->GetValue() ? 1 : 0;
    SetSettingsText(record.ntpServer, std::string(m_strNtpServer.utf8_str()));
}

// Manual time is worked out afresh here because time passes between Validate and sending: 10:00:00
// accepted 7.9 seconds ago goes out as 10:00:07. Without manual mode, date and time are sent as
// empty texts.
int CWizardTimePanel::SendToDevice(Ravlo_NAS_Dll& core) {
    if (m_nZoneIndex < 0) return DEVICE_UNUSABLE;  // never sent as -1
    const bool manual = IsManual();
    const bool ntpOn = m_pSync && m_pSync->GetValue();
    std::string date, time;
    if (manual) {
        // The last accepted value, advanced by the whole seconds since it was accepted.
        const WallTime shown = m_clock.ShownAt(PanelNowMillis());
        date = FormatDeviceDate(shown);
        time = FormatDeviceTime(shown);
    }
    // Validate lets a panel without a server box through before testing the name, so it is tested
    // here as well.
    if (ntpOn && CheckTimeServerName(m_strNtpServer) != TIME_SERVER_OK) return DEVICE_UNUSABLE;
    const int result = core.SetDateTime(m_strDeviceKey, m_nZoneIndex, manual, date.c_str(),
                                        time.c_str(), ntpOn, m_strNtpServer.utf8_str(), nullptr);
    // Some models set the time and still report failure.
    if (result == DEVICE_FAILURE && IsModelInGroup(ModelGroup::TimeSetExemptModels, m_strModel))
        return DEVICE_SUCCESS;
    return result;
}
