#include "NetworkBoxes.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "AddressBoxRules.h"
#include "DnsServerCheck.h"
#include "DottedAddress.h"
#include "FilterOnlyValidator.h"
#include "MessageBox.h"
#include "PanelServices.h"

std::string BoxText(const wxTextCtrl* box) {
    return box ? std::string(box->GetValue().utf8_str()) : std::string();
}

void ShowAddress(wxTextCtrl* box, const uint8_t address[4]) {
    if (box) box->ChangeValue(wxString::FromUTF8(FormatDottedAddress(address)));
}

void PrepareAddressBox(wxTextCtrl* box, bool filter) {
    if (!box) return;
    box->SetMaxLength(ADDRESS_BOX_MAX_LENGTH);
    if (filter) box->SetValidator(CFilterOnlyValidator(wxS(".0123456789")));
}

void CAcceptedTexts::Accept(const wxTextCtrl* box) {
    if (box) m_texts[box] = box->GetValue();
}

void CAcceptedTexts::Undo(wxTextCtrl* box) const {
    if (!box) return;
    const auto it = m_texts.find(box);
    if (it != m_texts.end()) box->ChangeValue(it->second);
}

namespace {
// Shared by the boxes of all panels: while one refocus is queued, further requests are dropped and
// the first one wins.
bool g_refocusPending = false;
}

void RefocusLater(wxWindow* owner, wxTextCtrl* box) {
    if (!owner || !box || !wxTheApp || g_refocusPending) return;
    g_refocusPending = true;
    wxWeakRef<wxTextCtrl> weak(box);
    // Queued on the application, so the guard is released even when the panel goes first.
    wxTheApp->CallAfter([weak] {
        g_refocusPending = false;
        if (wxTextCtrl* b = weak.get()) {
            b->SetFocus();
            b->SelectAll();
        }
    });
}

void FillAddressBox(wxTextCtrl* box, const uint8_t address[4], CAcceptedTexts& accepted) {
    if (!box) return;
    ShowAddress(box, address);
    PrepareAddressBox(box);
    accepted.Accept(box);
}

void LeaveDnsBox(wxWindow* panel, wxTextCtrl* box, const uint8_t dns1[4], const uint8_t dns2[4],
                 CAcceptedTexts& accepted) {
    if (!panel || !box) return;
    if (DnsBoxAccepts(BoxText(box))) {
        accepted.Accept(box);
        return;
    }
    static const uint8_t kZero[4] = {0, 0, 0, 0};
    const uint8_t* previous = kZero;
    if (box == panel->FindWindow(XRCID("IDC_KZP_DNS_1")))
        previous = dns1;
    else if (box == panel->FindWindow(XRCID("IDC_KZP_DNS_2")))
        previous = dns2;
    ShowAddress(box, previous);
    RefocusLater(panel, box);
}

bool DnsServerUsable(const uint8_t address[4], DnsServer which, wxWindow* panel) {
    return DnsServerAcceptable(
        address, which, [](const std::string& host) { return PanelPing(wxString::FromUTF8(host)); },
        [panel](DnsServer server) {
            return ShowMessageBox(wxGetTranslation(DnsQuestionText(server)), _("Warning"),
                                  wxYES_NO | wxICON_QUESTION, panel) == wxYES;
        });
}

bool ReadDnsBox(wxWindow* panel, const char* boxName, uint8_t value[4], DnsServer which,
                bool silent, CAcceptedTexts& accepted, const char* zeroRefusedMessage) {
    auto* box = panel ? FindControl<wxTextCtrl>(panel, boxName) : nullptr;
    if (!box) return true;  // nothing typed: the stored server stays
    const std::string text = BoxText(box);
    if (!DnsBoxAccepts(text)) {
        accepted.Undo(box);
        box->SetFocus();
        return false;
    }
    ParseDottedAddress(text.c_str(), value);
    if (zeroRefusedMessage && IsZeroAddress(value)) {
        if (!silent)
            ShowMessageBox(wxGetTranslation(zeroRefusedMessage), _("Error"), wxICON_ERROR, panel);
        box->SetFocus();
        box->SelectAll();
        return false;
    }
    if (silent) return true;
    if (!DnsServerUsable(value, which, panel)) {
        accepted.Undo(box);
        box->SetFocus();
        box->SelectAll();
        return false;
    }
    accepted.Accept(box);
    return true;
}

int ComboItemValue(const wxComboBox* box, int item) {
    if (!box || item < 0 || item >= int(box->GetCount())) return -1;
    return int(reinterpret_cast<intptr_t>(box->GetClientData(unsigned(item))));
}

void* ComboValueData(int value) { return reinterpret_cast<void*>(intptr_t(value)); }

void ShowNotebookSelection(wxNotebook* book) {
    if (!book) return;
    const int sel = book->GetSelection();
    if (sel != wxNOT_FOUND) book->GetPage(size_t(sel))->Show();
}

void SelectAddressMode(wxWindow* root, bool dhcp) {
    const char* name = dhcp ? "IDC_KZP_BY_DHCP" : "IDC_KZP_BY_FIXED_IP";
    if (auto* button = FindControl<wxRadioButton>(root, name)) button->SetValue(true);
}
