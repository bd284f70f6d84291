#pragma once
// The About box: the resource "IDD_ABOUTBOX" with Tavori's version filled into its label.
#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    // Only the parent is used.
    explicit CAboutDlg(wxWindow* parent, wxWindowID id = 100,
                       const wxString& title = wxS("Orvanta"));
    ~CAboutDlg() override = default;

    wxWindow* GetVersionLabel() const { return m_pVersion; }

private:
    void OnPaint(wxPaintEvent& event);

    wxWindow* m_pVersion = nullptr;  // IDC_STATIC_VERSION, null when absent

    wxDECLARE_EVENT_TABLE();
};
