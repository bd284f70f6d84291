#pragma once
// tavori::StringArray: the fixed-capacity text list that the Wake-on-LAN store, its entries and
// the dialogs share (at most 1024 texts; further additions are ignored). It is the system's
// own string array; the toolkit's wxArrayString is not used for it so the cap holds everywhere.
#include <wx/string.h>

#include <vector>

namespace tavori {

class StringArray {
public:
    static constexpr int kCapacity = 1024;

    StringArray() = default;
    StringArray(const StringArray&) = default;
    StringArray& operator=(const StringArray&) = default;
    StringArray(StringArray&&) noexcept = default;
    StringArray& operator=(StringArray&&) noexcept = default;
    virtual ~StringArray() = default;

    // Appends a copy of `text`; returns the count afterwards (1024 when already full, nothing
    // added).
    int Add(const wxString& text);
    // Text `index`, or the empty text for an index outside 0 .. count - 1. The reference is
    // valid until the array changes; look-ups compare in place instead of copying.
    const wxString& Item(int index) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear() { m_items.clear(); }

    // The texts joined by `separator` (the dialogs show MAC lists joined by ", ").
    wxString Join(const wxString& separator) const;

    // Same count and every text equal exactly (case counts).
    bool operator==(const StringArray& other) const { return m_items == other.m_items; }
    bool operator!=(const StringArray& other) const { return !(*this == other); }

private:
    std::vector<wxString> m_items;
};

}  // namespace tavori
