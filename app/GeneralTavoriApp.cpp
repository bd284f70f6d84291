#include "GeneralTavoriApp.h"

#include <wx/filefn.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/socket.h>
#include <wx/sysopt.h>
#include <wx/xrc/xmlres.h>

#include <csignal>
#include <cstdio>

#include "GeneralTavoriDlg.h"
#include "HelpersFolders.h"
#include "ReleaseFetchThreads.h"
#include "TavoriMainFrame.h"
#include "WaitProgressDlg.h"

wxIMPLEMENT_DYNAMIC_CLASS(CGeneralTavoriApp, wxApp);

CGeneralTavoriDlg* GetTavoriMainDialog() {
    auto* app = dynamic_cast<CGeneralTavoriApp*>(wxApp::GetInstance());
    return app ? app->GetMainDialog() : nullptr;
}

bool LoadMainResources(const wxString& appDir) {
    const wxString path = appDir + "Ravlo_Nas.xrc";
    bool loaded = false;
    if (wxFileExists(path)) {
        // A broken file must not leave a queued error box behind: the process ends now.
        wxLogNull quiet;
        loaded = wxXmlResource::Get()->Load(path);
    }
    if (!loaded)
        std::fprintf(stderr, "Tavori: cannot load the dialog resources \"%s\"\n",
                     static_cast<const char*>(path.utf8_str()));
    return loaded;
}

CGeneralTavoriApp::CGeneralTavoriApp() {
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxSystemOptions::SetOption("mac.listctrl.always_use_generic", 1);
    SetWaitDialogFallbackParent([]() -> wxWindow* { return GetTavoriMainDialog(); });
}

CGeneralTavoriApp::~CGeneralTavoriApp() = default;  // the language manager deletes its locale

namespace {

// A termination request (the session ending, a service manager) ends the program the same way
// as the Exit command, so the settings and the Wake-on-LAN store are written as usual.
void OnTerminationSignal(int) {
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* frame = dynamic_cast<TavoriMainFrame*>(top)) {
            wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
            frame->GetEventHandler()->AddPendingEvent(exit);
            return;
        }
    }
    if (wxTheApp) wxTheApp->ExitMainLoop();
}

}  // namespace

bool CGeneralTavoriApp::OnInit() {
    m_languageManager.InitLanguage();
    if (!LoadMainResources(GetAppDir())) return false;

    // Socket support must start on the main thread before any fetch or endpoint.
    wxSocketBase::Initialize();
    auto* frame = new TavoriMainFrame();
    frame->SetLanguageShortName(m_languageManager.GetShortName());
    frame->Show();
    frame->Hide();
    frame->CreateMainDialog();
    m_pMainDialog = frame->GetMainDialog();
    SetSignalHandler(SIGTERM, &OnTerminationSignal);
    SetSignalHandler(SIGINT, &OnTerminationSignal);
    return true;
}

int CGeneralTavoriApp::OnExit() {
    // No release-list fetch may outlive the toolkit's thread and socket support.
    StopReleaseFetches();
    return wxApp::OnExit();
}
