/*
 * Fetches one HTTP body into memory with limits on its size and duration. HttpGetBounded connects,
 * requests the path, checks the announced length and then reads in blocks, testing for
 * cancellation and the deadline before each one. A result carries body data only with status Ok;
 * failures during reading discard what had arrived. The process-wide timeout setting is kept
 * separately in an atomic, and the fetch itself uses only the values in its request.
 */
#include "ReleaseFetchHttp.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <wx/protocol/http.h>
#include <wx/sckaddr.h>
#include <wx/socket.h>
#include <wx/stream.h>

namespace {

std::atomic<long> g_fetchTimeoutSeconds{10};

// A Content-Length value as a number; false when it is not plain decimal digits. Values
// beyond the cap are only reported as "too big", so overflow cannot matter.
bool ParseContentLength(const wxString& text, size_t cap, size_t* length, bool* tooBig)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    if (t.empty())
        return false;
    size_t value = 0;
    *tooBig = false;
    for (wxUniChar c : t) {
        if (c < '0' || c > '9')
            return false;
        // Once past the cap the value stops growing, but the remaining characters are still
        // checked. With a cap of 1000, "12345" stops at 1234 and is too big, while "1234x" is
        // refused as no number.
        if (!*tooBig) {
            value = value * 10 + size_t(c.GetValue() - '0');
            if (value > cap)
                *tooBig = true;
        }
    }
    *length = value;
    return true;
}

}  // namespace

long GetReleaseFetchTimeout() { return g_fetchTimeoutSeconds.load(); }
// Zero and negative values become 1, so the stored timeout is always positive.
void SetReleaseFetchTimeout(long seconds) { g_fetchTimeoutSeconds.store(seconds > 0 ? seconds : 1); }

const char* HttpGetStatusName(HttpGetStatus status)
{
    switch (status) {
    case HttpGetStatus::Ok: return "ok";
    case HttpGetStatus::LookupFailed: return "lookup failed";
    case HttpGetStatus::ConnectFailed: return "connect failed";
    case HttpGetStatus::BadStatus: return "bad status";
    case HttpGetStatus::ReadFailed: return "read failed";
    case HttpGetStatus::TooLarge: return "too large";
    case HttpGetStatus::Cancelled: return "cancelled";
    }
    return "?";
}

HttpGetResult HttpGetBounded(const HttpGetRequest& request)
{
    using Clock = std::chrono::steady_clock;
    // Set before the name lookup, so lookup and connection time use up part of the allowance. It
    // is compared only between reads.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(request.overallSeconds);
    auto cancelled = [&request] { return request.cancelled && request.cancelled(); };

    HttpGetResult result;
    wxHTTP http;
    // Blocking mode: this runs on a worker thread, where the socket must not register with
    // the GUI thread's event loop.
    http.SetFlags(wxSOCKET_BLOCK);
    http.SetTimeout(request.timeoutSeconds);
    http.Notify(false);
    for (const auto& header : request.headers)
        http.SetHeader(header.first, header.second);

    // Looks the name up and sets "Host"; the connection itself is made by GetInputStream.
    if (!http.Connect(request.host, request.port)) {
        result.status = HttpGetStatus::LookupFailed;
        return result;
    }
    if (cancelled()) {
        result.status = HttpGetStatus::Cancelled;
        return result;
    }
    std::unique_ptr<wxInputStream> in(http.GetInputStream(request.path));
    // Taken before the stream is checked, so the caller also gets the server's code for a refused
    // request.
    result.httpStatus = http.GetResponse();
    if (!in) {
        // wxPROTO_NOFILE marks an answer whose status was not a success; other errors are reported
        // as a failed connection.
        result.status = http.GetError() == wxPROTO_NOFILE ? HttpGetStatus::BadStatus
                                                          : HttpGetStatus::ConnectFailed;
        return result;
    }

    size_t expected = 0;
    bool tooBig = false;
    const bool haveLength =
        ParseContentLength(http.GetHeader("Content-Length"), request.maxBodyBytes, &expected, &tooBig);
    // Refuses an oversized answer before any of the body is read. An absent or malformed length is
    // not an error; the cap in the loop then decides alone.
    if (haveLength && tooBig) {
        result.status = HttpGetStatus::TooLarge;
        return result;
    }

    char buffer[16384];
    for (;;) {
        if (cancelled()) {
            result.status = HttpGetStatus::Cancelled;
            result.body.clear();
            return result;
        }
        if (Clock::now() > deadline) {
            result.status = HttpGetStatus::ReadFailed;
            result.body.clear();
            return result;
        }
        in->Read(buffer, sizeof buffer);
        const size_t got = in->LastRead();
        if (got > 0) {
            // Tested before appending, so the body never exceeds the cap, whatever length was
            // announced.
            if (result.body.size() + got > request.maxBodyBytes) {
                result.status = HttpGetStatus::TooLarge;
                result.body.clear();
                return result;
            }
            result.body.append(buffer, got);
            // Stops at the announced length, as another read could wait until the timeout on a
            // connection the server keeps open.
            if (haveLength && result.body.size() >= expected)
                break;
        }
        // Comes after the append, so bytes delivered together with an end or error state are kept
        // for the checks below.
        if (got == 0 || in->GetLastError() != wxSTREAM_NO_ERROR)
            break;
    }

    const bool timedOut = http.Error() && http.LastError() == wxSOCKET_TIMEDOUT;
    // Without a Content-Length a cut-off body cannot be told from a complete one by size; only the
    // timeout and stream error tests apply.
    const bool shortBody = haveLength && result.body.size() < expected;
    if (timedOut || shortBody || in->GetLastError() == wxSTREAM_READ_ERROR) {
        result.status = HttpGetStatus::ReadFailed;
        result.body.clear();
        return result;
    }
    // The last block may run past the announced end: with 100 expected and 120 read, the final 20
    // bytes are dropped.
    if (haveLength && result.body.size() > expected)
        result.body.resize(expected);
    result.status = HttpGetStatus::Ok;
    return result;
}
