#pragma once
// What the settings panels and wizard pages reach outside their own windows: the core, message
// boxes, the ping utility, this computer's clock and its language. Each has a default (the
// core: none; the wizard and the configuration sheet install theirs while they run); tests
// replace any of them for a scope with ScopedPanelServices, so the panels' rules run without
// real devices or minutes.
// GUI thread only.
#include <cstdint>
#include <functional>

#include <wx/string.h>

class Ravlo_NAS_Dll;
class wxWindow;

struct PanelServices {
    // The core the panels send through and whose parent window pages set; may return null.
    std::function<Ravlo_NAS_Dll*()> core;
    // What ShowMessageBox (MessageBox.h) shows instead of the toolkit's message box; returns
    // the toolkit's answer (wxOK, wxYES, wxNO, ...). Default wxMessageBox.
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>
        messageBox;
    // True when the host answered one echo request (default PingHost, bounded wait).
    std::function<bool(const wxString& host)> ping;
    // This computer's local time in milliseconds (default wxGetLocalTimeMillis).
    std::function<int64_t()> nowMillis;
    // The toolkit's language id of the system (default wxLocale::GetSystemLanguage).
    std::function<int()> systemLanguage;
};

// The process-wide set. Members left empty fall back to the defaults.
PanelServices& GetPanelServices();

Ravlo_NAS_Dll* PanelCore();
bool PanelPing(const wxString& host);
int64_t PanelNowMillis();
int PanelSystemLanguage();

// Replaces the members that `replacement` sets for its lifetime; the old set comes back after.
class ScopedPanelServices {
public:
    explicit ScopedPanelServices(const PanelServices& replacement);
    ~ScopedPanelServices();
    ScopedPanelServices(const ScopedPanelServices&) = delete;
    ScopedPanelServices& operator=(const ScopedPanelServices&) = delete;

private:
    PanelServices m_saved;
};
