#include "SoftwareReleaseList.h"

#include <wx/stream.h>
#include <wx/tokenzr.h>

#include "ReleaseListXml.h"

const char* const TAVORI_PRODUCT_NAME = "Device Tavori";
const char* const TAVORI_PLATFORM_NAME = "Mac";

namespace {

void ReadSoftware(const wxXmlNode* software, SoftwareReleaseEntry& entry) {
    for (wxXmlNode* field = FirstChildElement(software); field; field = NextElement(field)) {
        const wxString& name = field->GetName();
        if (name == "version")
            entry.version = ElementText(field);
        else if (name == "buildNumber")
            entry.buildNumber = ElementText(field);
        else if (name == "releaseDate")
            entry.releaseDate = ElementText(field);
        else if (name == "downloadURL")
            AddDownloadUrl(field, entry.downloadURLs);
    }
}

void ReadPlatform(const wxXmlNode* platform, SoftwareReleaseEntry& entry) {
    // Only a platform whose first child element says "Mac" is read.
    const wxXmlNode* first = FirstChildElement(platform);
    if (!first || ElementText(first) != TAVORI_PLATFORM_NAME) return;
    for (wxXmlNode* field = FirstChildElement(platform); field; field = NextElement(field)) {
        if (field->GetName() == "platformName")
            entry.platformName = ElementText(field);
        else if (field->GetName() == "software")
            ReadSoftware(field, entry);
    }
}

std::unique_ptr<SoftwareReleaseEntry> ReadApplication(const wxXmlNode* application) {
    auto entry = std::make_unique<SoftwareReleaseEntry>();
    for (wxXmlNode* field = FirstChildElement(application); field; field = NextElement(field)) {
        const wxString& name = field->GetName();
        if (name == "applicationName")
            entry->applicationName = ElementText(field);
        else if (name == "productName")
            entry->productName = ElementText(field);
        else if (name == "internalProductName")
            entry->internalProductName = ElementText(field);
        else if (name == "platform")
            ReadPlatform(field, *entry);
    }
    return entry;
}

bool IsDigits(const wxString& text) {
    if (text.empty()) return false;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Two digit strings of any length, without converting (no overflow).
int CompareDigits(const wxString& a, const wxString& b) {
    size_t i = 0, j = 0;
    while (i + 1 < a.length() && a[i] == '0') ++i;
    while (j + 1 < b.length() && b[j] == '0') ++j;
    const size_t la = a.length() - i, lb = b.length() - j;
    if (la != lb) return la < lb ? -1 : 1;
    return Sign(a.substr(i).compare(b.substr(j)));
}

int ComparePart(const wxString& a, const wxString& b) {
    if (IsDigits(a) && IsDigits(b)) return CompareDigits(a, b);
    return Sign(a.compare(b));
}

wxString Trimmed(const wxString& text) {
    wxString t = text;
    t.Trim(true).Trim(false);
    return t;
}

}  // namespace

int CompareReleaseVersions(const wxString& a, const wxString& b) {
    const wxArrayString pa = wxSplit(Trimmed(a), '.', '\0');
    const wxArrayString pb = wxSplit(Trimmed(b), '.', '\0');
    const size_t common = pa.size() < pb.size() ? pa.size() : pb.size();
    for (size_t i = 0; i < common; ++i) {
        const int c = ComparePart(pa[i], pb[i]);
        if (c != 0) return c;
    }
    if (pa.size() == pb.size()) return 0;
    return pa.size() < pb.size() ? -1 : 1;
}

int CompareBuildNumbers(const wxString& a, const wxString& b) {
    return ComparePart(Trimmed(a), Trimmed(b));
}

bool IsNewerThan(const wxString& version, const wxString& buildNumber, const wxString& ownVersion) {
    wxString head = ownVersion, tail = ownVersion;
    const size_t dot = ownVersion.rfind('.');
    if (dot != wxString::npos) {
        head = ownVersion.substr(0, dot);
        tail = ownVersion.substr(dot + 1);
    }
    const int byVersion = CompareReleaseVersions(version, head);
    if (byVersion != 0) return byVersion > 0;
    return CompareBuildNumbers(buildNumber, tail) > 0;
}

CSoftwareReleaseList* CSoftwareReleaseList::GetInstance() {
    static CSoftwareReleaseList instance;
    return &instance;
}

bool CSoftwareReleaseList::Load(wxInputStream& stream, const wxString& encoding, int flags) {
    return LoadEntries(stream, encoding, flags, [](const wxXmlNode* root, EntryList& kept) {
        for (wxXmlNode* utility = FirstChildElement(root); utility;
             utility = NextElement(utility)) {
            if (utility->GetName() != "utility") continue;
            for (wxXmlNode* app = FirstChildElement(utility); app; app = NextElement(app)) {
                if (app->GetName() != "application") continue;
                auto entry = ReadApplication(app);
                if (entry->productName == TAVORI_PRODUCT_NAME &&
                    entry->platformName == TAVORI_PLATFORM_NAME)
                    kept.push_back(std::move(entry));
            }
        }
    });
}

bool CSoftwareReleaseList::IsNewerVersion() const {
    const wxString own = GetOwnVersionString();
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (m_entries.empty()) return false;
    return IsNewerThan(m_entries[0]->version, m_entries[0]->buildNumber, own);
}
