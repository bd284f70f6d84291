#include "WizardWelcomePanel.h"

#include <memory>
#include <vector>

#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "DiskQuery.h"
#include "DiskSlots.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardPageList.h"
#include "WrappedText.h"

namespace {

// Tries of the details query before the user is asked whether to go on.
constexpr int kDetailTries = 3;
// Width at which a step's line wraps (as in the resource).
constexpr int kStepWrapWidth = 400;

}  // namespace

CWizardWelcomePanel::CWizardWelcomePanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_WELCOME"), wxTRANSLATE("Welcome")) {}

wxString CWizardWelcomePanel::NoDiskMessage(const wxString& name, const wxString& key) {
    return wxString::Format(_("The server '%s' (%s) can not detect any hard disk, please install "
                              "the hard disk first or check the internal disk cable connection."),
                            name, key);
}

wxString CWizardWelcomePanel::QueryFailedQuestion() { return OperationFailedMessage(); }

void CWizardWelcomePanel::OnInitDialog() {
    for (int n = 1; n <= WIZARD_WELCOME_STEP_LINES; ++n) {
        wxWindow* line = FindWindow(XRCID(wxString::Format("IDC_DESC_STEP%d", n)));
        if (!line) continue;
        const wxString title = m_pSteps ? m_pSteps->Title(n) : wxString();
        if (title.empty()) {
            line->Hide();
            line->SetLabel(wxString());
        } else {
            line->SetLabel(wxString::Format("%d. %s", n, title));
            // A new label is not wrapped by itself.
            if (auto* text = dynamic_cast<wxStaticText*>(line))
                WrapToFit(text, FromDIP(kStepWrapWidth));
        }
    }
    Layout();
}

bool CWizardWelcomePanel::CheckDisksBeforeLeave() {
    int count = 0;
    {
        wxBusyCursor busy;
        count = CountDisks();
    }
    if (count > 0) return true;
    if (count == 0)
        ShowMessageBox(NoDiskMessage(m_strServerName, m_strDeviceKey), _("Error"), wxICON_ERROR,
                       this);
    return false;
}

int CWizardWelcomePanel::CountDisks() {
    std::unique_ptr<DiskSource> own;
    DiskSource* source = m_pSource;
    if (!source) {
        Ravlo_NAS_Dll* core = PanelCore();
        if (!core) return -1;
        own = std::make_unique<CoreDiskSource>(*core);
        source = own.get();
    }
    for (int tries = 0;;) {
        std::vector<uint8_t> answer;
        const int result = source->QueryDetails(m_strDeviceKey, answer);
        if (result == DEVICE_SUCCESS) {
            DiskSlots slots;
            slots.slotCount = DISK_SLOTS_WITH_TAGS;
            ReadDiskTexts(answer.data(), int(answer.size()), DiskPage::RaidAbove4Bays, slots);
            return CountPresentDisks(slots);
        }
        if (result == DEVICE_CANCELLED) return -1;
        if (++tries < kDetailTries) continue;
        if (ShowMessageBox(QueryFailedQuestion(), _("Error"), wxYES_NO | wxICON_ERROR, this) ==
            wxNO)
            return -1;
        tries = 0;
    }
}

void CWizardWelcomePanel::OnPageLeaving(wxCommandEvent&) {
    // Clears the core's parent window so that it does not keep one from a page the user has left.
    if (Ravlo_NAS_Dll* core = PanelCore()) core->SetParentWindow(nullptr);
}
