#include "SystemUrlOpener.h"

#include <unistd.h>

#include <cstdlib>

#include <wx/intl.h>
#include <wx/process.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "UiBridge.h"

namespace {

const wxString kHandler = wxS("xdg-open");

// wxExecute forks before it looks the program up: a missing handler would look started.
bool HandlerInstalled() {
    const char* path = std::getenv("PATH");
    wxStringTokenizer dirs(wxString::FromUTF8(path ? path : ""), ":", wxTOKEN_STRTOK);
    while (dirs.HasMoreTokens()) {
        const wxString file = dirs.GetNextToken() + "/" + kHandler;
        if (access(file.fn_str(), X_OK) == 0) return true;
    }
    return false;
}

// Watches one started handler; deletes itself when the handler ends.
class HandlerWatch : public wxProcess {
public:
    HandlerWatch(SystemUrlOpener& opener, const wxString& url)
        : m_opener(opener), m_url(url), m_started(std::chrono::steady_clock::now()) {}
    void OnTerminate(int, int status) override {
        m_opener.HandlerEnded(m_url, status, std::chrono::steady_clock::now() - m_started);
        delete this;
    }

private:
    SystemUrlOpener& m_opener;
    wxString m_url;
    std::chrono::steady_clock::time_point m_started;
};

}  // namespace

wxString UrlOpenFailedText(const wxString& url) {
    return wxString::Format(_("Tavori could not open %s. No program on this computer took the "
                              "address: please install a web browser and the desktop's URL "
                              "handler (xdg-open, package xdg-utils), then try again."),
                            url);
}

bool SystemUrlOpener::OpenUrl(const wxString& url) {
    if (url.empty()) return false;
    // An address that starts like an option must not become one.
    if (url.StartsWith("-")) return false;
    if (!HandlerInstalled()) {
        ReportFailure(url);
        return false;
    }
    const wxChar* argv[] = {kHandler.wc_str(), url.wc_str(), nullptr};
    auto* watch = new HandlerWatch(*this, url);
    if (wxExecute(argv, wxEXEC_ASYNC, watch) == 0) {
        delete watch;  // not started: the toolkit keeps no reference
        ReportFailure(url);
        return false;
    }
    return true;
}

void SystemUrlOpener::HandlerEnded(const wxString& url, int exitCode,
                                   std::chrono::steady_clock::duration ran) {
    if (exitCode != 0 && ran < kHandlerAnswerTime) ReportFailure(url);
}

void SystemUrlOpener::ReportFailure(const wxString& url) {
    if (!m_uiBridge || m_reportPending) return;
    m_reportPending = true;
    // After the command's own fallbacks have run, so a command shows one box.
    m_uiBridge->Post([this, url] {
        m_reportPending = false;
        if (m_uiBridge)
            m_uiBridge->ShowMessage(UrlOpenFailedText(url), wxS("Message"), wxOK, nullptr);
    });
}

SystemUrlOpener& GetSystemUrlOpener() {
    static SystemUrlOpener opener;
    return opener;
}
