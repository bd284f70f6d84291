#include "GeneralTavoriApp.h"

#include <wx/filefn.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/socket.h>
#include <wx/sysopt.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>

#include "DialogPlacement.h"
#include "DownloadFolder.h"
#include "GeneralTavoriDlg.h"
#include "HelpersFolders.h"
#include "ReleaseFetchThreads.h"
#include "SignalShutdown.h"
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

bool CGeneralTavoriApp::OnInit() {
    m_languageManager.InitLanguage();
    // From here on a termination request ends the program cleanly, whatever is open.
    CSignalShutdown::Install();
    CDialogPlacement::Install();
    if (!LoadMainResources(GetAppDir())) return false;
    // A run that was killed leaves its firmware download behind.
    RemoveLeftoverDownloadFolders();

    // Socket support must start on the main thread before any fetch or endpoint.
    wxSocketBase::Initialize();
    auto* frame = new TavoriMainFrame();
    frame->SetLanguageShortName(m_languageManager.GetShortName());
    frame->Show();
    frame->Hide();
    frame->CreateMainDialog();
    m_pMainDialog = frame->GetMainDialog();
    return true;
}

int CGeneralTavoriApp::OnExit() {
    // No release-list fetch may outlive the toolkit's thread and socket support.
    StopReleaseFetches();
    return wxApp::OnExit();
}
