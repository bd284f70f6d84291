// One bounded HTTP GET through the toolkit's client (wxHTTP: an HTTP/1.0 request line, the
// given headers and "Host"). Used by the release-list threads; runs on a worker thread.
//
// wxSocketBase::Initialize() must have run on the main thread before the first call (the
// application does it at start-up; the fetch starters do it too when they run on the main
// thread).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// Largest body accepted; a release list is a few kilobytes.
constexpr size_t RELEASE_LIST_MAX_BYTES = 4u * 1024u * 1024u;

struct HttpGetRequest {
    wxString host;
    unsigned short port = 80;
    wxString path;
    std::vector<std::pair<wxString, wxString>> headers;  // "Host" is added by the client
    long timeoutSeconds = 10;                            // each connect, read and write
    long overallSeconds = 60;                            // the whole exchange
    size_t maxBodyBytes = RELEASE_LIST_MAX_BYTES;
    std::function<bool()> cancelled;                     // polled between reads; may be empty
};

enum class HttpGetStatus {
    Ok,             // status 1xx-3xx and the whole body read
    LookupFailed,   // the host name did not resolve
    ConnectFailed,  // refused, timed out, or no usable status line and headers
    BadStatus,      // a status outside 1xx-3xx
    ReadFailed,     // the body timed out or ended before its Content-Length
    TooLarge,       // the body is larger than maxBodyBytes
    Cancelled,
};

struct HttpGetResult {
    HttpGetStatus status = HttpGetStatus::ConnectFailed;
    int httpStatus = 0;  // the status code when a status line arrived
    std::string body;    // complete only for Ok
};

HttpGetResult HttpGetBounded(const HttpGetRequest& request);
const char* HttpGetStatusName(HttpGetStatus status);

// The socket time-out of the release-list fetches in seconds (10; tests may shorten it).
long GetReleaseFetchTimeout();
void SetReleaseFetchTimeout(long seconds);
