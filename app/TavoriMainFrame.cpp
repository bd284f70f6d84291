#include "TavoriMainFrame.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "AboutDlg.h"
#include "GeneralTavoriApp.h"
#include "GeneralTavoriDlg.h"
#include "MenuStrip.h"
#include "MessageBox.h"
#include "Ravlo_NAS_Dll.h"
#include "WOLDlg.h"

wxBEGIN_EVENT_TABLE(TavoriMainFrame, wxFrame)
    EVT_MENU(wxID_ABOUT, TavoriMainFrame::OnAbout)
    EVT_MENU(wxID_EXIT, TavoriMainFrame::OnExit)
    EVT_MENU_RANGE(CLanguageManager::kMenuIdFirst, CLanguageManager::kMenuIdLast,
                   TavoriMainFrame::OnLanguageMenu)
    EVT_MENU(XRCID("IDM_OPEN_VIA_BROWSER"), TavoriMainFrame::OnOpenViaBrowser)
    EVT_MENU(XRCID("IDM_OPEN_VIA_EXPLORER"), TavoriMainFrame::OnOpenViaExplorer)
    EVT_MENU(XRCID("IDM_OPEN_VIA_FTP"), TavoriMainFrame::OnOpenViaFtp)
    EVT_MENU(XRCID("IDM_DEVICE_DETAILS"), TavoriMainFrame::OnDeviceDetails)
    EVT_MENU(XRCID("IDM_CONFIGURE_SETTINGS"), TavoriMainFrame::OnConfigureSettings)
    EVT_MENU(XRCID("IDM_OPEN_ADMIN_WEB"), TavoriMainFrame::OnOpenAdminWeb)
    EVT_MENU(XRCID("IDM_SHUTDOWN_DEVICE"), TavoriMainFrame::OnShutdownDevice)
    EVT_MENU(XRCID("IDM_RESTART_DEVICE"), TavoriMainFrame::OnRestartDevice)
    EVT_MENU(XRCID("IDM_UPDATE_FIRMWARE"), TavoriMainFrame::OnUpdateFirmware)
    EVT_MENU(XRCID("IDM_RUN_ORVANTA"), TavoriMainFrame::OnRunOrvanta)
    EVT_MENU(XRCID("IDM_REFRESH"), TavoriMainFrame::OnRefresh)
    EVT_MENU(XRCID("IDM_WOL_DEVICE"), TavoriMainFrame::OnWolDevice)
    EVT_MENU(XRCID("IDM_OPEN_SUPPORT_WEB_SITE"), TavoriMainFrame::OnOpenSupportWebSite)
    EVT_MENU(XRCID("IDM_CHECK_SOFTWARE_UPDATE"), TavoriMainFrame::OnCheckSoftwareUpdate)
    EVT_CLOSE(TavoriMainFrame::OnClose)
wxEND_EVENT_TABLE()

TavoriMainFrame::TavoriMainFrame() {
    // Shown only as the menu strip: no border of its own, no task-bar entry.
    Create(nullptr, 128, wxS("Tavori"), wxDefaultPosition, wxDefaultSize,
           wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE, wxS("frame"));
    {
        // A missing menu bar leaves the frame without one; the dialog then skips all menu
        // enabling. No error box: the program goes on.
        wxLogNull quiet;
        m_pMenuBar = wxXmlResource::Get()->LoadMenuBar(nullptr, wxS("IDR_KZP_MENU"));
    }
    if (m_pMenuBar) SetMenuBar(m_pMenuBar);
    Centre(wxBOTH);
    m_menuStrip = std::make_unique<CMenuStrip>(this, m_pMenuBar);
}

TavoriMainFrame::~TavoriMainFrame() {
    if (m_menuStrip) m_menuStrip->Detach();
}

