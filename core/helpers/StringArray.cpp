#include "StringArray.h"

namespace tavori {

int StringArray::Add(const wxString& text) {
    if (Count() >= kCapacity) return kCapacity;
    items_.push_back(text);
    return Count();
}

const wxString& StringArray::Item(int index) const {
    static const wxString empty;
    if (index < 0 || index >= Count()) return empty;
    return items_[static_cast<size_t>(index)];
}

wxString StringArray::Join(const wxString& separator) const {
    wxString out;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += separator;
        out += items_[i];
    }
    return out;
}

}  // namespace tavori
