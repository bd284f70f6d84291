#pragma once
// A text validator that only filters typed characters. Its Validate always passes: a wizard
// runs every child's validator on Next, and the toolkit's own check would refuse pasted text
// with its own message before the page's rules could speak.
#include <wx/valtext.h>

class CFilterOnlyValidator : public wxTextValidator {
public:
    // Typing is limited to the characters of `allowed`.
    explicit CFilterOnlyValidator(const wxString& allowed)
        : wxTextValidator(wxFILTER_INCLUDE_CHAR_LIST) {
        SetCharIncludes(allowed);
    }
    wxObject* Clone() const override { return new CFilterOnlyValidator(*this); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
};
