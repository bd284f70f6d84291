/*
 * Finds a panel by name in a fixed table, builds it inside a frame of its own and sends it the
 * init event before the frame appears.
 */
#include "PanelPreview.h"

#include <wx/sizer.h>

#include "WizardLanguagePanel.h"
#include "WizardPasswordPanel.h"
#include "WizardServerNamePanel.h"
#include "WizardTimePanel.h"

namespace {

// Gives each panel class a plain function of one common type, so that the table can hold its
// constructor.
template <class Panel>
CSettingsPanel* Make(wxWindow* parent) {
    return new Panel(parent);
}

struct PreviewEntry {
    const char* name;
    CSettingsPanel* (*make)(wxWindow*);
};

const PreviewEntry kPreviews[] = {
    {"server-name", &Make<CWizardServerNamePanel>},
    {"password", &Make<CWizardPasswordPanel>},
    {"language", &Make<CWizardLanguagePanel>},
    {"time", &Make<CWizardTimePanel>},
};

}  // namespace

CPanelPreviewFrame::CPanelPreviewFrame(CSettingsPanel* (*make)(wxWindow*), const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The frame becomes the panel's parent and so destroys it. The panel must exist before the
    // title is set, because its tab title replaces the one passed in.
    m_pPanel = make(this);
    sizer->Add(m_pPanel, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    SetTitle(m_pPanel->GetTabTitle());
}

CPanelPreviewFrame* ShowPanelAlone(const wxString& which) {
    for (const PreviewEntry& e : kPreviews) {
        if (which != e.name) continue;
        auto* frame = new CPanelPreviewFrame(e.make, which);
        frame->GetPanel()->InitDialog();
        frame->Show();
        return frame;
    }
    return nullptr;
}

std::vector<wxString> PreviewPanelNames() {
    std::vector<wxString> names;
    for (const PreviewEntry& e : kPreviews) names.push_back(e.name);
    return names;
}
