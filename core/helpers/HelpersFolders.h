// The application's folders. Everything the program reads lies next to its executable.
#pragma once

#include <wx/string.h>

// The running executable's folder with its trailing '/', e.g. ".../Contents/MacOS/".
wxString GetAppDir();
// GetAppDir() followed by "../Resources/".
wxString GetResourcesDir();
// The same folder as GetAppDir() ("WOL.ini" lives there).
wxString GetDataDir();
// The process's working directory.
wxString GetCurrentDir();

// The folder part of an executable path: up to and including its last '/', empty when
// there is none.
wxString AppDirFromExecutablePath(const wxString& executablePath);
wxString ResourcesDirFromAppDir(const wxString& appDir);
