#include "WizardUploadPanels.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "HelpersFolders.h"
#include "HelpersModel.h"
#include "ImageFileChecks.h"
#include "MessageBox.h"
#include "WizardNavigation.h"
#include "WizardSettings.h"

CWizardUserPanel::CWizardUserPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_USER"), wxTRANSLATE("User")) {}

void CWizardUserPanel::OnPageShown(wxCommandEvent& event) {
    ShowWizardNextAndBack(this);
    CSettingsPanel::OnPageShown(event);
}

CWizardUploadFilePanel::CWizardUploadFilePanel(wxWindow* parent, int fileKind)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_STEP_UPLOADFILE"), wxTRANSLATE("Upload File")),
      m_fileKind(fileKind == UPLOAD_KIND_VIDEO ? UPLOAD_KIND_VIDEO : UPLOAD_KIND_PACKAGE) {
    m_pSkip = FindControl<wxCheckBox>(this, "IDC_CHK_UPLOAD");
    Bind(wxEVT_BUTTON, &CWizardUploadFilePanel::OnBrowse, this, XRCID("IDC_BROWSE"));
    Bind(wxEVT_CHECKBOX, &CWizardUploadFilePanel::OnSkip, this, XRCID("IDC_CHK_UPLOAD"));
}

void CWizardUploadFilePanel::OnInitDialog() {
    wxWindow* tips = FindWindow(XRCID("IDC_TIPS_FOR_UPDATE"));
    if (m_fileKind == UPLOAD_KIND_VIDEO) {
        const std::pair<const char*, wxString> labels[] = {
            {"IDC_DESC", _("You can upload a video as the background display for the home menu.")},
            {"IDC_TIP1",
             _("Some demo movies are provided in the product CD-ROM for your reference.")},
            {"IDC_PATHDESC", _("Path of the background display video:")},
            {"IDC_CHK_UPLOAD", _("Skip uploading the background display video")}};
        for (const auto& l : labels)
            if (wxWindow* w = FindWindow(XRCID(l.first))) w->SetLabel(l.second);
        if (tips) tips->Hide();
    } else if (GetNoBrandSetting() != 0 && tips) {
        tips->Hide();
    }
    Layout();
}

void CWizardUploadFilePanel::OnPageShown(wxCommandEvent& event) {
    ShowWizardNextAndBack(this);
    CSettingsPanel::OnPageShown(event);
}

void CWizardUploadFilePanel::OnSkip(wxCommandEvent& event) {
    OnSkipClicked();
    event.Skip();
}

void CWizardUploadFilePanel::OnSkipClicked() {
    // A resource without the skip box counts as not ticked, which leaves the path controls usable.
    const bool enable = !(m_pSkip && m_pSkip->GetValue());
    for (const char* name : {"IDC_UPDATE_PATH", "IDC_BROWSE"})
        if (wxWindow* w = FindWindow(XRCID(name))) w->Enable(enable);
}

void CWizardUploadFilePanel::OnBrowse(wxCommandEvent&) {
    const bool video = m_fileKind == UPLOAD_KIND_VIDEO;
    wxString wildcard =
        video ? _("Background display video files (*.avi)|*.avi|All files (*.*)|*.*||")
              : _("Package files (*.cab)|*.cab|All files (*.*)|*.*||");
    while (wildcard.EndsWith("|")) wildcard.RemoveLast();  // no empty last filter
    const wxString message =
        video ? _("Select the background video file") : _("Select the Package File");
    auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH");
    if (box) m_strFilePath = box->GetValue();
    const BrowseStart start =
        BrowseStartFor(m_strFilePath, GetCurrentDir(), video ? wxS("*.avi") : wxS("*.cab"));
    wxFileDialog dialog(this, message, start.directory, start.defaultFile, wildcard, wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() == wxID_OK && box) box->SetValue(dialog.GetPath());
}

// The tick is handed to CheckUploadFile along with the path, so a skipped upload passes whatever
// the box holds. The code is set on success as well.
bool CWizardUploadFilePanel::ValidateFile(const wxString& path, int& code) const {
    code = CheckUploadFile(path, m_pSkip && m_pSkip->GetValue());
    return code == UPLOAD_FILE_OK;
}

bool CWizardUploadFilePanel::StoreSettings() {
    if (auto* box = FindControl<wxTextCtrl>(this, "IDC_UPDATE_PATH"))
        m_strFilePath = box->GetValue();
    int code = UPLOAD_FILE_OK;
    if (!ValidateFile(m_strFilePath, code)) {
        ShowMessageBox(UploadFileCheckMessage(code), _("Error"), wxICON_ERROR, this);
        return false;
    }
    WizardSettings* record = GetSettings();
    if (record && m_fileKind == UPLOAD_KIND_VIDEO) {
        const bool skip = m_pSkip && m_pSkip->GetValue();
        record->uploadFile = skip ? 0 : 1;
        record->uploadPath = skip ? std::string() : m_strFilePath.utf8_string();
    }
    return true;
}

// The panel needs the kind as a second argument, so this page passes a function that creates it.
// The kind is captured by value, which keeps it valid whenever the function is called. GetPanel's
// static_cast relies on exactly this panel class being created here.
CWizardUploadFile::CWizardUploadFile(wxWizard* wizard, int fileKind)
    : CPanelWizardPage(wizard, [fileKind](wxWindow* page) -> CSettingsPanel* {
          return new CWizardUploadFilePanel(page, fileKind);
      }) {}
