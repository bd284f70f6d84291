#include "WelcomeInitDlg.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "HelpersFolders.h"

namespace {
const wxSize kDialogSize(500, 350);

// The layout's pixel positions were made for point sizes on a 72-dpi screen, where a point is
// a pixel. On a denser screen the same point size is larger and the texts no longer fit
// their places, so the sizes are scaled to keep their pixel height.
double LayoutPoints(double points) {
    const int ppi = wxGetDisplayPPI().y;
    return ppi > 72 ? points * 72.0 / ppi : points;
}

wxFont ScaledFont(const wxFont& base, double points, wxFontWeight weight) {
    wxFont font = base;
    font.SetFractionalPointSize(LayoutPoints(points));
    font.SetWeight(weight);
    return font;
}
}  // namespace

CWelcomeInitDlg::CWelcomeInitDlg() { Build(GetAppDir()); }

CWelcomeInitDlg::CWelcomeInitDlg(const wxString& appDir) { Build(appDir); }

void CWelcomeInitDlg::Build(const wxString& appDir) {
    Create(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, kDialogSize, 0, wxS("dialog"));
    m_pPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, kDialogSize,
                           wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));

    const wxString picture = appDir + wxS("res/WelcomeInit.bmp");
    bool loaded = false;
    if (wxFileExists(picture)) {
        wxLogNull quiet;  // a damaged picture only means the plain panel
        loaded = m_bitmap.LoadFile(picture, wxBITMAP_TYPE_ANY) && m_bitmap.IsOk();
    }
    if (loaded) {
        m_pPicture = new wxStaticBitmap(m_pPanel, wxID_ANY, m_bitmap, wxDefaultPosition,
                                        kDialogSize, 0, wxS("staticBitmap"));
    }

    m_pHeading = new wxStaticText(m_pPanel, wxID_ANY, _("Thank you for choosing product!"),
                                  wxPoint(50, 150), wxDefaultSize, 0, wxS("staticText"));
    m_pHeading->SetForegroundColour(wxColour(177, 217, 91));
    // A translation longer than the line between the margins gets a smaller type, so that
    // it is not cut at the dialog's edge.
    const int headingRoom = kDialogSize.GetWidth() - 2 * 50;
    wxFont headingFont;
    int headingW = 0, headingH = 0;
    for (double points = 17; points >= 9; points -= 0.5) {
        headingFont = ScaledFont(m_pHeading->GetFont(), points, wxFONTWEIGHT_BOLD);
        m_pHeading->GetTextExtent(m_pHeading->GetLabel(), &headingW, &headingH, nullptr, nullptr,
                                  &headingFont);
        if (headingW <= headingRoom) break;
    }
    m_pHeading->SetFont(headingFont);
    // The toolkit keeps the size measured in the old font, and the heading would wrap.
    m_pHeading->SetSize(wxSize(headingW + 2, headingH));

    m_pBody = new wxStaticText(
        m_pPanel, wxID_ANY,
        _("You will now be directed by the Device Tavori to the web browser to complete the quick "
          "configuration of the server. You will be able to use the server after the quick "
          "configuration. Click \"OK\" to proceed."),
        wxPoint(50, 170), wxSize(400, 80), wxST_NO_AUTORESIZE, wxS("staticText"));
    const wxFont bodyFont = ScaledFont(m_pBody->GetFont(), 13, wxFONTWEIGHT_LIGHT);
    m_pBody->SetFont(bodyFont);
    m_pBody->Wrap(400);
    m_pBody->SetForegroundColour(wxColour(255, 255, 255));

    m_pOk = new wxButton(m_pPanel, wxID_OK, _("OK"), wxPoint(50, 250), wxSize(100, 30),
                         wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    m_pOk->SetFont(bodyFont);
    m_pCancel = new wxButton(m_pPanel, wxID_CANCEL, _("Cancel"), wxPoint(180, 250), wxSize(100, 30),
                             wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    m_pCancel->SetFont(bodyFont);

    Centre(wxBOTH);
}
