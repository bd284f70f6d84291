#pragma once
// The details dialog: a device's details answer shown as "Status"/"Value" rows. It sends
// nothing; the rows come from its own copy of the answer the core received.
#include <cstdint>
#include <vector>

#include <wx/dialog.h>

class wxListCtrl;

class CKTFindSrvDetailDlg : public wxDialog {
public:
    CKTFindSrvDetailDlg(wxWindow* parent, wxWindowID id = 5001,
                        const wxString& title = wxS("Orvanta"),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE);

    // The answer is copied: the core's buffer may change while the dialog is shown.
    void SetAnswer(const uint8_t* answer, int length);
    void SetServerName(const wxString& name) { m_serverName = name; }
    wxListCtrl* GetList() const { return m_pList; }

private:
    void OnInitDialog(wxInitDialogEvent& event);

    wxListCtrl* m_pList = nullptr;
    std::vector<uint8_t> m_answer;
    wxString m_serverName;
    bool m_filled = false;  // init-dialog runs on every Show

    wxDECLARE_EVENT_TABLE();
};
