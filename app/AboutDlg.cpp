#include "AboutDlg.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "BundleVersion.h"
#include "LabelFormat.h"
#include "XrcMissing.h"

wxBEGIN_EVENT_TABLE(CAboutDlg, wxDialog)
    EVT_PAINT(CAboutDlg::OnPaint)
wxEND_EVENT_TABLE()

CAboutDlg::CAboutDlg(wxWindow* parent, wxWindowID, const wxString&) {
    const wxString version = ToWxString(GetBundleVersionText());
    LoadXrcDialog(this, parent, wxS("IDD_ABOUTBOX"));
    m_pVersion = FindWindow(XRCID("IDC_STATIC_VERSION"));
    if (m_pVersion) {
        m_pVersion->SetLabel(FillLabelPlaceholders(m_pVersion->GetLabel(), {version}));
        if (GetSizer()) GetSizer()->SetSizeHints(this);
    }
}

// Nothing of its own to draw; the handler only has to validate the damaged area.
void CAboutDlg::OnPaint(wxPaintEvent&) { wxPaintDC dc(this); }
