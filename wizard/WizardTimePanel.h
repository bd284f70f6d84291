#pragma once
// The date, time, time-zone and time-server panel ("IDD_WIZARD_STEP_TIME"): wizard page
// CWizardTime and the sheet's "Date/Time" tab. Apply sends command 21.
//
// The date and time boxes show a running clock that starts from the device's time (or this
// computer's when the device's is unknown or not a real date) and advances with this
// computer's clock; it never overwrites a box that has the focus. Device times are wall-clock
// fields (WallClock.h): this computer's zone and daylight saving never shift them.
#include <vector>

#include "DeviceZoneList.h"
#include "SettingsPanel.h"
#include "WallClock.h"

class wxComboBox;
class wxFocusEvent;
class wxRadioButton;
class wxTextCtrl;
class wxTimer;
class wxTimerEvent;

class CWizardTimePanel : public CSettingsPanel {
public:
    static constexpr int kTimerId = 999;

    explicit CWizardTimePanel(wxWindow* parent);
    ~CWizardTimePanel() override;

    // ---- what the owners set before the init-dialog event ----
    void SetModel(const wxString& model) { m_strModel = model; }
    void SetVersion(const wxString& version) { m_strVersion = version; }
    // The device's date ("MMDDYYYY") and time ("HHMMSS") as valid at `readAtMs` of
    // PanelNowMillis(). A text that is not a real date (never set, non-digits, month 13, ...)
    // leaves the panel on this computer's time. False then.
    bool SetDeviceTime(const wxString& date8, const wxString& time6, int64_t readAtMs);
    // Zone text to preselect (any case); empty: the language's default zone.
    void SetGivenZoneName(const wxString& name) { m_strGivenZone = name; }
    // The device's own zone list (command 44); the count is cut to the number of texts.
    void SetDeviceZones(const std::vector<wxString>& zones, int count);
    void SetDeviceZones(const ZoneList& zones) { SetDeviceZones(ZoneTexts(zones), zones.count); }
    void SetMyanmarFlag(int flag) { m_nMyanmarFlag = flag; }
    void SetNtpServer(const wxString& server) { m_strNtpServer = server; }
    // Selects the time-server or the by-hand radio button (the boxes follow at init).
    void SetNtpMode(bool on);

    // ---- results ----
    int GetZoneIndex() const { return m_nZoneIndex; }
    const wxString& GetChosenZoneName() const { return m_strChosenZone; }
    bool IsManual() const;
    const wxString& GetNtpServer() const { return m_strNtpServer; }
    const RunningClock& GetClock() const { return m_clock; }
    const std::vector<wxString>& GetZoneList() const { return m_zoneList; }
    bool IsClockRunning() const;

    void OnInitDialog() override;
    bool Validate(bool silent) override;
    // Restarts the clock timer as well.
    void OnPageShown(wxCommandEvent& event) override;
    // Stops the clock and puts valid texts back into both boxes.
    void OnPageLeaving(wxCommandEvent& event) override;

    // One tick of the running clock (the timer's handler; tests call it).
    void Tick();

protected:
    void StoreInto(WizardSettings& record) override;
    int SendToDevice(Ravlo_NAS_Dll& core) override;

private:
    void UpdateControls();
    void OnTimer(wxTimerEvent& event);
    void OnTimeChanged(wxCommandEvent& event);
    void OnDateChanged(wxCommandEvent& event);
    void OnDateKillFocus(wxFocusEvent& event);
    void OnTimeKillFocus(wxFocusEvent& event);
    void OnManualClicked(wxCommandEvent& event);
    void OnSyncClicked(wxCommandEvent& event);
    void OnChanged(wxCommandEvent& event);
    // A box that does not hold a valid text gets the last accepted value back.
    void RestoreDateIfInvalid();
    void RestoreTimeIfInvalid();
    bool IsMediaPlayer() const;

    RunningClock m_clock;
    bool m_bDeviceTimeKnown = false;
    wxString m_strModel;
    wxString m_strGivenZone;
    wxString m_strChosenZone;
    std::string m_strDateText;  // MMDDYYYY, built by Validate in manual mode
    std::string m_strTimeText;  // HHMMSS
    wxString m_strNtpServer;
    wxString m_strVersion;
    wxTimer* m_pTimer = nullptr;
    int m_nZoneIndex = -1;
    int m_nDeviceZoneCount = 0;
    std::vector<wxString> m_deviceZones;
    std::vector<wxString> m_zoneList;  // what the combo shows
    int m_nMyanmarFlag = 0;

    wxComboBox* m_pZone = nullptr;
    wxTextCtrl* m_pDate = nullptr;
    wxTextCtrl* m_pTime = nullptr;
    wxRadioButton* m_pManual = nullptr;
    wxRadioButton* m_pSync = nullptr;
    wxTextCtrl* m_pServer = nullptr;
};
