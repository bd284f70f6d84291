#pragma once
// Two pages the wizard can create but no page list adds: the user page (page id 5021, no
// content) and the upload-file page (5039: a package file, kind 0; 5040: a background video
// file, kind 1), on which the user picks a file or ticks the box that skips it.
//
// What the upload-file page stores: kind 1 sets the record's upload-file flag (the box not
// ticked) and upload path (the path, whole; empty when skipped); the record has no field for a
// package file, so kind 0 only checks the file.
#include <wx/string.h>

#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"

class wxCheckBox;

class CWizardUserPanel : public CSettingsPanel {
public:
    explicit CWizardUserPanel(wxWindow* parent);
    void OnPageShown(wxCommandEvent& event) override;
    bool StoreSettings() override { return true; }
};

using CWizardUser = CWizardSettingsPage<CWizardUserPanel, 5021>;

enum UPLOAD_FILE_KIND { UPLOAD_KIND_PACKAGE = 0, UPLOAD_KIND_VIDEO = 1 };

class CWizardUploadFilePanel : public CSettingsPanel {
public:
    CWizardUploadFilePanel(wxWindow* parent, int fileKind);

    int GetFileKind() const { return m_fileKind; }
    const wxString& GetFilePath() const { return m_strFilePath; }

    void OnInitDialog() override;
    void OnPageShown(wxCommandEvent& event) override;
    bool StoreSettings() override;
    // True when the skip box is ticked or `path` names a readable regular file; otherwise
    // `code` is -1 (empty path) or -2.
    bool ValidateFile(const wxString& path, int& code) const;
    // Path box and Browse enabled exactly when the skip box is not ticked.
    void OnSkipClicked();

private:
    void OnSkip(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    wxString m_strFilePath;
    wxCheckBox* m_pSkip = nullptr;
    int m_fileKind = UPLOAD_KIND_PACKAGE;
};

class CWizardUploadFile : public CPanelWizardPage {
public:
    static constexpr int kPackagePageId = 5039;  // file kind 0
    static constexpr int kVideoPageId = 5040;    // file kind 1
    CWizardUploadFile(wxWizard* wizard, int fileKind);
    CWizardUploadFilePanel* GetPanel() const {
        return static_cast<CWizardUploadFilePanel*>(GetSettingsPanel());
    }
};
