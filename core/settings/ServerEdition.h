// The edition a model's firmware is marked with: "/ServerEdition/<model>" in "Tavori.ini"
// next to the executable (as every other setting; never the working directory).
#pragma once

#include <wx/string.h>

constexpr int SERVER_EDITION_MAX_CHARS = 259;

// The value for `model` from the file at `iniPath`: empty when the file or key is missing,
// cut to SERVER_EDITION_MAX_CHARS characters.
wxString ReadServerEditionFrom(const wxString& iniPath, const wxString& model);
// The same from the executable's "Tavori.ini".
wxString ReadServerEdition(const wxString& model);
