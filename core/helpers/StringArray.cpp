#include "StringArray.h"

namespace tavori {

int StringArray::Add(const wxString& text) {
    if (Count() >= kCapacity) return kCapacity;
    m_items.push_back(text);
    return Count();
}

const wxString& StringArray::Item(int index) const {
    static const wxString empty;
    if (index < 0 || index >= Count()) return empty;
    return m_items[static_cast<size_t>(index)];
}

wxString StringArray::Join(const wxString& separator) const {
    wxString out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i) out += separator;
        out += m_items[i];
    }
    return out;
}

}  // namespace tavori
