// Fuzz target over a fetched release-list body: both lists parse any bytes without hanging
// or crashing, every address they keep passes the address rule, and a lookup of each kept
// model finds an entry with that model name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "FirmwareReleaseList.h"
#include "ReleaseListXml.h"
#include "SoftwareReleaseList.h"

namespace {

// Feeds the same bytes to the firmware list and then to the software list, and turns a wx
// assertion or a failed check into an abort that the fuzzer notices. LLVMFuzzerInitialize sets up
// wx and the assertion handler once, before the first input. Both lists are shared instances that
// outlive a run, so each is cleared before it loads. The entries are checked even when Load
// reports failure, so whatever a list still holds must obey the rules too.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg) {
    std::fprintf(
        stderr, "wx assertion %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
        static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
        static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) {
        // Messages go to stderr because stdout is redirected to /dev/null at start-up.
        std::fprintf(stderr, "release list fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wxInitialize();
    wxSetAssertHandler(AbortOnAssert);
    wxLog::EnableLogging(false);
    // The firmware list prints every model name.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFirmwareReleaseList* firmware = CFirmwareReleaseList::GetInstance();
    firmware->Clear();
    wxMemoryInputStream firmwareBody(data, size);
    const bool firmwareLoaded = firmware->Load(firmwareBody);
    Check(firmwareLoaded == firmware->IsLoaded(), "firmware loaded flag");
    for (size_t i = 0; i < firmware->GetCount(); ++i) {
        const FirmwareReleaseEntry* entry = firmware->GetAt(i);
        Check(entry != nullptr, "firmware entry");
        for (const wxString& url : entry->downloadURLs)
            Check(IsAcceptedDownloadUrl(url), "firmware address");
        const FirmwareReleaseEntry* found = firmware->FindByModel(entry->modelName);
        // Compares names, not pointers: when two entries share a model name, the lookup may return
        // the other one.
        Check(found && found->modelName == entry->modelName, "firmware lookup");
    }

    CSoftwareReleaseList* software = CSoftwareReleaseList::GetInstance();
    software->Clear();
    // A second stream over the same bytes, as the first load has moved the read position of its
    // own.
    wxMemoryInputStream softwareBody(data, size);
    const bool softwareLoaded = software->Load(softwareBody);
    Check(softwareLoaded == software->IsLoaded(), "software loaded flag");
    for (size_t i = 0; i < software->GetCount(); ++i) {
        const SoftwareReleaseEntry* entry = software->GetAt(i);
        // The null test comes first, since the other two conditions read the entry.
        Check(entry && entry->productName == TAVORI_PRODUCT_NAME &&
                  entry->platformName == TAVORI_PLATFORM_NAME,
              "software entry kept");
        for (const wxString& url : entry->downloadURLs)
            Check(IsAcceptedDownloadUrl(url), "software address");
    }
    // The answer depends on the input, so it is ignored; the call only has to return, also with an
    // empty list.
    software->IsNewerVersion();
    return 0;
}
