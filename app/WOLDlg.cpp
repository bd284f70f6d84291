#include "WOLDlg.h"

#include <algorithm>
#include <cstring>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "MessageBox.h"
#include "ModelGroups.h"
#include "XrcMissing.h"

// Created at start-up, in this order.
wxDEFINE_EVENT(EVT_WOL_REMOVE_DEVICE, wxCommandEvent);
wxDEFINE_EVENT(EVT_WOL_REMOVE_OFFLINE, wxCommandEvent);

namespace {

const wxString kLastMacKey = wxS("/WOLInfo/LastMac");

int wxCALLBACK CompareListRows(wxIntPtr item1, wxIntPtr item2, wxIntPtr sortData) {
    return CompareWolRows(reinterpret_cast<const CWOLDeviceInfo*>(item1),
                          reinterpret_cast<const CWOLDeviceInfo*>(item2), static_cast<long>(sortData));
}

wxString ErrorText(int error) { return wxString::FromUTF8(std::strerror(error)); }

}  // namespace

CWOLDlg::CWOLDlg(wxWindow* parent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long)
    : store_(WolIniPath()) {
    Init(parent);
}

CWOLDlg::CWOLDlg(wxWindow* parent, const wxString& iniPath) : store_(iniPath) { Init(parent); }

CWOLDlg::~CWOLDlg() = default;  // the store saves "WOL.ini"

void CWOLDlg::Init(wxWindow* parent) {
    LoadXrcDialog(this, parent, wxS("IDD_WOL"));
    sender_ = [](const std::vector<wxString>& addresses) { return SendMagicPacket(addresses); };

    // Looked up with a checked cast: without the resource every control is simply absent.
    wakeButton_ = FindControl<wxButton>(this, "IDC_WAKEUP");
    removeSelectedButton_ = FindControl<wxButton>(this, "IDC_REMOVE_SELECTED");
    removeAllButton_ = FindControl<wxButton>(this, "IDC_REMOVE_ALL");
    macBox_ = FindControl<wxTextCtrl>(this, "IDC_EDIT_MAC");
    list_ = FindControl<wxListCtrl>(this, "IDC_LIST_SERVER");

    const ModelGroupInfo& group = GetModelGroup(ModelGroup::WakeDialogModels);
    for (size_t i = 0; i < group.count; ++i) dialogModels_.Add(wxString::FromUTF8(group.members[i]));

    Bind(wxEVT_INIT_DIALOG, &CWOLDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CWOLDlg::OnClose, this, XRCID("IDC_CLOSE"));
    Bind(wxEVT_BUTTON, &CWOLDlg::OnWakeUp, this, XRCID("IDC_WAKEUP"));
    Bind(wxEVT_BUTTON, &CWOLDlg::OnRemoveSelected, this, XRCID("IDC_REMOVE_SELECTED"));
    Bind(wxEVT_BUTTON, &CWOLDlg::OnRemoveAll, this, XRCID("IDC_REMOVE_ALL"));
    Bind(wxEVT_LIST_ITEM_SELECTED, &CWOLDlg::OnListSelection, this, XRCID("IDC_LIST_SERVER"));
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CWOLDlg::OnListSelection, this, XRCID("IDC_LIST_SERVER"));
    Bind(wxEVT_LIST_COL_CLICK, &CWOLDlg::OnColumnClick, this, XRCID("IDC_LIST_SERVER"));
    Bind(wxEVT_TEXT, &CWOLDlg::OnMacTextChanged, this, XRCID("IDC_EDIT_MAC"));
    // Focus events do not travel up to the dialog.
    if (macBox_) macBox_->Bind(wxEVT_SET_FOCUS, &CWOLDlg::OnMacSetFocus, this);
}

bool CWOLDlg::IsDialogModelAllowed(const wxString& serverType) const {
    for (int i = 0; i < dialogModels_.Count(); ++i)
        if (serverType.CmpNoCase(dialogModels_.Item(i)) == 0) return false;
    return true;
}

CWOLDeviceInfo* CWOLDlg::FindEntryByText() const {
    const wxString& text = entry_.Current();
    for (size_t i = 0; i < store_.GetCount(); ++i) {
        CWOLDeviceInfo* e = store_.Item(i);
        for (int j = 0; j < e->macs.Count(); ++j)
            if (!e->macs.Item(j).empty() && text.Find(e->macs.Item(j)) != wxNOT_FOUND) return e;
    }
    return nullptr;
}

void CWOLDlg::Enable(wxWindow* window, bool on) {
    if (window) window->Enable(on);
}

CWOLDeviceInfo* CWOLDlg::RowEntry(long row) const {
    if (!list_ || row < 0 || row >= list_->GetItemCount()) return nullptr;
    return reinterpret_cast<CWOLDeviceInfo*>(list_->GetItemData(row));
}

