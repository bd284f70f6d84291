// What the firmware and software release lists share: the document they were read from, the
// entries, and the locking between the fetch thread that loads and the GUI thread that reads.
//
// Load runs one at a time under the load lock and parses aside; the data lock is held only
// while the new entries are appended and by the readers, never while parsing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "ReleaseFetchHttp.h"  // RELEASE_LIST_MAX_BYTES
#include "ReleaseListXml.h"

class wxInputStream;

template <class Entry>
class ReleaseListDocument : public wxXmlDocument {
public:
    using EntryList = std::vector<std::unique_ptr<Entry>>;

    size_t GetCount() const {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        return m_entries.size();
    }
    // Null when the list is not loaded or the index is out of range.
    const Entry* GetAt(size_t index) const {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (!IsLoaded() || index >= m_entries.size()) return nullptr;
        return m_entries[index].get();
    }
    // Whether a list has been parsed.
    bool IsLoaded() const { return m_loaded.load(std::memory_order_acquire); }
    // Not loaded, no entries.
    void Clear() {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_loaded.store(false, std::memory_order_release);
        m_entries.clear();
    }

    ~ReleaseListDocument() override { Clear(); }

protected:
    ReleaseListDocument() = default;

    // Picks a list's entries from the root of a parsed document.
    using EntryCollector = std::function<void(const wxXmlNode* root, EntryList& out)>;

    // Parses `stream`; for a document whose root is "docRoot" appends what `collect` picks,
    // marks the list loaded and keeps the document. False, with nothing changed, otherwise.
    bool LoadEntries(wxInputStream& stream, const wxString& encoding, int flags,
                     const EntryCollector& collect) {
        std::lock_guard<std::mutex> loadLock(m_loadMutex);
        // Parsed aside, so that readers wait only while the new entries are appended.
        wxXmlDocument document;
        if (!ParseReleaseDocument(stream, encoding, flags, RELEASE_LIST_MAX_BYTES, document))
            return false;
        const wxXmlNode* root = document.GetRoot();
        if (!root || root->GetName() != "docRoot") return false;

        // Build every entry first, then publish them together with the flag.
        EntryList parsed;
        collect(root, parsed);
        {
            std::lock_guard<std::mutex> lock(m_dataMutex);
            for (auto& entry : parsed) m_entries.push_back(std::move(entry));
            m_loaded.store(true, std::memory_order_release);
        }
        SetRoot(document.DetachRoot());  // the list keeps the document it was read from
        return true;
    }

    mutable std::mutex m_dataMutex;  // the entries; held only briefly, never while parsing
    EntryList m_entries;

private:
    std::mutex m_loadMutex;  // one Load at a time, in the order they were called
    std::atomic<bool> m_loaded{false};
};
