// One bounded HTTP GET for the release-list threads (an HTTP/1.0 request line, the given
// headers and "Host"), over the bounded client of HttpClient.h; runs on a worker thread.
// Every wait for the server (connect, each stretch without a byte) is capped by the time-out,
// the whole exchange by overallSeconds, and a stop request is seen within about 100 ms.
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
    long timeoutSeconds = 10;                            // the connect; any wait without a byte
    long overallSeconds = 0;                             // the whole exchange (0: 6 x timeout)
    size_t maxBodyBytes = RELEASE_LIST_MAX_BYTES;
    std::function<bool()> cancelled;  // polled between reads; may be empty
};

enum class HttpGetStatus {
    Ok,             // status 2xx and the whole body read, or 1xx/3xx (no body: never followed)
    LookupFailed,   // the host name did not resolve
    ConnectFailed,  // refused, timed out, or no usable status line and headers (or too many)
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
