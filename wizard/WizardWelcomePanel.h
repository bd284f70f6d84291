#pragma once
// The wizard's first page (page id 5004): the numbered steps that follow and, before the user
// may go on, a details query that must report at least one disk.
//
// The wizard sets device key, server name and the step table before the init-dialog event; on
// Next it calls StoreSettings(), which is the disk check.
#include <wx/string.h>

#include "PanelWizardPage.h"
#include "SettingsPanel.h"
#include "WizardSettingsPage.h"

class DiskSource;
class WizardStepTable;

constexpr int WIZARD_WELCOME_STEP_LINES = 8;

class CWizardWelcomePanel : public CSettingsPanel {
public:
    explicit CWizardWelcomePanel(wxWindow* parent);

    void SetServerName(const wxString& name) { m_strServerName = name; }
    const wxString& GetServerName() const { return m_strServerName; }
    // Not owned; null lists no steps.
    void SetStepTable(const WizardStepTable* steps) { m_pSteps = steps; }
    // Test seam: where the details query goes (null: the core's command).
    void SetDiskSource(DiskSource* source) { m_pSource = source; }

    // "n. title" on IDC_DESC_STEP1..8 for the steps that have a title; the others hidden.
    void OnInitDialog() override;
    bool StoreSettings() override { return CheckDisksBeforeLeave(); }
    // True when the device reports a disk; the no-disk message otherwise.
    bool CheckDisksBeforeLeave();
    // Disks the device reports; -1 when the query was cancelled or given up.
    int CountDisks();
    // Only this page gives the core's parent window back when it is left.
    void OnPageLeaving(wxCommandEvent& event) override;

    static wxString NoDiskMessage(const wxString& name, const wxString& key);
    static wxString QueryFailedQuestion();

private:
    wxString m_strServerName;
    const WizardStepTable* m_pSteps = nullptr;
    DiskSource* m_pSource = nullptr;
};

using CWizardWelcome = CWizardSettingsPage<CWizardWelcomePanel, 5004>;
