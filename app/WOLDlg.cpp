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
                          reinterpret_cast<const CWOLDeviceInfo*>(item2),
                          static_cast<long>(sortData));
}

// strerror may reuse its buffer on the next call, so the text is copied into a wxString at once.
wxString ErrorText(int error) { return wxString::FromUTF8(std::strerror(error)); }

}  // namespace

CWOLDlg::CWOLDlg(wxWindow* parent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long)
    : m_store(WolIniPath()) {
    Init(parent);
}

CWOLDlg::CWOLDlg(wxWindow* parent, const wxString& iniPath) : m_store(iniPath) { Init(parent); }

CWOLDlg::~CWOLDlg() = default;  // the store saves "WOL.ini"

void CWOLDlg::Init(wxWindow* parent) {
    LoadXrcDialog(this, parent, wxS("IDD_WOL"));
    m_sender = [](const std::vector<wxString>& addresses) { return SendMagicPacket(addresses); };

    // Looked up with a checked cast: without the resource every control is simply absent.
    m_wakeButton = FindControl<wxButton>(this, "IDC_WAKEUP");
    m_removeSelectedButton = FindControl<wxButton>(this, "IDC_REMOVE_SELECTED");
    m_removeAllButton = FindControl<wxButton>(this, "IDC_REMOVE_ALL");
    m_macBox = FindControl<wxTextCtrl>(this, "IDC_EDIT_MAC");
    m_list = FindControl<wxListCtrl>(this, "IDC_LIST_SERVER");

    const ModelGroupInfo& group = GetModelGroup(ModelGroup::WakeDialogModels);
    for (size_t i = 0; i < group.count; ++i)
        m_dialogModels.Add(wxString::FromUTF8(group.members[i]));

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
    if (m_macBox) m_macBox->Bind(wxEVT_SET_FOCUS, &CWOLDlg::OnMacSetFocus, this);
}

bool CWOLDlg::IsDialogModelAllowed(const wxString& serverType) const {
    for (int i = 0; i < m_dialogModels.Count(); ++i)
        if (serverType.CmpNoCase(m_dialogModels.Item(i)) == 0) return false;
    return true;
}

CWOLDeviceInfo* CWOLDlg::FindEntryByText() const {
    const wxString& text = m_entry.Current();
    for (size_t i = 0; i < m_store.GetCount(); ++i) {
        CWOLDeviceInfo* e = m_store.Item(i);
        for (int j = 0; j < e->macs.Count(); ++j)
            if (!e->macs.Item(j).empty() && text.Find(e->macs.Item(j)) != wxNOT_FOUND) return e;
    }
    return nullptr;
}

// Accepts null, since a control missing from the resource leaves its pointer null.
void CWOLDlg::Enable(wxWindow* window, bool on) {
    if (window) window->Enable(on);
}

CWOLDeviceInfo* CWOLDlg::RowEntry(long row) const {
    if (!m_list || row < 0 || row >= m_list->GetItemCount()) return nullptr;
    return reinterpret_cast<CWOLDeviceInfo*>(m_list->GetItemData(row));
}

std::vector<wxString> CWOLDlg::StoredMacs() const {
    std::vector<wxString> macs;
    for (size_t i = 0; i < m_store.GetCount(); ++i) {
        const CWOLDeviceInfo* e = m_store.Item(i);
        for (int j = 0; j < e->macs.Count(); ++j) macs.push_back(e->macs.Item(j));
    }
    return macs;
}

