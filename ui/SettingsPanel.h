#pragma once
// The base of every settings panel. A panel edits one device setting and serves twice:
//  - as a wizard page's content (PanelWizardPage.h): on Next the wizard calls StoreSettings,
//    which validates and writes into the wizard's WizardSettings record;
//  - as a tab of the configuration sheet: the sheet calls Validate(false) on every tab, then
//    Apply on each modified tab, which sends the value to the device through the core.
//
// Owners set the device key (and, in the wizard, the settings pointer; in the sheet, the
// notify target and event type) and the panel's own values, then deliver one init-dialog
// event (wxInitDialogEvent, or a wxCommandEvent of type wxEVT_INIT_DIALOG; either may be
// posted), which runs OnInitDialog() to fill the controls. The sheet clears the modified flag
// with ResetModified() after filling the values.
//
// A derived panel:
//   class CMyPanel : public CSettingsPanel {
//   public:
//       explicit CMyPanel(wxWindow* parent)
//           : CSettingsPanel(parent, wxS("IDD_MY_RESOURCE"), wxTRANSLATE("My Caption")) {}
//       bool Validate(bool silent) override;          // read controls, check, tell the user
//       void OnInitDialog() override;                  // fill controls from the values
//   protected:
//       void StoreInto(WizardSettings& record) override;     // after Validate passed
//       int SendToDevice(Ravlo_NAS_Dll& core) override;      // one core command, its result
//   };
// and calls SetModified(true) from its controls' change events.
#include <wx/panel.h>
#include <wx/string.h>

class Ravlo_NAS_Dll;
class wxWizardEvent;
struct WizardSettings;

class CSettingsPanel : public wxPanel {
public:
    // Loads the resource panel `resource` into this object under `parent`; when it is missing,
    // shows the missing-resource message and goes on without controls. `caption` is the English
    // catalog key of the tab title (translated here). Settings pointer and notify target null,
    // event type 0, not modified.
    CSettingsPanel(wxWindow* parent, const wxString& resource, const wxString& caption);
    ~CSettingsPanel() override;

    // ---- what the owners set ----
    const wxString& GetTabTitle() const { return m_strTabTitle; }
    void SetDeviceKey(const wxString& key) { m_strDeviceKey = key; }
    const wxString& GetDeviceKey() const { return m_strDeviceKey; }
    void SetSettings(WizardSettings* settings) { m_pSettings = settings; }
    WizardSettings* GetSettings() const { return m_pSettings; }
    // Who is told of every SetModified (null: nobody) and with which command event type.
    void SetNotify(wxEvtHandler* target, wxEventType type) {
        m_pNotifyTarget = target;
        m_notifyType = type;
    }

    // ---- the modified flag ----
    // Sets the flag; then, when a notify target is set, queues a wxCommandEvent of the notify
    // type with id 0 to it (AddPendingEvent), for true and false alike.
    void SetModified(bool modified);
    bool IsModified() const { return m_bModified; }
    // Clears the flag without telling anyone (after filling values or controls).
    void ResetModified() { m_bModified = false; }

    // ---- operations the wizard and the sheet call ----
    // Reads the controls into the panel's values and checks them. False: not acceptable; unless
    // `silent`, the user has been told why (a message box whose parent is the panel).
    virtual bool Validate(bool silent) { return true; }
    using wxPanel::Validate;  // the toolkit's own (validators) stays reachable
    // Wizard, on Next: Validate(false); false keeps the user on the page. Then the values go
    // into the settings record (when there is one) and the result is true.
    virtual bool StoreSettings();
    // Sheet, for a modified tab after every tab validated: one core command to the device of
    // the device key. Success clears the flag (SetModified(false)) and returns true; any other
    // result leaves it set and returns false. Without a core: false.
    virtual bool Apply();
    // The DEVICE_RESULT of the last Apply (-1 without a core), so that the sheet can say why
    // a tab was not applied.
    int GetApplyResult() const { return m_applyResult; }
    // Fills the controls from the values; runs on the init-dialog event.
    virtual void OnInitDialog() {}

    // ---- page hooks (the page wrapper binds them on its page) ----
    // The core's parent window := this panel, so a wait dialog opened now is its child.
    virtual void OnPageShown(wxCommandEvent& event);
    // Nothing by default.
    virtual void OnPageLeaving(wxCommandEvent& event) {}
    // The quit question "Are you sure that you want to quit Velmora?" (Yes/No, parent the
    // panel). Yes: the core's parent window := null and the cancellation goes on; No: vetoed.
    virtual void OnWizardCancel(wxWizardEvent& event);

    // The init-dialog entry (wxInitDialogEvent or a wxCommandEvent of that type).
    void HandleInitDialog(wxEvent& event);

    // The text of the quit question (tests compare with it).
    static wxString QuitQuestion();

protected:
    // Writes the validated values into the record. Called by StoreSettings only.
    virtual void StoreInto(WizardSettings& record) {}
    // Sends the values; returns the DEVICE_RESULT to judge (1 = applied).
    virtual int SendToDevice(Ravlo_NAS_Dll& core) { return 1; }
    // Puts the keyboard focus on a text box and selects its whole text. Not from inside a
    // focus handler (GTK fights a focus change there): use CallAfter for that.
    static void FocusAndSelect(wxWindow* box);

    wxString m_strTabTitle;
    wxString m_strDeviceKey;
    WizardSettings* m_pSettings = nullptr;
    wxEvtHandler* m_pNotifyTarget = nullptr;
    wxEventType m_notifyType = 0;
    bool m_bModified = false;
    int m_applyResult = 1;
};
