/*
 * Each text event runs through OnTextChanged, which formats the text by comparing its length with
 * the previous text, cuts it at the first character IsAllowedAt refuses, and then tries to
 * complete it from the stored MACs. The current and previous texts and the suppress flag carry
 * over between events, so PutText has to be called before the box is filled by the program.
 */
#include "MacEntry.h"

#include <algorithm>

#include "HelpersValidators.h"

namespace {

constexpr size_t kMacLength = 17;  // "XX-XX-XX-XX-XX-XX"

// Selects what lies beyond the previous text. With "AB-" typed and a 17-character MAC filled in,
// that is 3 to 17, so the next key replaces the completed tail.
void SelectToEnd(MacEntry::Update& u, const wxString& previous, const wxString& current) {
    u.caret = MacEntry::Caret::Select;
    u.from = static_cast<long>(std::min(previous.length(), current.length()));
    u.to = static_cast<long>(current.length());
}

}  // namespace

// A dash passes where the index within a block of 19 leaves 2 when divided by 3, such as 2, 5 or
// 14. Hex digits pass at any index, and lower-case letters are refused.
bool MacEntry::IsAllowedAt(wxUniChar c, size_t i) {
    if (c >= '0' && c <= '9') return true;
    if (c >= 'A' && c <= 'F') return true;
    if (c == ',') return i % 19 == 18;
    if (c == ' ') return i % 19 == 0;
    if (c == '-') return (i % 19) % 3 == 2;
    return false;
}

void MacEntry::PutText(const wxString& text) {
    current_ = text;
    previous_ = text;
    suppress_ = true;
}

MacEntry::Update MacEntry::OnTextChanged(const wxString& boxText, bool userEdit,
                                         const std::vector<wxString>& storedMacs) {
    Update u;
    if (!userEdit || suppress_) {
        suppress_ = false;
        return u;
    }
    current_ = boxText;
    bool shrunk = false;

    if (current_.length() > kMacLength) {
        current_ = current_.Left(kMacLength);
        u.setText = true;
    } else if (current_.empty()) {
        previous_.clear();
    } else {
        current_.MakeUpper();
        if (previous_.length() < current_.length()) {  // a character was added
            const size_t lengthBefore = current_.length();
            // Restores a dash the user deleted: "AB" followed by "C" becomes "AB-C".
            if (previous_.length() % 3 == 2 && current_.Last() != '-')
                current_.insert(current_.length() - 1, wxS("-"));
            if (IsHexDigit(static_cast<int>(current_.Last().GetValue()))) {
                // The 17th character completes the address, so the limit of 16 keeps a dash from
                // following it.
                if (lengthBefore <= 16 && current_.length() % 3 == 2) current_ += wxS("-");
                previous_ = current_;
            } else {
                current_ = previous_;  // drop the added character
            }
        } else {
            previous_ = current_;
            // A deletion must not trigger completion, or the tail just erased would come straight
            // back.
            shrunk = true;
        }
        u.setText = true;
    }

    size_t valid = 0;
    while (valid < current_.length() && IsAllowedAt(current_[valid], valid)) ++valid;
    if (valid < current_.length()) {
        current_ = current_.Left(valid);
        u.setText = true;
    }
    u.text = current_;

    if (current_.length() > 16) {
        u.wake = Wake::Enable;
        SelectToEnd(u, previous_, current_);
        return u;
    }
    u.wake = Wake::Disable;
    if (storedMacs.empty() || current_.empty() || shrunk) {
        SelectToEnd(u, previous_, current_);
        return u;
    }
    // The first match in stored order wins. previous_ keeps the typed part, which the next edit is
    // measured against.
    for (const wxString& mac : storedMacs) {
        if (mac.StartsWith(current_)) {
            current_ = mac;
            u.setText = true;
            u.text = current_;
            SelectToEnd(u, previous_, current_);
            return u;
        }
    }
    u.caret = Caret::Insertion;
    u.from = u.to = static_cast<long>(std::min(previous_.length(), current_.length()));
    return u;
}
