#pragma once
// Asks for a device's administrator name and password. The dialog checks and sends nothing:
// the core's login fills it in, shows it and reads the two texts back.
#include <wx/dialog.h>

class wxTextCtrl;

class CLoginCheckDlg : public wxDialog {
public:
    // Only the parent is used; the resource "IDD_DLG_LOGINCHECK" defines the rest.
    explicit CLoginCheckDlg(wxWindow* parent, wxWindowID id = 5002,
                            const wxString& title = wxS("Orvanta"),
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize,
                            long style = wxDEFAULT_DIALOG_STYLE);
    ~CLoginCheckDlg() override = default;

    virtual void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);

    // Shown in the title when not empty.
    void SetServerName(const wxString& name) { m_strServerName = name; }
    // In: pre-fills the box when not empty. Out: the box's text after OK.
    void SetUserName(const wxString& name) { m_strUserName = name; }
    void SetPassword(const wxString& password) { m_strPassword = password; }
    const wxString& GetServerName() const { return m_strServerName; }
    const wxString& GetUserName() const { return m_strUserName; }
    const wxString& GetPassword() const { return m_strPassword; }

    static constexpr int kMaxTextLength = 16;

private:
    wxString m_strServerName;
    wxString m_strUserName;
    wxString m_strPassword;

    wxTextCtrl* m_pName = nullptr;
    wxTextCtrl* m_pPassword = nullptr;
    wxString m_resourceTitle;  // the title is formatted from this, so showing again keeps it

    wxDECLARE_EVENT_TABLE();
};
