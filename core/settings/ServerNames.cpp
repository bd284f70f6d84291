#include "ServerNames.h"

#include <memory>
#include <string>

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include "HelpersFolders.h"
#include "SettingsText.h"

const char* const DEFAULT_DOWNLOAD_SERVER = "download.ravlo.example";
const char* const DEFAULT_UPDATE_SERVER = "update.ravlo.example";

bool IsPlainHostName(const wxString& name) {
    if (name.empty() || name.length() > 253) return false;
    for (wxUniChar c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

ServerNames ReadServerNames(const wxString& iniPath) {
    ServerNames names{DEFAULT_DOWNLOAD_SERVER, DEFAULT_UPDATE_SERVER};
    // From memory, with the lines the toolkit's parser cannot take left out; nothing is ever
    // written back.
    std::string text;
    if (!ReadSettingsText(iniPath, &text)) return names;
    wxMemoryInputStream stream(text.data(), text.size());
    wxFileConfig config(stream);
    wxString value;
    if (config.Read("/Info/DownloadServer", &value) && IsPlainHostName(value.Strip(wxString::both)))
        names.downloadServer = value.Strip(wxString::both);
    if (config.Read("/Info/UpdateServer", &value) && IsPlainHostName(value.Strip(wxString::both)))
        names.updateServer = value.Strip(wxString::both);
    return names;
}

namespace {
const ServerNames& Names() {
    static const ServerNames names = ReadServerNames(GetAppDir() + "Tavori.ini");
    return names;
}
}  // namespace

// wxString copies are deep, so handing out copies of the constant is safe across threads.
wxString GetDownloadServerName() { return wxString(Names().downloadServer.wc_str()); }
wxString GetUpdateServerName() { return wxString(Names().updateServer.wc_str()); }
