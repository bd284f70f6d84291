#pragma once
// The firmware page (page id 5018): the user names a firmware image; the page shows the model
// and version of its trailer and lets the user go on only with an image for the device's model.
// The path goes into the record whole, however long.
//
// The wizard sets device key, settings pointer and SetModelName() before the init-dialog
// event; on Next it calls StoreSettings().
#include <wx/string.h>

#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"

class CWizardUpdatePanel : public CSettingsPanel {
public:
    explicit CWizardUpdatePanel(wxWindow* parent);

    void SetModelName(const wxString& model) { m_strModelName = model; }
    const wxString& GetModelName() const { return m_strModelName; }
    const wxString& GetImagePath() const { return m_strImagePath; }

    void OnInitDialog() override;
    void OnPageShown(wxCommandEvent& event) override;
    // Checks the image; refused: the message for its outcome, false.
    bool StoreSettings() override;

    // The path box's text changed: the trailer's model and version, or nothing.
    void OnPathChanged();

private:
    void OnPathText(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    wxString m_strModelName;
    bool m_bInstallFirmware = true;
    wxString m_strImagePath;
};

using CWizardUpdate = CWizardSettingsPage<CWizardUpdatePanel, 5018>;
