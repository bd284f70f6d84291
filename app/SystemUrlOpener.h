#pragma once
// Hands URLs to the system (the desktop's URL handler, "xdg-open"). The URL is one whole
// argument of a directly started program, never text for a shell. A launch that fails is
// told to the user through the message seam, once per command (the fallbacks of a command
// that fail too add no second box).
#include <chrono>

#include "UrlOpener.h"

class UiBridge;

class SystemUrlOpener : public UrlOpener {
public:
    // False when the handler could not be started (not installed, or the address refused).
    // A handler that starts and then reports failure at once is told later, on the GUI thread.
    bool OpenUrl(const wxString& url) override;

    // Where failures are told; null: nowhere. The main dialog sets its bridge and clears it.
    void SetUiBridge(UiBridge* bridge) { m_uiBridge = bridge; }
    UiBridge* GetUiBridge() const { return m_uiBridge; }

    // The handler's own failures come within this time; a later end is the browser's.
    static constexpr std::chrono::seconds kHandlerAnswerTime{30};

    // Called when a started handler ended (GUI thread).
    void HandlerEnded(const wxString& url, int exitCode, std::chrono::steady_clock::duration ran);

private:
    void ReportFailure(const wxString& url);

    UiBridge* m_uiBridge = nullptr;
    bool m_reportPending = false;
};

// The application's opener (one for the process).
SystemUrlOpener& GetSystemUrlOpener();

// The message a failed launch shows (translated).
wxString UrlOpenFailedText(const wxString& url);
