#include "BundleVersion.h"

#include <atomic>
#include <list>
#include <mutex>
#include <string>

#include "BuildInfo.h"

namespace {

struct VersionTexts {
    std::string shortVersion;
    std::string fullText;  // short version "." build date
};

// Every set of texts ever made stays alive, so pointers handed out never dangle.
std::mutex g_storeMutex;
std::list<VersionTexts>& Store() {
    static std::list<VersionTexts> store;
    return store;
}

const VersionTexts* MakeTexts(const char* shortVersion, const char* buildDate) {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    VersionTexts t;
    t.shortVersion = shortVersion;
    t.fullText = t.shortVersion + "." + buildDate;
    Store().push_back(std::move(t));
    return &Store().back();
}

std::atomic<const VersionTexts*>& Current() {
    static std::atomic<const VersionTexts*> current{
        MakeTexts(TAVORI_SHORT_VERSION, TAVORI_BUILD_DATE)};
    return current;
}

}  // namespace

const char* GetBundleVersionText() {
    return Current().load(std::memory_order_acquire)->fullText.c_str();
}

const char* GetBundleShortVersion() {
    return Current().load(std::memory_order_acquire)->shortVersion.c_str();
}

void SetBundleVersion(const char* shortVersion, const char* buildDate) {
    const VersionTexts* texts = MakeTexts(shortVersion ? shortVersion : TAVORI_SHORT_VERSION,
                                          buildDate ? buildDate : TAVORI_BUILD_DATE);
    Current().store(texts, std::memory_order_release);
}

wxString GetOwnVersionString() { return ToWxString(GetBundleVersionText()); }

wxString ToWxString(const char* text) {
    if (!text || !*text) return wxString();
    wxString converted(text, *wxConvCurrent);
    // A text the local character set cannot express would come back empty: fall back to
    // UTF-8, then to Latin-1, which accepts every byte.
    if (converted.empty()) converted = wxString::FromUTF8(text);
    if (converted.empty()) converted = wxString(text, wxConvISO8859_1);
    return converted;
}
