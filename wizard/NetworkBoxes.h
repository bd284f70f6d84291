#pragma once
// What every address box of the network panels shares: the typing filter, the text form of an
// address, and the "undo the last edit" that GTK's single-line boxes do not have.
#include <cstdint>
#include <map>
#include <string>

#include <wx/string.h>
#include <wx/valtext.h>

class wxTextCtrl;
class wxWindow;

// Lets only "." and the digits through while typing. Its Validate always passes: the panel's
// own rules decide (the wizard validates recursively on Next).
class CAddressFilter : public wxTextValidator {
public:
    CAddressFilter();
    CAddressFilter(const CAddressFilter& other) = default;
    wxObject* Clone() const override { return new CAddressFilter(*this); }
    bool Validate(wxWindow*) override { return true; }
};

// The box's text as UTF-8 (addresses are ASCII; anything else fails the address rules).
std::string BoxText(const wxTextCtrl* box);
// Shows the address as "%d.%d.%d.%d" without a text event.
void ShowAddress(wxTextCtrl* box, const uint8_t address[4]);
// Max length, the filter; every address box gets both.
void PrepareAddressBox(wxTextCtrl* box, bool filter = true);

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

// Gives a box the focus back after a focus change has finished (never from inside a
// kill-focus handler), with its whole text selected. One pending refocus at a time, so two
// refused boxes cannot bounce the focus between them.
void RefocusLater(wxWindow* owner, wxTextCtrl* box);