std::vector<wxString> CWOLDlg::StoredMacs() const {
    std::vector<wxString> macs;
    for (size_t i = 0; i < store_.GetCount(); ++i) {
        const CWOLDeviceInfo* e = store_.Item(i);
        for (int j = 0; j < e->macs.Count(); ++j) macs.push_back(e->macs.Item(j));
    }
    return macs;
}

void CWOLDlg::OnInitDialog(wxInitDialogEvent&) {
    if (list_) {
        const int clientWidth = list_->GetClientSize().GetWidth();
        double factor = (clientWidth - 20) / 433.0;
        if (factor <= 0) factor = 1.0;
        list_->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, static_cast<int>(117 * factor));
        list_->InsertColumn(1, _("Server Type"), wxLIST_FORMAT_LEFT, static_cast<int>(86 * factor));
        list_->InsertColumn(2, _("MAC Address"), wxLIST_FORMAT_LEFT, static_cast<int>(230 * factor));

        for (size_t i = 0; i < store_.GetCount(); ++i) {
            CWOLDeviceInfo* e = store_.Item(i);
            if (e->online || !IsDialogModelAllowed(e->serverType)) continue;
            const long row = list_->InsertItem(list_->GetItemCount(), e->name);
            list_->SetItem(row, 1, e->serverType);
            list_->SetItem(row, 2, e->macs.Join(wxS(", ")));
            list_->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(e));
        }
        list_->Bind(wxEVT_LEFT_DCLICK, &CWOLDlg::OnListDoubleClick, this);
    }
    Enable(removeSelectedButton_, false);
    Enable(removeAllButton_, list_ && list_->GetItemCount() > 0);

    LoadLastMac();
    SyncMacText(false);
    wxCommandEvent empty;
    OnMacTextChanged(empty);
    if (entry_.Current().empty()) Enable(wakeButton_, false);
}

void CWOLDlg::LoadLastMac() {
    wxString text;
    ReadWolValue(store_.GetPath(), kLastMacKey, text);
    // Only a text the address box could have held when Wake up was pressed.
    if (wol::IsMacListText(text)) entry_.SetCurrent(text);
}

void CWOLDlg::SaveLastMac() {
    const wxString dir = wxFileName(store_.GetPath()).GetPath();
    if (!wxFileName::IsDirWritable(dir) || entry_.Current().empty()) return;
    WriteWolValue(store_.GetPath(), kLastMacKey, entry_.Current());
}

void CWOLDlg::SyncMacText(bool fromBox) {
    if (!macBox_) return;
    if (fromBox)
        entry_.SetCurrent(macBox_->GetValue());
    else
        macBox_->ChangeValue(entry_.Current());
}

// Puts a text of the dialog's own into the box; the text event it causes is ignored.
void CWOLDlg::PutMacText(const wxString& text) {
    entry_.PutText(text);
    if (macBox_) macBox_->SetValue(text);
    entry_.SetSuppress(false);  // no event came (same text): nothing left to ignore
}

void CWOLDlg::ApplyMacUpdate(const MacEntry::Update& u) {
    if (u.wake == MacEntry::Wake::Enable) Enable(wakeButton_, true);
    if (u.wake == MacEntry::Wake::Disable) Enable(wakeButton_, false);
    if (!macBox_) return;
    if (u.setText && macBox_->GetValue() != u.text) macBox_->ChangeValue(u.text);
    if (u.caret == MacEntry::Caret::Keep) return;
    // GTK moves the caret behind the typed character once the text handlers have run, which
    // would undo a caret placed here: place it when the key press is over.
    CallAfter([this, u] {
        if (!macBox_) return;
        const long length = static_cast<long>(macBox_->GetLastPosition());
        if (u.caret == MacEntry::Caret::Select)
            macBox_->SetSelection(std::min(u.from, length), std::min(u.to, length));
        else
            macBox_->SetInsertionPoint(std::min(u.from, length));
    });
}

void CWOLDlg::OnMacTextChanged(wxCommandEvent& event) {
    const bool userEdit = macBox_ && event.GetEventObject() == macBox_ && macBox_->IsModified();
    ApplyMacUpdate(entry_.OnTextChanged(macBox_ ? macBox_->GetValue() : wxString(), userEdit, StoredMacs()));
}

void CWOLDlg::OnMacSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (macBox_) macBox_->SelectAll();
}

void CWOLDlg::OnListSelection(wxListEvent&) {
    if (!list_) return;
    wxString text;
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row != -1) {
        const CWOLDeviceInfo* e = RowEntry(row);
        if (e) text = e->macs.Join(wxS(", "));
        Enable(wakeButton_, e && e->macs.Count() > 0);
        Enable(removeSelectedButton_, true);
    } else {
        SyncMacText(true);
        const bool full = entry_.Current().length() >= 17;
        if (full) text = entry_.Current();
        Enable(wakeButton_, full);
        Enable(removeSelectedButton_, false);
    }
    PutMacText(text);
}

