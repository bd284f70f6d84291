#pragma once
// The main frame: never a window of its own to the user, it carries the menu bar
// "IDR_KZP_MENU" and receives every menu command, forwarding the device commands to the
// main dialog. On this platform a dialog cannot show a menu bar, so the frame is shown as a
// menu strip kept right above the main dialog (see MenuStrip.h).
#include <wx/frame.h>

#include <memory>

class CGeneralTavoriDlg;
class CMenuStrip;
class wxMenuBar;

class TavoriMainFrame : public wxFrame {
public:
    TavoriMainFrame();
    ~TavoriMainFrame() override;

    // Destroys an earlier main dialog, creates the new one with this frame as parent, has
    // the core read "Tavori.ini", shows the language message when asked to, shows the dialog.
    void CreateMainDialog();

    CGeneralTavoriDlg* GetMainDialog() const { return m_pMainDialog; }
    wxMenuBar* GetMenuBarResource() const { return m_pMenuBar; }
    CMenuStrip* GetMenuStrip() const { return m_menuStrip.get(); }

    // Language name shown at start-up when "Show System Language String" is set.
    void SetLanguageShortName(const wxString& name) { m_languageShortName = name; }

    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnLanguageMenu(wxCommandEvent& event);
    // Menu commands forwarded to the main dialog.
    void OnOpenViaBrowser(wxCommandEvent& event);
    void OnOpenViaExplorer(wxCommandEvent& event);
    void OnOpenViaFtp(wxCommandEvent& event);
    void OnDeviceDetails(wxCommandEvent& event);
    void OnConfigureSettings(wxCommandEvent& event);
    void OnOpenAdminWeb(wxCommandEvent& event);
    void OnShutdownDevice(wxCommandEvent& event);
    void OnRestartDevice(wxCommandEvent& event);
    void OnUpdateFirmware(wxCommandEvent& event);
    void OnRunOrvanta(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnWolDevice(wxCommandEvent& event);
    void OnOpenSupportWebSite(wxCommandEvent& event);
    void OnCheckSoftwareUpdate(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // Called by the main dialog when it goes away (so the frame never forwards to it).
    void MainDialogGone(CGeneralTavoriDlg* dialog);

private:
    void Forward(void (CGeneralTavoriDlg::*handler)(wxCommandEvent&), wxCommandEvent& event);

    CGeneralTavoriDlg* m_pMainDialog = nullptr;
    wxMenuBar* m_pMenuBar = nullptr;
    std::unique_ptr<CMenuStrip> m_menuStrip;
    wxString m_languageShortName;

    wxDECLARE_EVENT_TABLE();
};
