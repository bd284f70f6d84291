#pragma once
// Offers the first-time setup of a device that is not set up yet, with "don't ask again".
#include <wx/dialog.h>

class CAskInitSetupDlg : public wxDialog {
public:
    // Only the parent is used.
    explicit CAskInitSetupDlg(wxWindow* parent, wxWindowID id = 168,
                              const wxString& title = wxS("Orvanta"));
    ~CAskInitSetupDlg() override = default;

    // Set before the dialog is shown.
    void SetDeviceName(const wxString& name) { m_strName = name; }
    void SetDeviceIp(const wxString& ip) { m_strIp = ip; }
    // The check box's value when the dialog ended by either button.
    bool GetDontAskAgain() const { return m_bNoAskAgain; }

    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    // The message from the label's format: "%s" filled with name and IP, a line break after
    // every ')'. `changed` tells whether a ')' was found (only then is the label replaced).
    static wxString BuildMessage(const wxString& format, const wxString& name, const wxString& ip,
                                 bool* changed);

private:
    void ReadCheckBox();
    void Finish(int code);

    wxString m_strName;
    wxString m_strIp;
    bool m_bNoAskAgain = false;

    wxDECLARE_EVENT_TABLE();
};
