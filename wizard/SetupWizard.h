#pragma once
// The first-time setup wizard ("Velmora"): the page list chosen by model group, the device's
// configuration (command 2) read into the pages before it is shown, the settings record the
// pages fill, and the two page events it posts around every page change (WizardPageEvents.h).
// Moving forward runs the current page's leave step (its panel's StoreSettings); a false
// keeps the page. Moving back runs none.
//
//   CWizard wizard(mac, model, internalModel, displayModel, level, _("Velmora"), parent);
//   const int code = wizard.Run();   // 5100 set up, 5115 run aborted, 5101 cancelled
//
// The wizard reaches the core through PanelCore() (PanelServices.h); RunSetupWizard installs
// the given core for the run.
#include <cstdint>
#include <utility>
#include <vector>

#include <wx/wizard.h>

#include "DeviceDialogs.h"
#include "WizardPageList.h"
#include "WizardSettings.h"

class CPanelWizardPage;
class Ravlo_NAS_Dll;

class CWizard : public wxWizard {
public:
    CWizard(const wxString& deviceKey, const wxString& modelName, const wxString& internalModel,
            const wxString& displayModel, uint32_t protocolLevel, const wxString& title,
            wxWindow* parent);
    ~CWizard() override;

    // Registers the step title (see WizardStepTable::Add), creates the page when it does not
    // exist yet, gives its panel the device key and the record, chains it behind the last
    // page. Returns the step number (0 without a title, -1 when the table is full).
    int AddWizardPage(int pageId, const wxString& title);
    wxString GetWizardStepTitle(int n) const { return m_steps.Title(n); }
    int FindWizardStep(int pageId) const { return m_steps.Find(pageId); }
    const WizardStepTable& GetSteps() const { return m_steps; }

    // The device's configuration into the pages: 0 when it was read, -1 otherwise (the pages
    // keep their own defaults). The constructor calls it once.
    int LoadServerSettings();

    // Runs the wizard modally from its first page: 5100 when it was finished after a completed
    // configuring run, 5115 (wxID_ABORT) when finished after an aborted one, 5101 when it was
    // cancelled.
    int Run();
    int GetExitCode() const { return m_exitCode; }

    WizardSettings& GetSettings() { return m_settings; }
    // The page ids in chain order, and the page of an id (null when the list has none).
    std::vector<int> GetPageIds() const;
    CPanelWizardPage* GetPageById(int pageId) const;
    template <class Page>
    Page* GetPageOf() const {
        return dynamic_cast<Page*>(GetPageById(Page::kPageId));
    }
    CPanelWizardPage* GetFirstPage() const;

private:
    CPanelWizardPage* CreatePage(int pageId);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnPageChanged(wxWizardEvent& event);
    int PageIdOf(const wxWizardPage* page) const;

    wxString m_strDeviceKey;
    wxString m_strModelName;
    WizardStepTable m_steps;
    WizardSettings m_settings;
    int m_exitCode = wxID_CANCEL;
    std::vector<std::pair<int, CPanelWizardPage*>> m_pages;  // creation order
    CPanelWizardPage* m_pLastPage = nullptr;
};

// What the application's RunWizard does: the wizard for the request with `core` as the panels'
// core, run modally; the core's parent window is cleared afterwards. The exit code.
int RunSetupWizard(Ravlo_NAS_Dll& core, const WizardRequest& request);
