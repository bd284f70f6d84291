#include "HttpClient.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <strings.h>

#include <curl/curl.h>

namespace tavori {

namespace {

// How long one wait for the sockets may last: the cancel flag is looked at in between.
constexpr long kPollMs = 50;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasScheme(const std::string& url, const char* scheme) {
    const size_t n = std::strlen(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
}

// No spaces or control characters: they would change what the request line says.
bool PlainText(const std::string& text, bool allowSpace) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || (c == ' ' && !allowSpace)) return false;
    }
    return true;
}

bool ValidUrl(const std::string& url) {
    return (HasScheme(url, "http://") || HasScheme(url, "https://")) && PlainText(url, false);
}

bool IsCancelled(const HttpGetOptions& o) {
    return (o.cancel && o.cancel->load()) || (o.cancelled && o.cancelled());
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// What the callbacks saw; they stop the transfer by returning a short count.
struct Transfer {
    const HttpGetOptions* options = nullptr;
    HttpGetResult* result = nullptr;
    CURL* easy = nullptr;
    // Sums the lines of interim answers as well; it is not reset when the final answer begins.
    size_t headerBytes = 0;
    // Set once the final answer's header block has ended, even if its status is then refused.
    bool headersDone = false;
    HttpError stopReason = HttpError::None;  // set by the callback that stopped it

    bool Cancelled() const { return IsCancelled(*options); }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->Cancelled()) {
        t->stopReason = HttpError::Cancelled;
        return 0;
    }
    t->headerBytes += n;
    if (t->headerBytes > t->options->maxHeaderBytes) {
        t->stopReason = HttpError::HeaderTooLarge;
        return 0;
    }
    const bool blank =
        (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    if (!blank) return n;

    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    t->result->status = status;
    if (status >= 100 && status <= 199) return n;  // an interim answer: the real one follows
    t->headersDone = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0)
        t->result->contentLength = static_cast<int64_t>(length);
    if (!IsSuccess(status)) {
        t->stopReason = HttpError::Status;  // its body is of no use
        return 0;
    }
    if (t->result->contentLength >= 0 &&
        static_cast<uint64_t>(t->result->contentLength) > t->options->maxBodyBytes) {
        t->stopReason = HttpError::BodyTooLarge;
        return 0;
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const HttpGetOptions& o = *t->options;
    HttpGetResult& r = *t->result;
    if (t->Cancelled()) {
        t->stopReason = HttpError::Cancelled;
        return 0;
    }
    if (n > o.maxBodyBytes - r.received || r.received > o.maxBodyBytes) {
        t->stopReason = HttpError::BodyTooLarge;
        return 0;
    }
    if (o.onBody) {
        if (!o.onBody(data, n)) {
            t->stopReason = HttpError::Aborted;
            return 0;
        }
    } else {
        r.body.append(data, n);
    }
    r.received += n;
    if (o.onProgress)
        o.onProgress(r.received, r.contentLength > 0 ? static_cast<uint64_t>(r.contentLength) : 0);
    return n;
}

HttpError ErrorOf(CURLcode code, const Transfer& t) {
    if (t.stopReason != HttpError::None) return t.stopReason;
    switch (code) {
        case CURLE_OK:
            return IsSuccess(t.result->status) ? HttpError::None : HttpError::Status;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::BadUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return HttpError::Connect;
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
            return connected > 0 ? HttpError::Timeout : HttpError::Connect;
        }
        case CURLE_PARTIAL_FILE:
            return HttpError::ShortBody;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::BodyTooLarge;
        case CURLE_OUT_OF_MEMORY:
            // The library's own cap on one header line (an endless line ends here).
            return t.headersDone ? HttpError::Other : HttpError::HeaderTooLarge;
        default:
            return HttpError::Other;
    }
}

// The low-speed abort: fewer than limit x seconds bytes (header lines and body) in the last
// `seconds`. The library's own check averages over several seconds and ends a stall up to
// five seconds late.
class LowSpeedWatch {
public:
    using Clock = std::chrono::steady_clock;
    LowSpeedWatch(long limit, long seconds)
        : m_on(limit > 0 && seconds > 0),
          m_window(std::chrono::seconds(m_on ? seconds : 0)),
          m_need(uint64_t(m_on ? limit : 0) * uint64_t(m_on ? seconds : 0)),
          m_start(Clock::now()) {}

