#include "ReleaseFetchHttp.h"

#include <atomic>
#include <string>
#include <utility>

#include "HttpClient.h"
#include "ServerNames.h"

namespace {

// Atomic, so one thread may change it while another reads it.
std::atomic<long> g_fetchTimeoutSeconds{10};

HttpGetStatus StatusOf(const tavori::HttpGetResult& r) {
    using tavori::HttpError;
    switch (r.error) {
        case HttpError::None:
            return HttpGetStatus::Ok;
        case HttpError::Cancelled:
            return HttpGetStatus::Cancelled;
        case HttpError::BodyTooLarge:
            return HttpGetStatus::TooLarge;
        case HttpError::Timeout:
        case HttpError::ShortBody:
            return r.status != 0 ? HttpGetStatus::ReadFailed : HttpGetStatus::ConnectFailed;
        case HttpError::Status:
            // A redirect is not followed; as with the toolkit's client, a 3xx answer counts as
            // text that arrived (it never parses as a list).
            return r.status >= 300 && r.status <= 399 ? HttpGetStatus::Ok
                                                      : HttpGetStatus::BadStatus;
        case HttpError::BadUrl:
            return HttpGetStatus::LookupFailed;
        case HttpError::Connect:
        case HttpError::HeaderTooLarge:
        case HttpError::Aborted:
        case HttpError::Other:
            return HttpGetStatus::ConnectFailed;
    }
    return HttpGetStatus::ConnectFailed;
}

}  // namespace

long GetReleaseFetchTimeout() { return g_fetchTimeoutSeconds.load(); }
void SetReleaseFetchTimeout(long seconds) {
    g_fetchTimeoutSeconds.store(seconds > 0 ? seconds : 1);
}

const char* HttpGetStatusName(HttpGetStatus status) {
    switch (status) {
        case HttpGetStatus::Ok:
            return "ok";
        case HttpGetStatus::LookupFailed:
            return "lookup failed";
        case HttpGetStatus::ConnectFailed:
            return "connect failed";
        case HttpGetStatus::BadStatus:
            return "bad status";
        case HttpGetStatus::ReadFailed:
            return "read failed";
        case HttpGetStatus::TooLarge:
            return "too large";
        case HttpGetStatus::Cancelled:
            return "cancelled";
    }
    return "?";
}

HttpGetResult HttpGetBounded(const HttpGetRequest& request) {
    HttpGetResult result;
    // Nothing that could change what the URL says.
    if (!IsPlainHostName(request.host)) {
        result.status = HttpGetStatus::LookupFailed;
        return result;
    }
    const long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 10;
    tavori::HttpGetOptions options;
    options.url = "http://" + request.host.ToStdString();
    if (request.port != 80) options.url += ":" + std::to_string(request.port);
    options.url += request.path.ToStdString();
    for (const auto& header : request.headers)
        options.headers.push_back(header.first.ToStdString() + ": " + header.second.ToStdString());
    options.http10 = true;
    options.connectTimeoutMs = timeout * 1000;
    // The 10-second socket time-out: any wait without a byte ends the fetch.
    options.lowSpeedLimitBytes = 1;
    options.lowSpeedSeconds = timeout;
    options.totalTimeoutMs =
        (request.overallSeconds > 0 ? request.overallSeconds : 6 * timeout) * 1000;
    options.maxBodyBytes = request.maxBodyBytes;
    options.cancelled = request.cancelled;

    tavori::HttpGetResult got = tavori::HttpGet(options);
    result.status = StatusOf(got);
    result.httpStatus = static_cast<int>(got.status);
    if (got.error == tavori::HttpError::None) result.body = std::move(got.body);
    return result;
}
