#include "SystemUrlOpener.h"

#include <wx/utils.h>

bool SystemUrlOpener::OpenUrl(const wxString& url) {
    if (url.empty()) return false;
    // An address that starts like an option must not become one.
    if (url.StartsWith("-")) return false;
    const wxString program = wxS("xdg-open");
    const wxChar* argv[] = {program.wc_str(), url.wc_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC | wxEXEC_NOEVENTS) != 0;
}

UrlOpener& GetSystemUrlOpener() {
    static SystemUrlOpener opener;
    return opener;
}
