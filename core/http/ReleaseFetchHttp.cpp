#include "ReleaseFetchHttp.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <sys/socket.h>
#include <sys/time.h>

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
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(request.overallSeconds);
    auto cancelled = [&request] { return request.cancelled && request.cancelled(); };

    HttpGetResult result;
    if (cancelled()) {
        result.status = HttpGetStatus::Cancelled;
        return result;
    }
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
    result.httpStatus = http.GetResponse();
    if (!in) {
        result.status = http.GetError() == wxPROTO_NOFILE ? HttpGetStatus::BadStatus
                                                          : HttpGetStatus::ConnectFailed;
        return result;
    }

    size_t expected = 0;
    bool tooBig = false;
    const bool haveLength =
        ParseContentLength(http.GetHeader("Content-Length"), request.maxBodyBytes, &expected, &tooBig);
    if (haveLength && tooBig) {
        result.status = HttpGetStatus::TooLarge;
        return result;
    }

    // Body reads wait in short steps, so that a stop request is seen within about a second;
    // the body fails when no byte arrives for the whole socket time-out. (A blocking
    // socket's reads would otherwise wait for ever: the short receive time-out hands each
    // wait back to the toolkit's own, now one-second, wait.)
    timeval slice{0, 250000};
    http.SetOption(SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    http.SetTimeout(1);
    const auto idleLimit = std::chrono::seconds(request.timeoutSeconds);
    Clock::time_point lastByte = Clock::now();

    char buffer[16384];
    bool closed = false;
    for (;;) {
        if (haveLength && result.body.size() >= expected)
            break;
        if (cancelled()) {
            result.status = HttpGetStatus::Cancelled;
            result.body.clear();
            return result;
        }
        const Clock::time_point now = Clock::now();
        if (now > deadline || now - lastByte >= idleLimit) {
            result.status = HttpGetStatus::ReadFailed;
            result.body.clear();
            return result;
        }
        // Never ask for more than the announced length: the client would wait for bytes a
        // keep-alive server never sends.
        size_t want = sizeof buffer;
        if (haveLength && expected - result.body.size() < want)
            want = expected - result.body.size();
        in->Read(buffer, want);
        const size_t got = in->LastRead();
        if (got > 0) {
            if (result.body.size() + got > request.maxBodyBytes) {
                result.status = HttpGetStatus::TooLarge;
                result.body.clear();
                return result;
            }
            result.body.append(buffer, got);
            lastByte = Clock::now();
        }
        const bool waitEnded = http.Error() && http.LastError() == wxSOCKET_TIMEDOUT;
        if (in->GetLastError() != wxSTREAM_NO_ERROR || got == 0) {
            if (!waitEnded) {
                closed = true;  // end of the stream or a broken connection
                break;
            }
            in->Reset();  // only a one-second wait ended: keep reading
        }
    }

    // With a length, the body is complete when all of it arrived; without one, when the
    // server closed the connection (a time-out is no end of the body).
    bool complete;
    if (haveLength)
        complete = result.body.size() == expected;
    else
        complete = closed;
    if (!complete) {
        result.status = HttpGetStatus::ReadFailed;
        result.body.clear();
        return result;
    }
    result.status = HttpGetStatus::Ok;
    return result;
}