void CWOLDlg::OnRemoveSelected(wxCommandEvent&) {
    if (!list_) return;
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row == -1) return;
    CWOLDeviceInfo* e = RowEntry(row);
    const tavori::StringArray macs = e ? e->macs : tavori::StringArray();
    if (e && GetParent()) {
        wxCommandEvent removed(EVT_WOL_REMOVE_DEVICE, 0);
        removed.SetClientData(const_cast<tavori::StringArray*>(&macs));
        removed.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(removed);
    }
    // The row goes before its entry, so no list event can reach a freed entry.
    list_->DeleteItem(row);
    if (e) store_.Remove(macs, false);
    if (macBox_) macBox_->ChangeValue(wxString());
    entry_.SetCurrent(wxString());

    const long count = list_->GetItemCount();
    if (count > 0) {
        const long next = row < count ? row : count - 1;
        list_->SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        const CWOLDeviceInfo* n = RowEntry(next);
        const wxString text = n ? n->macs.Join(wxS(", ")) : wxString();
        PutMacText(text);
        if (!text.empty()) Enable(wakeButton_, true);
    } else {
        Enable(removeSelectedButton_, false);
        Enable(removeAllButton_, false);
    }
}

void CWOLDlg::OnRemoveAll(wxCommandEvent&) {
    if (GetParent()) {
        wxCommandEvent removed(EVT_WOL_REMOVE_OFFLINE, 0);
        removed.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(removed);
    }
    if (list_) list_->DeleteAllItems();  // rows first: they point at the entries
    store_.RemoveOffline(false);
    if (macBox_) macBox_->ChangeValue(wxString());
    entry_.SetCurrent(wxString());
    Enable(removeSelectedButton_, false);
    Enable(removeAllButton_, false);
}

void CWOLDlg::OnColumnClick(wxListEvent& event) {
    const int column = event.GetColumn();
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = true;
    }
    if (list_ && column >= 0) list_->SortItems(CompareListRows, (ascending_ ? 1 : 0) * 65536 + column);
}

void CWOLDlg::OnListDoubleClick(wxMouseEvent&) {}

void CWOLDlg::OnClose(wxCommandEvent&) { EndDialog(wxID_CANCEL); }

wxString CWOLDlg::DescribeWake(const std::vector<wol::WakeResult>& results) {
    if (results.empty()) return _("Please enter a MAC address to wake up.");
    if (wol::AllSent(results))
        return _("Wake up command sent successfully. Please click 'Close' to return or select another server to wake up.");
    wxString text;
    int sent = 0, skipped = 0;
    for (const wol::WakeResult& r : results) {
        switch (r.status) {
        case wol::WakeStatus::Sent:
            ++sent;
            break;
        case wol::WakeStatus::NotAnAddress:
            text += wxString::Format(_("\"%s\" is not a MAC address; nothing was sent for it."), r.address) + wxS("\n");
            break;
        case wol::WakeStatus::SocketFailed:
            text += wxString::Format(_("The wake up command could not be sent: UDP port %d could "
                                       "not be opened (%s)."),
                                     static_cast<int>(wol::WAKE_PORT), ErrorText(r.error)) +
                    wxS("\n");
            break;
        case wol::WakeStatus::BroadcastFailed:
            text += wxString::Format(_("The wake up command could not be sent: broadcasting was refused (%s)."),
                                     ErrorText(r.error)) + wxS("\n");
            break;
        case wol::WakeStatus::SendFailed:
            text += wxString::Format(_("The wake up command for %s could not be sent (%s)."), r.address,
                                     ErrorText(r.error)) + wxS("\n");
            break;
        case wol::WakeStatus::NotTried:
            ++skipped;
            break;
        }
    }
    if (skipped) text += wxString::Format(_("%d more address(es) were not tried."), skipped) + wxS("\n");
    if (sent) text += wxString::Format(_("Wake up command sent for %d of %d address(es)."), sent,
                                       static_cast<int>(results.size())) + wxS("\n");
    text.Trim(true);
    return text;
}

void CWOLDlg::OnWakeUp(wxCommandEvent&) {
    SyncMacText(true);
    SaveLastMac();
    const std::vector<wxString> addresses = wol::SplitAddressList(entry_.Current());
    const std::vector<wol::WakeResult> results =
        addresses.empty() ? std::vector<wol::WakeResult>() : sender_(addresses);
    ShowMessageBox(DescribeWake(results), wxS("Message"), wxOK, this);
}