void CWOLDlg::OnInitDialog(wxInitDialogEvent&) {
    if (m_list) {
        const int clientWidth = m_list->GetClientSize().GetWidth();
        double factor = (clientWidth - 20) / 433.0;
        if (factor <= 0) factor = 1.0;
        m_list->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, static_cast<int>(117 * factor));
        m_list->InsertColumn(1, _("Server Type"), wxLIST_FORMAT_LEFT,
                             static_cast<int>(86 * factor));
        m_list->InsertColumn(2, _("MAC Address"), wxLIST_FORMAT_LEFT,
                             static_cast<int>(230 * factor));

        for (size_t i = 0; i < m_store.GetCount(); ++i) {
            CWOLDeviceInfo* e = m_store.Item(i);
            if (e->online || !IsDialogModelAllowed(e->serverType)) continue;
            const long row = m_list->InsertItem(m_list->GetItemCount(), e->name);
            m_list->SetItem(row, 1, e->serverType);
            m_list->SetItem(row, 2, e->macs.Join(wxS(", ")));
            m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(e));
        }
        m_list->Bind(wxEVT_LEFT_DCLICK, &CWOLDlg::OnListDoubleClick, this);
    }
    Enable(m_removeSelectedButton, false);
    Enable(m_removeAllButton, m_list && m_list->GetItemCount() > 0);

    LoadLastMac();
    SyncMacText(false);
    wxCommandEvent empty;
    OnMacTextChanged(empty);
    if (m_entry.Current().empty()) Enable(m_wakeButton, false);
}

void CWOLDlg::LoadLastMac() {
    wxString text;
    ReadWolValue(m_store.GetPath(), kLastMacKey, text);
    // Only a text the address box could have held when Wake up was pressed.
    if (wol::IsMacListText(text)) m_entry.SetCurrent(text);
}

void CWOLDlg::SaveLastMac() {
    const wxString dir = wxFileName(m_store.GetPath()).GetPath();
    if (!wxFileName::IsDirWritable(dir) || m_entry.Current().empty()) return;
    WriteWolValue(m_store.GetPath(), kLastMacKey, m_entry.Current());
}

void CWOLDlg::SyncMacText(bool fromBox) {
    if (!m_macBox) return;
    if (fromBox)
        m_entry.SetCurrent(m_macBox->GetValue());
    else
        m_macBox->ChangeValue(m_entry.Current());
}

// Puts a text of the dialog's own into the box; the text event it causes is ignored.
void CWOLDlg::PutMacText(const wxString& text) {
    m_entry.PutText(text);
    if (m_macBox) m_macBox->SetValue(text);
    m_entry.SetSuppress(false);  // no event came (same text): nothing left to ignore
}

void CWOLDlg::ApplyMacUpdate(const MacEntry::Update& u) {
    if (u.wake == MacEntry::Wake::Enable) Enable(m_wakeButton, true);
    if (u.wake == MacEntry::Wake::Disable) Enable(m_wakeButton, false);
    if (!m_macBox) return;
    if (u.setText && m_macBox->GetValue() != u.text) m_macBox->ChangeValue(u.text);
    if (u.caret == MacEntry::Caret::Keep) return;
    // GTK moves the caret behind the typed character once the text handlers have run, which
    // would undo a caret placed here: place it when the key press is over.
    CallAfter([this, u] {
        if (!m_macBox) return;
        const long length = static_cast<long>(m_macBox->GetLastPosition());
        if (u.caret == MacEntry::Caret::Select)
            m_macBox->SetSelection(std::min(u.from, length), std::min(u.to, length));
        else
            m_macBox->SetInsertionPoint(std::min(u.from, length));
    });
}

void CWOLDlg::OnMacTextChanged(wxCommandEvent& event) {
    const bool userEdit = m_macBox && event.GetEventObject() == m_macBox && m_macBox->IsModified();
    ApplyMacUpdate(m_entry.OnTextChanged(m_macBox ? m_macBox->GetValue() : wxString(), userEdit,
                                         StoredMacs()));
}

void CWOLDlg::OnMacSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (m_macBox) m_macBox->SelectAll();
}

void CWOLDlg::OnListSelection(wxListEvent&) {
    if (!m_list) return;
    wxString text;
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row != -1) {
        const CWOLDeviceInfo* e = RowEntry(row);
        if (e) text = e->macs.Join(wxS(", "));
        Enable(m_wakeButton, e && e->macs.Count() > 0);
        Enable(m_removeSelectedButton, true);
    } else {
        SyncMacText(true);
        const bool full = m_entry.Current().length() >= 17;
        if (full) text = m_entry.Current();
        Enable(m_wakeButton, full);
        Enable(m_removeSelectedButton, false);
    }
    PutMacText(text);
}

