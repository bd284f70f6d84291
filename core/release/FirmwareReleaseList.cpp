#include "FirmwareReleaseList.h"

#include <cstdio>

#include <wx/stream.h>

#include "ReleaseListXml.h"

namespace {

void ReadFirmware(const wxXmlNode* firmware, FirmwareReleaseEntry& entry) {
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

std::unique_ptr<FirmwareReleaseEntry> ReadModel(const wxXmlNode* model) {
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
            ReadFirmware(field, *entry);
        }
    }
    return entry;
}

}  // namespace

CFirmwareReleaseList* CFirmwareReleaseList::GetInstance() {
    // Never destroyed while the process runs; a function-local static is created once,
    // safely, by whichever thread comes first.
    static CFirmwareReleaseList instance;
    return &instance;
}

bool CFirmwareReleaseList::Load(wxInputStream& stream, const wxString& encoding, int flags) {
    return LoadEntries(stream, encoding, flags, [](const wxXmlNode* root, EntryList& parsed) {
        for (wxXmlNode* group = FirstChildElement(root); group; group = NextElement(group)) {
            if (group->GetName() != "storage" && group->GetName() != "KLQ") continue;
            for (wxXmlNode* model = FirstChildElement(group); model; model = NextElement(model)) {
                if (model->GetName() == "model") parsed.push_back(ReadModel(model));
            }
        }
    });
}

const FirmwareReleaseEntry* CFirmwareReleaseList::FindByModel(const wxString& modelName) const {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!IsLoaded()) return nullptr;
    for (const auto& entry : m_entries) {
        if (entry->modelName == modelName) return entry.get();
    }
    return nullptr;
}
