// The one way URLs leave the core: the application hands them to the system's browser or file
// manager; tests record them. Each URL is passed as one whole argument, never through a shell.
#pragma once

#include <wx/string.h>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the system accepted the URL.
    virtual bool OpenUrl(const wxString& url) = 0;
};