void CWOLDlg::OnRemoveSelected(wxCommandEvent&) {
    if (!m_list) return;
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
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
    m_list->DeleteItem(row);
    if (e) m_store.Remove(macs, false);
    if (m_macBox) m_macBox->ChangeValue(wxString());
    m_entry.SetCurrent(wxString());

    const long count = m_list->GetItemCount();
    if (count > 0) {
        const long next = row < count ? row : count - 1;
        m_list->SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        const CWOLDeviceInfo* n = RowEntry(next);
        const wxString text = n ? n->macs.Join(wxS(", ")) : wxString();
        PutMacText(text);
        if (!text.empty()) Enable(m_wakeButton, true);
    } else {
        Enable(m_removeSelectedButton, false);
        Enable(m_removeAllButton, false);
    }
}

void CWOLDlg::OnRemoveAll(wxCommandEvent&) {
    if (GetParent()) {
        wxCommandEvent removed(EVT_WOL_REMOVE_OFFLINE, 0);
        removed.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(removed);
    }
    if (m_list) m_list->DeleteAllItems();  // rows first: they point at the entries
    m_store.RemoveOffline(false);
    if (m_macBox) m_macBox->ChangeValue(wxString());
    m_entry.SetCurrent(wxString());
    Enable(m_removeSelectedButton, false);
    Enable(m_removeAllButton, false);
}

void CWOLDlg::OnColumnClick(wxListEvent& event) {
    const int column = event.GetColumn();
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    if (m_list && column >= 0)
        m_list->SortItems(CompareListRows, (m_ascending ? 1 : 0) * 65536 + column);
}

void CWOLDlg::OnListDoubleClick(wxMouseEvent&) {}

void CWOLDlg::OnClose(wxCommandEvent&) { EndDialog(wxID_CANCEL); }

wxString CWOLDlg::DescribeWake(const std::vector<wol::WakeResult>& results) {
    if (results.empty()) return _("Please enter a MAC address to wake up.");
    if (wol::AllSent(results))
        return _(
            "Wake up command sent successfully. Please click 'Close' to return or select another "
            "server to wake up.");
    wxString text;
    int sent = 0, skipped = 0;
    for (const wol::WakeResult& r : results) {
        switch (r.status) {
            case wol::WakeStatus::Sent:
                ++sent;
                break;
            case wol::WakeStatus::NotAnAddress:
                text += wxString::Format(_("\"%s\" is not a MAC address; nothing was sent for it."),
                                         r.address) +
                        wxS("\n");
                break;
            case wol::WakeStatus::SocketFailed:
                text +=
                    wxString::Format(_("The wake up command could not be sent: UDP port %d could "
                                       "not be opened (%s)."),
                                     static_cast<int>(wol::WAKE_PORT), ErrorText(r.error)) +
                    wxS("\n");
                break;
            case wol::WakeStatus::BroadcastFailed:
                text +=
                    wxString::Format(
                        _("The wake up command could not be sent: broadcasting was refused (%s)."),
                        ErrorText(r.error)) +
                    wxS("\n");
                break;
            case wol::WakeStatus::SendFailed:
                text += wxString::Format(_("The wake up command for %s could not be sent (%s)."),
                                         r.address, ErrorText(r.error)) +
                        wxS("\n");
                break;
            case wol::WakeStatus::NotTried:
                ++skipped;
                break;
        }
    }
    if (skipped)
        text += wxString::Format(_("%d more address(es) were not tried."), skipped) + wxS("\n");
    if (sent)
        text += wxString::Format(_("Wake up command sent for %d of %d address(es)."), sent,
                                 static_cast<int>(results.size())) +
                wxS("\n");
    text.Trim(true);
    return text;
}

void CWOLDlg::OnWakeUp(wxCommandEvent&) {
    SyncMacText(true);
    SaveLastMac();
    const std::vector<wxString> addresses = wol::SplitAddressList(m_entry.Current());
    const std::vector<wol::WakeResult> results =
        addresses.empty() ? std::vector<wol::WakeResult>() : m_sender(addresses);
    ShowMessageBox(DescribeWake(results), wxS("Message"), wxOK, this);
}
