#pragma once
// Hands URLs to the system (the desktop's URL handler, "xdg-open"). The URL is one whole
// argument of a directly started program, never text for a shell.
#include "UrlOpener.h"

class SystemUrlOpener : public UrlOpener {
public:
    bool OpenUrl(const wxString& url) override;
};

// The application's opener (one for the process).
UrlOpener& GetSystemUrlOpener();
