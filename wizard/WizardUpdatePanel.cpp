#include "WizardUpdatePanel.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "FirmwareTrailer.h"
#include "HelpersFolders.h"
#include "HelpersModel.h"
#include "ImageFileChecks.h"
#include "MessageBox.h"
#include "WizardNavigation.h"
#include "WizardSettings.h"

namespace {

wxTextCtrl* PathBox(wxWindow* panel) { return FindControl<wxTextCtrl>(panel, "IDC_UPDATE_PATH"); }

}  // namespace

CWizardUpdatePanel::CWizardUpdatePanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_UPDATE_OS"), wxTRANSLATE("Firmware")) {
    Bind(wxEVT_BUTTON, &CWizardUpdatePanel::OnBrowse, this, XRCID("IDC_BROWSE"));
    Bind(wxEVT_TEXT, &CWizardUpdatePanel::OnPathText, this, XRCID("IDC_UPDATE_PATH"));
}

void CWizardUpdatePanel::OnInitDialog() {
    if (GetNoBrandSetting() != 0) {
        for (const char* name : {"IDC_STATIC_TIPS", "IDC_TIPS_FOR_UPDATE"})
            if (wxWindow* tip = FindWindow(XRCID(name))) tip->Hide();
    }
    {
        wxBusyCursor busy;
        m_strImagePath = GetCurrentDir();
    }
    if (wxTextCtrl* box = PathBox(this)) box->ChangeValue(m_strImagePath);
    // Called by hand because ChangeValue sends no text event. The starting path is a folder, which
    // has no trailer to read, so the information line begins hidden.
    OnPathChanged();
    Layout();
}

void CWizardUpdatePanel::OnPageShown(wxCommandEvent& event) {
    ShowWizardNextAndBack(this);
    CSettingsPanel::OnPageShown(event);
    if (wxTextCtrl* box = PathBox(this)) {
        m_strImagePath = box->GetValue();
        if (m_strImagePath.empty()) {
            m_strImagePath = GetCurrentDir();
            box->SetValue(m_strImagePath);  // runs OnPathChanged through the text event
        }
    }
}

void CWizardUpdatePanel::OnPathText(wxCommandEvent& event) {
    OnPathChanged();
    event.Skip();
}

void CWizardUpdatePanel::OnPathChanged() {
    if (wxTextCtrl* box = PathBox(this)) {
        // An emptied box keeps the information of the path before.
        if (box->GetValue().empty()) return;
        m_strImagePath = box->GetValue();
    }
    auto* info = FindControl<wxStaticText>(this, "IDC_FIRMWARE_INFO");
    if (!info) return;
    wxString model, version;
    // The trailer reader opens regular files only, without blocking: typing the name of a
    // FIFO never waits for a writer.
    const bool ok = ReadFirmwareTrailer(m_strImagePath, model, version);
    if (ok) info->SetLabel(FirmwareInfoText(model, version));
    info->Show(ok);
    Layout();
}

void CWizardUpdatePanel::OnBrowse(wxCommandEvent&) {
    wxTextCtrl* box = PathBox(this);
    if (box) m_strImagePath = box->GetValue();
    const BrowseStart start = BrowseStartFor(m_strImagePath, GetCurrentDir(), wxS("*.img"));
    // The catalog's filter ends with "||", which the file dialog would take as one more
    // (empty) filter.
    wxString wildcard = _("Firmware files (*.img)|*.img|All files (*.*)|*.*||");
    while (wildcard.EndsWith("|")) wildcard.RemoveLast();
    wxFileDialog dialog(this, _("Select Firmware File"), start.directory, start.defaultFile,
                        wildcard, wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    // SetValue sends the text event, so a picked file goes through OnPathChanged like a typed one.
    if (dialog.ShowModal() == wxID_OK && box) box->SetValue(dialog.GetPath());
}

bool CWizardUpdatePanel::StoreSettings() {
    if (wxTextCtrl* box = PathBox(this)) m_strImagePath = box->GetValue();
    const int code = CheckFirmwarePath(m_strImagePath, m_strModelName);
    if (code == FIRMWARE_IMAGE_OK) {
        if (WizardSettings* record = GetSettings()) {
            record->installFirmware = m_bInstallFirmware ? 1 : 0;
            record->firmwarePath = m_strImagePath.utf8_string();
        }
        return true;
    }
    const wxString message = FirmwareCheckMessage(code);
    if (!message.empty()) ShowMessageBox(message, _("Error"), wxICON_ERROR, this);
    return false;
}
