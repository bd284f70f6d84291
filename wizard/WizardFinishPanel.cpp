#include "WizardFinishPanel.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "WizardNavigation.h"
#include "WizardSettings.h"

namespace {

// Width at which the page's texts wrap (as in the resource).
constexpr int kTextWrapWidth = 420;

}  // namespace

CWizardFinishPanel::CWizardFinishPanel(wxWindow* parent)
    : CSettingsPanel(parent, wxS("IDD_WIZARD_FINISH"), wxTRANSLATE("Finish")) {}

void CWizardFinishPanel::OnInitDialog() {
    if (wxWindow* failed = FindWindow(XRCID("IDC_STATIC_NG"))) failed->Hide();
    auto* box = FindControl<wxCheckBox>(this, "IDC_CHECK_FURTHER_ACTION");
    if (box && m_pSettings) box->SetValue(m_pSettings->furtherAction != 0);
    Layout();
}

void CWizardFinishPanel::OnPageShown(wxCommandEvent& event) {
    for (int id : {int(wxID_CANCEL), int(wxID_BACKWARD)})
        if (wxWindow* button = FindWizardButton(this, id)) button->Hide();
    RelayoutWizard(this);
    if (m_pSettings && m_pSettings->configuringResult != 0) {
        wxWindow* ok = FindWindow(XRCID("IDC_STATIC_OK"));
        wxWindow* failed = FindWindow(XRCID("IDC_STATIC_NG"));
        // The failure text is copied into the visible control instead of showing the hidden one,
        // so the page keeps a single text in one place.
        if (ok && failed) {
            ok->SetLabel(failed->GetLabel());
            // A new label is not wrapped by itself.
            if (auto* text = wxDynamicCast(ok, wxStaticText)) {
                text->Wrap(FromDIP(kTextWrapWidth));
                text->InvalidateBestSize();
                text->SetMinSize(text->GetBestSize());  // the resource fixed the old one
            }
        }
        // The panel was sized for the shorter text.
        if (GetSizer()) SetMinSize(GetSizer()->GetMinSize());
        if (GetParent()) GetParent()->Layout();
        Layout();
    }
    CSettingsPanel::OnPageShown(event);
}

bool CWizardFinishPanel::StoreSettings() {
    auto* box = FindControl<wxCheckBox>(this, "IDC_CHECK_FURTHER_ACTION");
    const bool value = box && box->IsShown() && box->GetValue();
    if (m_pSettings) m_pSettings->furtherAction = value ? 1 : 0;
    return true;
}

void CWizardFinishPanel::OnWizardCancel(wxWizardEvent& event) { event.Skip(); }
