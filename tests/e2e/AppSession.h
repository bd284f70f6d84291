#pragma once
// The application started in the test process as CGeneralTavoriApp::OnInit starts it (frame,
// menu strip, main dialog, first search), inside the test network, from the private
// application folder of AppHarness.h. Plus the small tools the window tests share.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "DialogPlacement.h"
#include "GeneralTavoriApp.h"
#include "GeneralTavoriDlg.h"
#include "GuiTestSupport.h"
#include "HelpersFolders.h"
#include "MainListRules.h"
#include "ReleaseFetchThreads.h"
#include "TavoriMainFrame.h"
#include "TestNet.h"
#include "WaitProgressDlg.h"

namespace tavori::test {

// Text of a device's discovery-answer MAC as the list shows it.
inline wxString ListMac(const std::string& colonMac) {
    wxString s(colonMac);
    s.Replace(":", "-");
    return s.Upper();
}

class AppSession {
public:
    AppSession() = default;
    ~AppSession() { Close(); }

    // Settings file of the private application folder (written before Start).
    static void WriteIni(const std::string& text) { WriteAppFile("Tavori.ini", text); }

    bool Start(const wxString& languageShortName = wxString()) {
        static bool loaded = false;
        if (!loaded) loaded = LoadMainResources(GetAppDir());
        if (!loaded) return false;
        CDialogPlacement::Install();  // as the application's start does
        m_frame = new TavoriMainFrame();
        m_frame->SetLanguageShortName(languageShortName);
        m_frame->Show();
        m_frame->Hide();
        m_frame->CreateMainDialog();
        return Dialog() != nullptr;
    }
    TavoriMainFrame* Frame() const { return m_frame.get(); }
    CGeneralTavoriDlg* Dialog() const { return m_frame ? m_frame->GetMainDialog() : nullptr; }
    wxListCtrl* List() const { return Dialog() ? Dialog()->GetList() : nullptr; }

    bool WaitSearchEnd(int timeoutMs) {
        return tavori::test::PumpUntil([this] { return !Dialog() || !Dialog()->IsSearching(); },
                                       timeoutMs);
    }
    bool WaitRows(int rows, int timeoutMs) {
        return tavori::test::PumpUntil([&] { return List() && List()->GetItemCount() >= rows; },
                                       timeoutMs);
    }
    long RowOfMac(const wxString& mac) const {
        for (long r = 0; List() && r < List()->GetItemCount(); ++r)
            if (List()->GetItemText(r, COL_MAC) == mac) return r;
        return -1;
    }
    bool Select(long row) {
        if (!List() || row < 0) return false;
        List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        tavori::test::Pump(30);
        return Dialog()->GetSelectedRow() == row;
    }
    void Close() {
        if (m_frame) {
            m_frame->Destroy();
            m_frame.Release();
            tavori::test::Pump(100);
        }
        StopReleaseFetches(12000);
    }

private:
    wxWeakRef<TavoriMainFrame> m_frame;
};

// The X window of a top-level window (0 when it has none yet).
inline unsigned long XidOf(wxWindow* window) {
    using GetWindowFn = void* (*)(void*);
    using XidFn = unsigned long (*)(void*);
    static const auto getWindow =
        reinterpret_cast<GetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid = reinterpret_cast<XidFn>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* native = (getWindow && window->GetHandle()) ? getWindow(window->GetHandle()) : nullptr;
    return native && xid ? xid(native) : 0;
}

// A stand-in for the desktop's URL handler: "xdg-open" first on PATH, appending each URL it
// is given to a file.
class UrlHandlerRecorder {
public:
    UrlHandlerRecorder() {
        m_dir = AppDir() + "fake-bin";
        wxFileName::Mkdir(m_dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_log = AppDir() + "opened-urls.txt";
        const std::string script = m_dir + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << m_log << "'\n";
        wxFileName(script).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE |
                                          wxPOSIX_USER_EXECUTE);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
    }
    ~UrlHandlerRecorder() { setenv("PATH", m_oldPath.c_str(), 1); }
    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) urls.push_back(line);
        return urls;
    }
    // Waits (events pumped) until `count` URLs were handed over.
    bool WaitFor(size_t count, int timeoutMs) const {
        return tavori::test::PumpUntil([&] { return Urls().size() >= count; }, timeoutMs);
    }

private:
    std::string m_dir, m_log, m_oldPath;
};

}  // namespace tavori::test