void TavoriMainFrame::CreateMainDialog() {
    if (m_pMainDialog) {
        m_menuStrip->Detach();
        CGeneralTavoriDlg* old = m_pMainDialog;
        m_pMainDialog = nullptr;
        old->Destroy();
    }
    m_pMainDialog = new CGeneralTavoriDlg(this, m_pMenuBar, 102, wxS("Orvanta"), wxDefaultPosition,
                                          wxSize(360, 210), wxDEFAULT_DIALOG_STYLE);
    // The window the user sees: dialogs and message boxes without a parent are placed over
    // it, not over the menu strip.
    wxTheApp->SetTopWindow(m_pMainDialog);
    if (Ravlo_NAS_Dll* core = m_pMainDialog->GetCore()) core->ReadSettings();
    if (m_pMainDialog->GetCore() && m_pMainDialog->GetCore()->m_showSystemLanguageString)
        ShowMessageBox(m_languageShortName, wxS("Message"), wxOK);
    // In the middle of the screen, where the message boxes that have nothing to stand over
    // (the language message, the port message while the dialog opens) appear too.
    m_pMainDialog->Centre(wxBOTH);
    m_pMainDialog->Show();
    // Attached once the dialog stands: a show notice that a message box above (the
    // language message) held back would otherwise leave the strip hidden for good.
    m_menuStrip->Attach(m_pMainDialog);
}

void TavoriMainFrame::MainDialogGone(CGeneralTavoriDlg* dialog) {
    if (dialog != m_pMainDialog) return;
    if (m_menuStrip) m_menuStrip->Detach();
    m_pMainDialog = nullptr;
}

void TavoriMainFrame::OnAbout(wxCommandEvent&) {
    CAboutDlg dialog(m_pMainDialog, 100, wxS("Orvanta"));
    dialog.ShowModal();
}

void TavoriMainFrame::OnExit(wxCommandEvent&) {
    if (!Close(false)) return;  // vetoed
    Destroy();
}

void TavoriMainFrame::OnClose(wxCloseEvent& event) {
    // The close box of the strip ends the program the same way as the Exit command.
    event.Skip();
}

void TavoriMainFrame::OnLanguageMenu(wxCommandEvent&) {
    // No language menu is ever built, so this stays without effect.
}

void TavoriMainFrame::Forward(void (CGeneralTavoriDlg::*handler)(wxCommandEvent&),
                              wxCommandEvent& event) {
    if (m_pMainDialog) (m_pMainDialog->*handler)(event);
}

void TavoriMainFrame::OnOpenViaBrowser(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnOpenViaBrowser, e);
}
void TavoriMainFrame::OnOpenViaExplorer(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnBtnShareFolder, e);
}
void TavoriMainFrame::OnOpenViaFtp(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnOpenViaFtp, e);
}
void TavoriMainFrame::OnDeviceDetails(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnBtnDetail, e);
}
void TavoriMainFrame::OnConfigureSettings(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnBtnConfig, e);
}
void TavoriMainFrame::OnOpenAdminWeb(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnOpenAdminWeb, e);
}
void TavoriMainFrame::OnShutdownDevice(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnShutdownDevice, e);
}
void TavoriMainFrame::OnRestartDevice(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnRestartDevice, e);
}
void TavoriMainFrame::OnUpdateFirmware(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnUpdateFirmware, e);
}
void TavoriMainFrame::OnRunOrvanta(wxCommandEvent& e) {
    Forward(&CGeneralTavoriDlg::OnRunOrvanta, e);
}
void TavoriMainFrame::OnRefresh(wxCommandEvent& e) { Forward(&CGeneralTavoriDlg::OnBtnRefresh, e); }

void TavoriMainFrame::OnCheckSoftwareUpdate(wxCommandEvent&) {
    if (m_pMainDialog) m_pMainDialog->CheckSoftwareUpdate();
}

void TavoriMainFrame::OnOpenSupportWebSite(wxCommandEvent&) {
    // No support address is configured: nothing is opened.
}

void TavoriMainFrame::OnWolDevice(wxCommandEvent&) {
    if (!m_pMainDialog) return;
    CWOLDlg dialog(m_pMainDialog, 600, wxS("Orvanta"), wxDefaultPosition, wxSize(320, 209),
                   wxDEFAULT_DIALOG_STYLE);
    CopyWolDevices(dialog.Store(), m_pMainDialog->GetWolStore());
    dialog.ShowModal();
}
