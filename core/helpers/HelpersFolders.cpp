#include "HelpersFolders.h"

#include <unistd.h>

#include <vector>

#include <wx/filefn.h>

namespace {

// The path of the running executable. /proc/self/exe is what the toolkit reads on Linux
// too; reading it here keeps the core free of the toolkit's application object.
wxString ExecutablePath() {
    std::vector<char> buf(4096);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return wxString();
        if (static_cast<size_t>(n) < buf.size())
            return wxString::FromUTF8(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
    return wxString();
}

}  // namespace

wxString AppDirFromExecutablePath(const wxString& executablePath) {
    const size_t slash = executablePath.find_last_of('/');
    if (slash == wxString::npos) return wxString();
    return executablePath.substr(0, slash + 1);
}

wxString ResourcesDirFromAppDir(const wxString& appDir) { return appDir + "../Resources/"; }

wxString GetAppDir() { return AppDirFromExecutablePath(ExecutablePath()); }
wxString GetResourcesDir() { return ResourcesDirFromAppDir(GetAppDir()); }
wxString GetDataDir() { return GetAppDir(); }
wxString GetCurrentDir() { return wxGetCwd(); }
