#pragma once
// CWOLDlg: lists the stored devices the current search has not seen, wakes them (or typed
// MAC addresses) with magic packets, and removes stored devices. Loaded from "IDD_WOL".
//
// Opening it (the frame's Wake-on-LAN command):
//   CWOLDlg dlg(mainDialog, 600, wxS("Orvanta"), wxDefaultPosition, wxSize(320, 209));
//   CopyWolDevices(dlg.Store(), mainDialogStore);
//   dlg.ShowModal();
// The dialog's own store saves "WOL.ini" when the dialog is destroyed.
#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "MacEntry.h"
#include "MagicPacket.h"
#include "StringArray.h"
#include "WolEvents.h"
#include "WolStore.h"

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

class CWOLDlg : public wxDialog {
public:
    // Only `parent` is used; the resource defines the rest. The store is "WOL.ini" next to
    // the executable.
    CWOLDlg(wxWindow* parent, wxWindowID id = 600, const wxString& title = wxS("Orvanta"),
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(320, 209),
            long style = wxDEFAULT_DIALOG_STYLE);
    // Same on a store file of the caller's choice (tests).
    CWOLDlg(wxWindow* parent, const wxString& iniPath);
    ~CWOLDlg() override;

    CWOLDeviceInfoArray& Store() { return m_store; }

    // Sends the packets of one wake; tests replace it to keep traffic inside their namespace.
    using WakeSender = std::function<std::vector<wol::WakeResult>(const std::vector<wxString>&)>;
    void SetWakeSender(WakeSender sender) { m_sender = std::move(sender); }

    // False when the server type is one of WakeDialogModels (case ignored): such devices are
    // not listed.
    bool IsDialogModelAllowed(const wxString& serverType) const;
    // The first stored entry one of whose MACs occurs in the current text.
    CWOLDeviceInfo* FindEntryByText() const;

    virtual void OnInitDialog(wxInitDialogEvent& event);

    // Message shown after a wake: the success text when every address went out, else what
    // failed for which address.
    static wxString DescribeWake(const std::vector<wol::WakeResult>& results);

private:
    void Init(wxWindow* parent);
    void LoadLastMac();
    void SaveLastMac();
    void SyncMacText(bool fromBox);
    void PutMacText(const wxString& text);
    void ApplyMacUpdate(const MacEntry::Update& update);
    std::vector<wxString> StoredMacs() const;
    CWOLDeviceInfo* RowEntry(long row) const;
    void Enable(wxWindow* window, bool on);

    void OnClose(wxCommandEvent& event);
    void OnWakeUp(wxCommandEvent& event);
    void OnRemoveSelected(wxCommandEvent& event);
    void OnRemoveAll(wxCommandEvent& event);
    void OnListSelection(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnListDoubleClick(wxMouseEvent& event);
    void OnMacTextChanged(wxCommandEvent& event);
    void OnMacSetFocus(wxFocusEvent& event);

    CWOLDeviceInfoArray m_store;
    wxButton* m_wakeButton = nullptr;
    wxButton* m_removeSelectedButton = nullptr;
    wxButton* m_removeAllButton = nullptr;
    wxTextCtrl* m_macBox = nullptr;
    wxListCtrl* m_list = nullptr;
    MacEntry m_entry;  // current text, previous text, suppress flag
    int m_sortColumn = -1;
    bool m_ascending = true;
    tavori::StringArray m_dialogModels;
    WakeSender m_sender;
};
