#pragma once
// Introduces the first-time setup: built in code (a picture with two texts and two buttons),
// not from the resource file. OK ends with 5100, Cancel or Escape with 5101.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxButton;
class wxPanel;
class wxStaticBitmap;
class wxStaticText;

class CWelcomeInitDlg : public wxDialog {
public:
    // The picture is "res/WelcomeInit.bmp" under the executable's folder.
    CWelcomeInitDlg();
    // Same, with the folder that holds "res/" given (ends with '/').
    explicit CWelcomeInitDlg(const wxString& appDir);
    // The children belong to the toolkit's window tree, which destroys each of them once.
    ~CWelcomeInitDlg() override = default;

    wxPanel* GetPanel() const { return m_pPanel; }
    wxStaticText* GetHeading() const { return m_pHeading; }
    wxStaticText* GetBody() const { return m_pBody; }
    wxStaticBitmap* GetPicture() const { return m_pPicture; }
    wxButton* GetOkButton() const { return m_pOk; }
    wxButton* GetCancelButton() const { return m_pCancel; }

private:
    void Build(const wxString& appDir);

    wxPanel* m_pPanel = nullptr;
    wxStaticText* m_pHeading = nullptr;
    wxStaticText* m_pBody = nullptr;
    wxStaticBitmap* m_pPicture = nullptr;  // null without a picture
    wxButton* m_pOk = nullptr;
    wxButton* m_pCancel = nullptr;
    wxBitmap m_bitmap;
};
