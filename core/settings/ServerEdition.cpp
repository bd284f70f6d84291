#include "ServerEdition.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "HelpersFolders.h"

wxString ReadServerEditionFrom(const wxString& iniPath, const wxString& model) {
    // A model name with a path separator would name another group.
    if (model.empty() || model.Find('/') != wxNOT_FOUND || !wxFileName::FileExists(iniPath))
        return wxString();
    wxFileConfig config(wxEmptyString, wxEmptyString, iniPath, wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
    wxString value;
    if (!config.Read("/ServerEdition/" + model, &value)) return wxString();
    return value.Left(SERVER_EDITION_MAX_CHARS);
}

wxString ReadServerEdition(const wxString& model) {
    const wxString dir = GetAppDir();
    if (dir.empty()) return wxString();
    return ReadServerEditionFrom(dir + "Tavori.ini", model);
}
