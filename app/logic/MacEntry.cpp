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
    m_current = text;
    m_previous = text;
    m_suppress = true;
}

MacEntry::Update MacEntry::OnTextChanged(const wxString& boxText, bool userEdit,
                                         const std::vector<wxString>& storedMacs) {
    Update u;
    if (!userEdit || m_suppress) {
        m_suppress = false;
        return u;
    }
    m_current = boxText;
    bool shrunk = false;

    if (m_current.length() > kMacLength) {
        m_current = m_current.Left(kMacLength);
        u.setText = true;
    } else if (m_current.empty()) {
        m_previous.clear();
    } else {
        m_current.MakeUpper();
        if (m_previous.length() < m_current.length()) {  // a character was added
            const size_t lengthBefore = m_current.length();
            if (m_previous.length() % 3 == 2 && m_current.Last() != '-')
                m_current.insert(m_current.length() - 1, wxS("-"));
            if (IsHexDigit(static_cast<int>(m_current.Last().GetValue()))) {
                if (lengthBefore <= 16 && m_current.length() % 3 == 2) m_current += wxS("-");
                m_previous = m_current;
            } else {
                m_current = m_previous;  // drop the added character
            }
        } else {
            m_previous = m_current;
            shrunk = true;
        }
        u.setText = true;
    }

    size_t valid = 0;
    while (valid < m_current.length() && IsAllowedAt(m_current[valid], valid)) ++valid;
    if (valid < m_current.length()) {
        m_current = m_current.Left(valid);
        u.setText = true;
    }
    u.text = m_current;

    if (m_current.length() > 16) {
        u.wake = Wake::Enable;
        SelectToEnd(u, m_previous, m_current);
        return u;
    }
    u.wake = Wake::Disable;
    if (storedMacs.empty() || m_current.empty() || shrunk) {
        SelectToEnd(u, m_previous, m_current);
        return u;
    }
    for (const wxString& mac : storedMacs) {
        if (mac.StartsWith(m_current)) {
            m_current = mac;
            u.setText = true;
            u.text = m_current;
            SelectToEnd(u, m_previous, m_current);
            return u;
        }
    }
    u.caret = Caret::Insertion;
    u.from = u.to = static_cast<long>(std::min(m_previous.length(), m_current.length()));
    return u;
}
