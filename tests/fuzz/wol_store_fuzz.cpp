// Fuzz target over "WOL.ini": any file text is loaded, saved and loaded again. Loading must
// not hang or crash, and a save followed by a load must give back exactly the devices that
// were loaded (the store never writes what it cannot read back).
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/init.h>
#include <wx/log.h>

#include "WolStore.h"

namespace {

std::string g_dir, g_path;

void RemoveWorkFiles() {
    std::remove(g_path.c_str());
    std::remove((g_path + ".new").c_str());
    rmdir(g_dir.c_str());
}

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg) {
    std::fprintf(
        stderr, "wx assertion %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
        static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
        static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

bool SameEntries(const CWOLDeviceInfoArray& a, const CWOLDeviceInfoArray& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (size_t i = 0; i < a.GetCount(); ++i) {
        const CWOLDeviceInfo* x = a.Item(i);
        const CWOLDeviceInfo* y = b.Item(i);
        if (x->name != y->name || x->ipAddress != y->ipAddress || x->version != y->version ||
            x->internalModel != y->internalModel || x->serverType != y->serverType ||
            x->macs != y->macs)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wxInitialize();
    wxLog::EnableLogging(false);
    wxSetAssertHandler(AbortOnAssert);
    char tmpl[] = "/tmp/wol_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_dir = tmpl;
    g_path = g_dir + "/WOL.ini";
    std::atexit(RemoveWorkFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const wxString path = wxString::FromUTF8(g_path);
    CWOLDeviceInfoArray first(path);
    if (!first.Save()) return 0;
    CWOLDeviceInfoArray second(path);
    if (!SameEntries(first, second)) {
        std::fprintf(stderr, "saved store did not load back: %zu devices, %zu after reload\n",
                     first.GetCount(), second.GetCount());
        std::abort();
    }
    return 0;
}
