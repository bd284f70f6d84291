#pragma once
// The Wake-on-LAN dialog's address box as a plain state machine: upper-cases what is typed,
// inserts the dashes of "XX-XX-XX-XX-XX-XX", drops characters that do not fit, completes from
// the stored MACs and says when the Wake up button may be pressed. The dialog feeds it every
// text change and applies the returned Update to its controls.
#include <vector>

#include <wx/string.h>

class MacEntry {
public:
    enum class Wake { Keep, Enable, Disable };
    enum class Caret { Keep, Select, Insertion };

    struct Update {
        bool setText = false;  // put `text` into the box (without a new text event)
        wxString text;
        Wake wake = Wake::Keep;
        Caret caret = Caret::Keep;
        long from = 0;  // selection start, or the insertion point
        long to = 0;    // selection end
    };

    // One text change of the box. `userEdit` is false for changes the program made (the
    // control does not report itself modified); those, and the change right after
    // PutText, only clear the suppress flag. `storedMacs` are the store's MAC texts in order.
    Update OnTextChanged(const wxString& boxText, bool userEdit,
                         const std::vector<wxString>& storedMacs);

    // The dialog is about to put `text` into the box itself (row selected, row removed): it
    // becomes the current and the previous text, and the next text event is ignored.
    void PutText(const wxString& text);

    // The dialog read the box (or set the text) outside a text event.
    void SetCurrent(const wxString& text) { m_current = text; }
    void SetPrevious(const wxString& text) { m_previous = text; }
    void SetSuppress(bool on) { m_suppress = on; }

    const wxString& Current() const { return m_current; }
    const wxString& Previous() const { return m_previous; }
    bool Suppressed() const { return m_suppress; }

    // True for a character the box keeps at position `i` (digits, A-F, the dash of a pair,
    // the comma and blank of a ", " separator).
    static bool IsAllowedAt(wxUniChar c, size_t i);

private:
    wxString m_current;
    wxString m_previous;  // the text before the latest edit; steers formatting and selection
    bool m_suppress = false;
};
