// One bounded HTTP(S) GET over libcurl: a cap on the status line and headers, a cap on the
// body, a connect time-out, an optional overall deadline and low-speed abort, and cancel
// from another thread. No redirects are followed, no proxy is used, nothing is decompressed.
// One header line that never ends is cut off by the library at 100 KiB, whatever
// maxHeaderBytes says; complete lines count against maxHeaderBytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavori {

struct HttpGetOptions {
    std::string url;                   // http:// or https://, scheme in any letter case
    std::vector<std::string> headers;  // "Name: value" lines
    bool http10 = false;               // HTTP/1.0 request line
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 0;                    // 0: no overall deadline
    long lowSpeedLimitBytes = 0;                // abort when below this many bytes/s ...
    long lowSpeedSeconds = 0;                   // ... for this many seconds
    uint64_t maxBodyBytes = 4u << 20;           // larger bodies fail
    size_t maxHeaderBytes = 64 * 1024;          // status line + headers together
    const std::atomic<bool>* cancel = nullptr;  // polled at least every 100 ms
    std::function<bool(const char* data, size_t n)>
        onBody;  // null: collect into body; false aborts
    std::function<void(uint64_t done, uint64_t total)> onProgress;  // total 0: unknown
    std::function<bool()> cancelled;  // null: none; polled like cancel, true ends the GET
};

enum class HttpError {
    None,
    BadUrl,          // not http:// or https://, or not a URL
    Connect,         // name not resolved, refused, unreachable, or not connected in time
    Timeout,         // connected, then the overall deadline or the low-speed limit struck
    Cancelled,       // *cancel became true
    HeaderTooLarge,  // status line and headers beyond maxHeaderBytes (or one endless line)
    BodyTooLarge,    // announced or received body beyond maxBodyBytes
    ShortBody,       // the connection ended before the announced Content-Length
    Status,          // a final status other than 2xx
    Aborted,         // onBody returned false
    Other,           // anything else (TLS, protocol errors): see errorText
};

struct HttpGetResult {
    HttpError error = HttpError::Other;
    long status = 0;             // HTTP status when one arrived
    int64_t contentLength = -1;  // -1: not announced
    uint64_t received = 0;
    std::string body;       // when onBody was null
    std::string errorText;  // for logs/tests, never shown raw to users
};

// Any thread; blocking. Ends within the connect time-out plus the overall deadline (when
// set), and within about 100 ms of *cancel turning true.
HttpGetResult HttpGet(const HttpGetOptions& options);

// A short name of the error, for logs.
const char* HttpErrorName(HttpError error);

}  // namespace tavori
