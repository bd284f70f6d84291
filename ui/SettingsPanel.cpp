#include "SettingsPanel.h"

#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "MessageBox.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "WrappedText.h"
#include "XrcMissing.h"

CSettingsPanel::CSettingsPanel(wxWindow* parent, const wxString& resource,
                               const wxString& caption) {
    LoadXrcPanel(this, parent, resource);
    FitWrappedTexts(this);
    m_strTabTitle = wxGetTranslation(caption);
    Bind(wxEVT_INIT_DIALOG, &CSettingsPanel::HandleInitDialog, this);
}

CSettingsPanel::~CSettingsPanel() = default;

void CSettingsPanel::SetModified(bool modified) {
    m_bModified = modified;
    if (!m_pNotifyTarget) return;
    // The queued event names neither the panel nor the flag's value, so the receiver has to look
    // at IsModified, which may have changed again by then.
    wxCommandEvent event(m_notifyType, 0);
    m_pNotifyTarget->AddPendingEvent(event);
}

bool CSettingsPanel::StoreSettings() {
    if (!Validate(false)) return false;
    if (m_pSettings) StoreInto(*m_pSettings);
    return true;
}

bool CSettingsPanel::Apply() {
    Ravlo_NAS_Dll* core = PanelCore();
    m_applyResult = DEVICE_UNUSABLE;
    if (!core) return false;
    m_applyResult = SendToDevice(*core);
    if (m_applyResult != DEVICE_SUCCESS) return false;
    SetModified(false);
    return true;
}

void CSettingsPanel::HandleInitDialog(wxEvent&) { OnInitDialog(); }

void CSettingsPanel::OnPageShown(wxCommandEvent&) {
    if (Ravlo_NAS_Dll* core = PanelCore()) core->SetParentWindow(this);
}

wxString CSettingsPanel::QuitQuestion() { return _("Are you sure that you want to quit Velmora?"); }

void CSettingsPanel::OnWizardCancel(wxWizardEvent& event) {
    const int answer =
        ShowMessageBox(QuitQuestion(), _("Warning"), wxYES_NO | wxICON_QUESTION, this);
    if (answer != wxYES) {
        event.Veto();
        return;
    }
    if (Ravlo_NAS_Dll* core = PanelCore()) core->SetParentWindow(nullptr);
    event.Skip();
}

void CSettingsPanel::FocusAndSelect(wxWindow* box) {
    if (!box) return;
    box->SetFocus();
    if (auto* text = wxDynamicCast(box, wxTextCtrl)) text->SelectAll();
}