    bool TooSlow(uint64_t total) {
        if (!m_on) return false;
        const Clock::time_point now = Clock::now();
        m_samples.emplace_back(now, total);
        if (now - m_start < m_window) return false;
        // Keep the newest sample at least a window old as the base.
        while (m_samples.size() > 1 && now - m_samples[1].first >= m_window) m_samples.pop_front();
        return total - m_samples.front().second < m_need;
    }

private:
    bool m_on;
    Clock::duration m_window;
    uint64_t m_need;
    Clock::time_point m_start;
    std::deque<std::pair<Clock::time_point, uint64_t>> m_samples;
};

// These deleters let unique_ptr release the libcurl objects on every early return.
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The easy handle inside a multi handle, taken out again before either goes.
class Attached {
public:
    Attached(CURLM* multi, CURL* easy)
        : m_multi(multi), m_easy(easy), m_ok(curl_multi_add_handle(multi, easy) == CURLM_OK) {}
    ~Attached() {
        if (m_ok) curl_multi_remove_handle(m_multi, m_easy);
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    bool ok() const { return m_ok; }

private:
    CURLM* m_multi;
    CURL* m_easy;
    bool m_ok;
};

HttpGetResult Fail(HttpError error, const char* text) {
    HttpGetResult r;
    r.error = error;
    r.errorText = text;
    return r;
}

}  // namespace

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::BadUrl:
            return "bad URL";
        case HttpError::Connect:
            return "connect";
        case HttpError::Timeout:
            return "timeout";
        case HttpError::Cancelled:
            return "cancelled";
        case HttpError::HeaderTooLarge:
            return "header too large";
        case HttpError::BodyTooLarge:
            return "body too large";
        case HttpError::ShortBody:
            return "short body";
        case HttpError::Status:
            return "status";
        case HttpError::Aborted:
            return "aborted";
        case HttpError::Other:
            return "other";
    }
    return "?";
}

HttpGetResult HttpGet(const HttpGetOptions& options) {
    if (!ValidUrl(options.url)) return Fail(HttpError::BadUrl, "not an http:// or https:// URL");
    for (const std::string& h : options.headers) {
        if (!PlainText(h, true) || h.find(':') == std::string::npos)
            return Fail(HttpError::Other, "a request header is not one \"Name: value\" line");
    }
    if (IsCancelled(options)) return Fail(HttpError::Cancelled, "cancelled");

    InitCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return Fail(HttpError::Other, "libcurl could not be set up");

    // Only the caller's headers; the library would add "Accept: */*" of its own.
    bool hasAccept = false;
    curl_slist* raw = nullptr;
    for (const std::string& h : options.headers) {
        if (h.size() >= 7 && strncasecmp(h.c_str(), "accept:", 7) == 0) hasAccept = true;
        raw = curl_slist_append(raw, h.c_str());
    }
    if (!hasAccept) raw = curl_slist_append(raw, "Accept:");
    std::unique_ptr<curl_slist, ListDeleter> headers(raw);

    HttpGetResult result;
    Transfer t;
    t.options = &options;
    t.result = &result;
    t.easy = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY,
                     "");  // straight to the server, whatever the environment says
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A cancelled name look-up is left to finish on its own instead of being waited for.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION,
                     options.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    if (options.connectTimeoutMs > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    if (options.totalTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);

    CURLcode code = CURLE_FAILED_INIT;
    {
        Attached attached(multi.get(), e);
        if (!attached.ok()) return Fail(HttpError::Other, "libcurl could not start the transfer");
        LowSpeedWatch lowSpeed(options.lowSpeedLimitBytes, options.lowSpeedSeconds);
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                t.stopReason = HttpError::Other;
                break;
            }
            if (!running) break;
            if (t.Cancelled()) {
                t.stopReason = HttpError::Cancelled;
                break;
            }
            if (lowSpeed.TooSlow(t.headerBytes + result.received)) {
                t.stopReason = HttpError::Timeout;
                break;
            }
            curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) code = msg->data.result;
        }
    }

    result.error = ErrorOf(code, t);
    if (result.error == HttpError::None)
        result.errorText.clear();
    else if (result.error == HttpError::Status)
        result.errorText = "HTTP status " + std::to_string(result.status);
    else if (t.stopReason == HttpError::Timeout)
        result.errorText = "fewer than " + std::to_string(options.lowSpeedLimitBytes) +
                           " bytes/s for " + std::to_string(options.lowSpeedSeconds) + " s";
    else if (t.stopReason != HttpError::None || result.error == HttpError::HeaderTooLarge)
        result.errorText =
            HttpErrorName(result.error);  // the library's text would say "write error"
    else if (errorBuffer[0])
        result.errorText = errorBuffer;
    else
        result.errorText = curl_easy_strerror(code);
    if (result.error != HttpError::None && !options.onBody) result.body.clear();
    return result;
}

}  // namespace tavori
