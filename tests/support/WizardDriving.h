#pragma once
// Driving a running setup wizard in tests: its buttons pressed as a click does, the current
// page's id, and a picture of the whole wizard left under <build>/artifacts.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestSupport.h"
#include "PanelWizardPage.h"
#include "SetupWizard.h"

namespace tavori::test {

// The button event of the wizard's button `id` (wxID_FORWARD, wxID_BACKWARD, wxID_CANCEL),
// then the posted page events.
inline void ClickWizardButton(wxWizard* wizard, int id, int pumpMs = 100) {
    wxWindow* button = wizard->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
    Pump(pumpMs);
}

inline int CurrentWizardPageId(const CWizard& wizard) {
    for (int id : wizard.GetPageIds())
        if (wizard.GetCurrentPage() == wizard.GetPageById(id)) return id;
    return 0;
}

inline void SaveWizardShot(wxWizard* wizard, const std::string& name) {
    wizard->Raise();
    Pump(200);
    const wxImage shot = CaptureWindow(wizard);
    EXPECT_TRUE(shot.IsOk());
    if (!shot.IsOk()) return;
    EXPECT_TRUE(shot.SaveFile(ArtifactPath(name), wxBITMAP_TYPE_PNG));
}

}  // namespace tavori::test
