#include "WelcomeInitDlg.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "HelpersFolders.h"

namespace {
const wxSize kDialogSize(500, 350);
}  // namespace

CWelcomeInitDlg::CWelcomeInitDlg() { Build(GetAppDir()); }

CWelcomeInitDlg::CWelcomeInitDlg(const wxString& appDir) { Build(appDir); }

void CWelcomeInitDlg::Build(const wxString& appDir) {
    Create(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, kDialogSize, 0, wxS("dialog"));
    m_pPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, kDialogSize,
                           wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));

    const wxString picture = appDir + wxS("res/WelcomeInit.bmp");
    if (wxFileExists(picture) && m_bitmap.LoadFile(picture, wxBITMAP_TYPE_ANY) && m_bitmap.IsOk()) {
        m_pPicture = new wxStaticBitmap(m_pPanel, wxID_ANY, m_bitmap, wxDefaultPosition,
                                        kDialogSize, 0, wxS("staticBitmap"));
    }

    m_pHeading = new wxStaticText(m_pPanel, wxID_ANY, _("Thank you for choosing product!"),
                                  wxPoint(50, 150), wxDefaultSize, 0, wxS("staticText"));
    m_pHeading->SetForegroundColour(wxColour(177, 217, 91));
    wxFont headingFont = m_pHeading->GetFont();
    headingFont.SetPointSize(17);
    headingFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_pHeading->SetFont(headingFont);

    m_pBody = new wxStaticText(
        m_pPanel, wxID_ANY,
        _("You will now be directed by the Device Tavori to the web browser to complete the quick "
          "configuration of the server. You will be able to use the server after the quick "
          "configuration. Click \"OK\" to proceed."),
        wxPoint(50, 170), wxSize(400, 80), wxST_NO_AUTORESIZE, wxS("staticText"));
    wxFont bodyFont = m_pBody->GetFont();
    bodyFont.SetPointSize(13);
    bodyFont.SetWeight(wxFONTWEIGHT_LIGHT);
    m_pBody->SetFont(bodyFont);
    m_pBody->Wrap(400);
    m_pBody->SetForegroundColour(wxColour(255, 255, 255));

    m_pOk = new wxButton(m_pPanel, wxID_OK, _("OK"), wxPoint(50, 250), wxSize(100, 30),
                         wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    m_pOk->SetFont(bodyFont);
    m_pCancel = new wxButton(m_pPanel, wxID_CANCEL, _("Cancel"), wxPoint(180, 250),
                             wxSize(100, 30), wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    m_pCancel->SetFont(bodyFont);

    Centre(wxBOTH);
}
