/*
 * Turns a release list in XML into entries that can be looked up by model name. Load parses the
 * stream into a private document, builds the entries from its model elements and only then adds
 * them to the shared list. One mutex puts loads in sequence, and a second guards the entries and
 * the loaded flag, so lookups do not wait for parsing. Lookups hand out pointers to entries the
 * list owns, which stay valid until Clear or destruction.
 */
#include "FirmwareReleaseList.h"

#include <cstdio>

#include <wx/stream.h>

#include "ReleaseFetchHttp.h"  // RELEASE_LIST_MAX_BYTES
#include "ReleaseListXml.h"

namespace {

// Unknown elements are skipped. A repeated field overwrites the earlier value, except downloadURL,
// which is handed to AddDownloadUrl together with the entry's list.
void ReadFirmware(const wxXmlNode* firmware, FirmwareReleaseEntry& entry)
{
    for (wxXmlNode* field = FirstChildElement(firmware); field; field = NextElement(field)) {
        const wxString& name = field->GetName();
        if (name == "version")
            entry.version = ElementText(field);
        else if (name == "buildNumber")
            entry.buildNumber = ElementText(field);
        else if (name == "severity")
            entry.severity = ParseDecimalInt(ElementText(field));
        else if (name == "pubDate")
            entry.pubDate = ElementText(field);
        else if (name == "downloadURL")
            AddDownloadUrl(field, entry.downloadURLs);
    }
}

std::unique_ptr<FirmwareReleaseEntry> ReadModel(const wxXmlNode* model)
{
    auto entry = std::make_unique<FirmwareReleaseEntry>();
    for (wxXmlNode* field = FirstChildElement(model); field; field = NextElement(field)) {
        const wxString& name = field->GetName();
        if (name == "productName") {
            entry->productName = ElementText(field);
        } else if (name == "modelName") {
            entry->modelName = ElementText(field);
            fputs(("###### " + entry->modelName + " ######").utf8_str().data(), stdout);
        } else if (name == "internalModelName") {
            entry->internalModelName = ElementText(field);
        } else if (name == "firmware") {
            // All firmware elements of a model write into the same entry, so a later one
            // overwrites the simple fields of an earlier one.
            ReadFirmware(field, *entry);
        }
    }
    return entry;
}

}  // namespace

CFirmwareReleaseList* CFirmwareReleaseList::GetInstance()
{
    // Never destroyed while the process runs; a function-local static is created once,
    // safely, by whichever thread comes first.
    static CFirmwareReleaseList instance;
    return &instance;
}

CFirmwareReleaseList::~CFirmwareReleaseList() { Clear(); }

bool CFirmwareReleaseList::Load(wxInputStream& stream, const wxString& encoding, int flags)
{
    std::lock_guard<std::mutex> loadLock(m_loadMutex);
    // Parsed aside, so that readers wait only while the new entries are appended.
    wxXmlDocument document;
    // A failure here or at the root check leaves earlier entries and the loaded flag as they were.
    if (!ParseReleaseDocument(stream, encoding, flags, RELEASE_LIST_MAX_BYTES, document))
        return false;
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != "docRoot")
        return false;

    // Build every entry first, then publish them together with the flag.
    std::vector<std::unique_ptr<FirmwareReleaseEntry>> parsed;
    for (wxXmlNode* group = FirstChildElement(root); group; group = NextElement(group)) {
        if (group->GetName() != "storage" && group->GetName() != "KLQ")
            continue;
        for (wxXmlNode* model = FirstChildElement(group); model; model = NextElement(model)) {
            if (model->GetName() == "model")
                parsed.push_back(ReadModel(model));
        }
    }
    {
        // Entries are appended without a check for duplicates, so loading twice without Clear
        // keeps both sets.
        std::lock_guard<std::mutex> lock(m_dataMutex);
        for (auto& entry : parsed)
            m_entries.push_back(std::move(entry));
        m_loaded.store(true, std::memory_order_release);
    }
    // Done after m_dataMutex is released but still under m_loadMutex, so two loads cannot replace
    // the root at once.
    SetRoot(document.DetachRoot());  // the list keeps the document it was read from
    return true;
}

const FirmwareReleaseEntry* CFirmwareReleaseList::FindByModel(const wxString& modelName) const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_loaded.load(std::memory_order_acquire))
        return nullptr;
    // The first match wins, and case counts. The pointer outlives the lock: a later Load may move
    // the unique_ptrs, but not the entries they point to.
    for (const auto& entry : m_entries) {
        if (entry->modelName == modelName)
            return entry.get();
    }
    return nullptr;
}

size_t CFirmwareReleaseList::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    // Does not look at the loaded flag, unlike the lookups; Clear resets both under the same lock.
    return m_entries.size();
}

const FirmwareReleaseEntry* CFirmwareReleaseList::GetAt(size_t index) const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_loaded.load(std::memory_order_acquire) || index >= m_entries.size())
        return nullptr;
    return m_entries[index].get();
}

void CFirmwareReleaseList::Clear()
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    m_loaded.store(false, std::memory_order_release);
    m_entries.clear();
}
