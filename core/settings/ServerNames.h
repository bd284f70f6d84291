// Host names of the maker's servers that the release lists come from. They are settings in
// "Tavori.ini" next to the executable:
//   /Info/DownloadServer   firmware release list   (default "download.ravlo.example")
//   /Info/UpdateServer     software release list   (default "update.ravlo.example")
// A value that is not a plain host name (letters, digits, '-' and '.') is ignored.
#pragma once

#include <wx/string.h>

extern const char* const DEFAULT_DOWNLOAD_SERVER;
extern const char* const DEFAULT_UPDATE_SERVER;

// Read from "Tavori.ini" on the first call, then kept. Any thread.
wxString GetDownloadServerName();
wxString GetUpdateServerName();

// The names a settings file at `iniPath` gives (defaults for a missing file or key).
struct ServerNames {
    wxString downloadServer;
    wxString updateServer;
};
ServerNames ReadServerNames(const wxString& iniPath);

// True for a non-empty host name of at most 253 characters made of letters, digits, '-'
// and '.'.
bool IsPlainHostName(const wxString& name);
