#pragma once
// What every address box of the network panels shares: the typing filter, the text form of an
// address, and the "undo the last edit" that GTK's single-line boxes do not have.
#include <cstdint>
#include <map>
#include <string>

#include <wx/string.h>
#include <wx/valtext.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"

class wxTextCtrl;
class wxWindow;

// Selects IDC_KZP_BY_DHCP or IDC_KZP_BY_FIXED_IP (a radio button cannot be cleared: the one
// that should be on is selected).
void SelectAddressMode(wxWindow* root, bool dhcp);

// The box's text as UTF-8 (addresses are ASCII; anything else fails the address rules).
std::string BoxText(const wxTextCtrl* box);
// Shows the address as "%d.%d.%d.%d" without a text event.
void ShowAddress(wxTextCtrl* box, const uint8_t address[4]);
// Max length, the filter; every address box gets both.
void PrepareAddressBox(wxTextCtrl* box, bool filter = true);

class wxComboBox;
class wxNotebook;
enum class DnsServer;

// The last accepted text of each box, so that a refused edit can be undone.
class CAcceptedTexts {
public:
    void Accept(const wxTextCtrl* box);
    // Puts the last accepted text back (no text event); a box never accepted keeps its text.
    void Undo(wxTextCtrl* box) const;
    void Clear() { m_texts.clear(); }

private:
    std::map<const wxTextCtrl*, wxString> m_texts;
};

// Shows the address, prepares the box (length, filter) and takes its text as accepted.
void FillAddressBox(wxTextCtrl* box, const uint8_t address[4], CAcceptedTexts& accepted);

// A DNS box (IDC_KZP_DNS_1 or IDC_KZP_DNS_2 of `panel`) that lost the focus: a valid address
// becomes its last accepted text; anything else goes back to the stored server (`dns1` or
// `dns2`, 0.0.0.0 for another box) and the box takes the focus back afterwards. Null: nothing.
void LeaveDnsBox(wxWindow* panel, wxTextCtrl* box, const uint8_t dns1[4], const uint8_t dns2[4],
                 CAcceptedTexts& accepted);

// The DNS reachability check through the panel services: their ping on the normalised address,
// and the question "do you want to use it any way?" (true: Yes), parent `panel`.
bool DnsServerUsable(const uint8_t address[4], DnsServer which, wxWindow* panel);

// Reads the DNS box `boxName` of `panel` into `value` and checks it (the multi-port panels). A
// text that is no address goes back to the last accepted one and the box gets the focus. With
// `zeroRefusedMessage`, 0.0.0.0 is refused (that message, unless `silent`). Unless `silent`, the
// server must then pass DnsServerUsable; a refused one goes back too. A passed text becomes the
// accepted one (not when silent). A missing box passes and leaves `value` alone.
bool ReadDnsBox(wxWindow* panel, const char* boxName, uint8_t value[4], DnsServer which,
                bool silent, CAcceptedTexts& accepted, const char* zeroRefusedMessage = nullptr);

// The integer value stored with a combo item, or -1 for none.
int ComboItemValue(const wxComboBox* box, int item);
void* ComboValueData(int value);

// Shows the notebook's selected page. The other pages are never hidden: on GTK a hidden page
// loses its tab and cannot be selected again; the notebook shows its pages itself.
void ShowNotebookSelection(wxNotebook* book);

// Gives a box the focus back after a focus change has finished (never from inside a
// kill-focus handler), with its whole text selected. One pending refocus at a time, so two
// refused boxes cannot bounce the focus between them.
void RefocusLater(wxWindow* owner, wxTextCtrl* box);
