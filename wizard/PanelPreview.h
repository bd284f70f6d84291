#pragma once
// Shows one settings panel alone in a small frame, for tests, screenshots and layout work:
//   CPanelPreviewFrame* frame = ShowPanelAlone(wxS("time"));
// The panel is filled (init-dialog) and the frame shown; the frame owns it.
#include <vector>

#include <wx/frame.h>

#include "SettingsPanel.h"

class CPanelPreviewFrame : public wxFrame {
public:
    CPanelPreviewFrame(CSettingsPanel* (*make)(wxWindow*), const wxString& title);
    CSettingsPanel* GetPanel() const { return m_pPanel; }

private:
    CSettingsPanel* m_pPanel = nullptr;
};

// "server-name", "password", "language", "time"; null for any other name.
CPanelPreviewFrame* ShowPanelAlone(const wxString& which);
// The names ShowPanelAlone knows.
std::vector<wxString> PreviewPanelNames();
