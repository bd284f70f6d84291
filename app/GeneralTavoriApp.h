#pragma once
// The application object: chooses the language, loads "Ravlo_Nas.xrc", creates the hidden
// main frame (the menu bar's owner) and the main dialog.
#include <wx/app.h>

#include "LanguageManager.h"

class CGeneralTavoriDlg;
class TavoriMainFrame;

class CGeneralTavoriApp : public wxApp {
public:
    CGeneralTavoriApp();
    ~CGeneralTavoriApp() override;

    bool OnInit() override;
    int OnExit() override;

    CLanguageManager& GetLanguageManager() { return m_languageManager; }
    // Null until OnInit has shown the main dialog; never reset.
    CGeneralTavoriDlg* GetMainDialog() const { return m_pMainDialog; }

private:
    CLanguageManager m_languageManager;
    CGeneralTavoriDlg* m_pMainDialog = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CGeneralTavoriApp);
};

// wxGetApp() is defined by the program's entry (main.cpp) only: library code and tests, which
// run with another application object, use GetTavoriMainDialog() instead.
wxDECLARE_APP(CGeneralTavoriApp);

// The main dialog when the running application is Tavori's own and has one; null otherwise
// (during start-up, and in tests that run with another application object).
CGeneralTavoriDlg* GetTavoriMainDialog();

// Loads "Ravlo_Nas.xrc" from `appDir` into the global resource object. Never shows a message
// box: on failure a line goes to standard error and false is returned.
bool LoadMainResources(const wxString& appDir);
