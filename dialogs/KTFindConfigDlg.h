#pragma once
// A device's server name, IPv4 settings and date and time, filled from a device-information
// answer and checked field by field on OK. The caller reads the fields and the three flags
// after OK. The rules live in FindConfigRules; this class moves texts between them and the
// controls.
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include <wx/dialog.h>

#include "FindConfigRules.h"

class Ravlo_NAS_Dll;
class wxTextCtrl;

class CKTFindConfigDlg : public wxDialog {
public:
    // Runs the first-time setup for a device key with a parent window (the core's
    // DoQuickSetup); returns its result.
    using QuickSetup = std::function<int(const wxString& deviceKey, wxWindow* parent)>;

    // Only the parent is used; the resource "IDD_DLG_CONFIG" defines the rest.
    explicit CKTFindConfigDlg(wxWindow* parent, wxWindowID id = wxID_ANY,
                              const wxString& title = wxEmptyString,
                              const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize,
                              long style = wxDEFAULT_DIALOG_STYLE);
    ~CKTFindConfigDlg() override = default;

    // The answer is not copied: it must outlive the dialog's initialisation.
    void SetAnswer(const void* answer, int length) {
        m_pAnswer = answer;
        m_nAnswerLength = length;
    }
    void SetDeviceKey(const wxString& macText) { m_strDeviceKey = macText; }
    void SetQuickSetup(QuickSetup run) { m_quickSetup = std::move(run); }
    // The wizard button runs this core's first-time setup (login asked).
    void SetCore(Ravlo_NAS_Dll& core);

    virtual void OnInitDialog(wxInitDialogEvent& event);
    void OnByDhcp(wxCommandEvent& event);
    void OnByFixedIp(wxCommandEvent& event);
    void OnLaunchWizard(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnAddressKillFocus(wxFocusEvent& event);

    bool IsSettingsChanged() const { return m_bSettingsChanged; }
    bool IsModified() const { return m_bModified; }
    bool IsDateTimeChanged() const { return m_bDateTimeChanged; }
    bool IsDhcp() const { return m_bDhcp; }
    uint32_t GetAddress() const { return m_address; }
    uint32_t GetMask() const { return m_mask; }
    uint32_t GetGateway() const { return m_gateway; }

    static constexpr int kMaxNameLength = 14;

private:
    void SelectDhcp(bool dhcp);
    wxTextCtrl* Box(FindConfigField field) const;
    uint32_t InitialAddressOf(const wxTextCtrl* box) const;
    // The message box of a failed field; `box` (may be null) gets back its text from before
    // the last edit, selects it and takes the focus.
    void ShowFieldError(const wxString& message, wxTextCtrl* box);
    void UndoLastEdit(wxTextCtrl* box);
    void OnBoxSetFocus(wxFocusEvent& event);
    static wxString Text(const wxTextCtrl* box);
    FindConfigTexts ReadBoxes() const;
    std::array<wxTextCtrl*, 10> AllBoxes() const {
        return {m_pAddress, m_pMask,  m_pGateway, m_pName,   m_pDay,
                m_pYear,    m_pMonth, m_pHour,    m_pMinute, m_pSecond};
    }

    wxString m_strDeviceKey;
    const void* m_pAnswer = nullptr;
    int m_nAnswerLength = 0;
    wxString m_strTitleArgument;  // appended to the resource's title; empty

    wxTextCtrl* m_pAddress = nullptr;
    wxTextCtrl* m_pMask = nullptr;
    wxTextCtrl* m_pGateway = nullptr;
    wxTextCtrl* m_pName = nullptr;
    wxTextCtrl* m_pDay = nullptr;
    wxTextCtrl* m_pYear = nullptr;
    wxTextCtrl* m_pMonth = nullptr;
    wxTextCtrl* m_pHour = nullptr;
    wxTextCtrl* m_pMinute = nullptr;
    wxTextCtrl* m_pSecond = nullptr;

    bool m_bSettingsChanged = false;
    uint32_t m_address = 0, m_mask = 0, m_gateway = 0;
    FindConfigInitial m_initial;
    bool m_bModified = false;
    bool m_bDhcp = false;
    bool m_bDateTimeChanged = false;

    wxString m_resourceTitle;
    QuickSetup m_quickSetup;
    // Each box's text when it last took the focus: what "undo the last edit" goes back to
    // (a single-line box has no undo of its own).
    std::map<const wxTextCtrl*, wxString> m_lastTexts;
    bool m_refocusPending = false;

    wxDECLARE_EVENT_TABLE();
};
