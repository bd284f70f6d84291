// The bounded HTTP client against the scripted server in the test network: what it sends,
// and how each hostile or broken server ends (result, time, memory).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Elapsed.h"
#include "FileText.h"
#include "HttpClient.h"
#include "PeakRss.h"
#include "ReleaseFetchCases.h"
#include "ReleaseTestServers.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;
using tavori::HttpError;
using tavori::HttpGet;
using tavori::HttpGetOptions;
using tavori::HttpGetResult;

std::string ServerUrl(const std::string& path = "/list.xml") {
    return "http://" + DeviceAddress(1) + path;
}

class HttpClientTest : public testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so no request is sent outside
    // the private network.
    void SetUp() override { ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun"; }
};

// One server behaviour, the limits the client runs with, and how the GET must end.
struct HostileCase {
    const char* name;
    const char* mode;
    std::vector<std::string> serverArgs;
    // It is 0 in the rows where the low-speed limit alone has to end the GET.
    long totalTimeoutMs;
    long lowSpeedSeconds;  // 1 byte/s for this long; 0: none
    HttpError expected;
    double maxSeconds;  // the fetch ends before this
};
// The test framework finds this function by argument type and prints the mode; otherwise it would
// dump the bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.mode; }

class HostileServer : public HttpClientTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServer, EndsWithinItsLimitsWithBoundedMemory) {
    const HostileCase& c = GetParam();
    ScriptedServer server(1, c.mode, "firmware_groups.xml", c.serverArgs);
    ASSERT_TRUE(server.WaitReady());
    HttpGetOptions options;
    options.url = ServerUrl();
    options.totalTimeoutMs = c.totalTimeoutMs;
    if (c.lowSpeedSeconds > 0) {
        options.lowSpeedLimitBytes = 1;
        options.lowSpeedSeconds = c.lowSpeedSeconds;
    }
    const long rssBefore = PeakRssKiB();
    const Clock::time_point start = Clock::now();
    const HttpGetResult result = HttpGet(options);
    const double seconds = SecondsSince(start);
    std::printf("%s: %s after %.2f s (%s), peak RSS %ld KiB (before %ld KiB)\n", c.name,
                tavori::HttpErrorName(result.error), seconds, result.errorText.c_str(),
                PeakRssKiB(), rssBefore);
    EXPECT_EQ(result.error, c.expected) << result.errorText;
    EXPECT_LT(seconds, c.maxSeconds);
    EXPECT_TRUE(result.body.empty());
    EXPECT_LT(PeakRssKiB() - rssBefore, 64 * 1024) << "memory grew with what the server sent";
}

const HostileCase kHostileCases[] = {
    {"EndlessHeaderLine",
     "endless-header",
     {"--delay", "0"},
     20000,
     0,
     HttpError::HeaderTooLarge,
     5},
    {"SlowEndlessHeaderLine", "endless-header", {"--chunk", "16"}, 0, 2, HttpError::Timeout, 5},
    {"ManyHeaders", "many-headers", {}, 20000, 0, HttpError::HeaderTooLarge, 5},
    {"DrippedHeaders", "drip-headers", {"--delay", "0.5"}, 2000, 0, HttpError::Timeout, 4},
    {"TwoBytesPerSecondBody",
     "slow",
     {"--chunk", "2", "--delay", "1"},
     3000,
     2,
     HttpError::Timeout,
     5},
    {"StallAfterHeaders", "headers-only", {}, 0, 2, HttpError::Timeout, 5},
    {"StallInBody", "stall-body", {}, 0, 2, HttpError::Timeout, 5},
    {"StallBeforeAnswer", "stall", {}, 2000, 0, HttpError::Timeout, 4},
    {"ContentLengthBeyondBody", "short-length", {}, 20000, 0, HttpError::ShortBody, 5},
    {"AnnouncedBodyTooLarge",
     "oversize",
     {"--size", "67108864"},
     20000,
     0,
     HttpError::BodyTooLarge,
     5},
    {"UnannouncedBodyTooLarge",
     "oversize-nolength",
     {"--size", "67108864"},
     20000,
     0,
     HttpError::BodyTooLarge,
     5},
    {"NotFound", "notfound", {}, 20000, 0, HttpError::Status, 5},
    {"RedirectNotFollowed", "redirect", {}, 20000, 0, HttpError::Status, 5},
};
INSTANTIATE_TEST_SUITE_P(Cases, HostileServer, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return info.param.name;
                         });

TEST_F(HttpClientTest, SendsExactlyTheRequestLineAndTheGivenHeaders) {
    ScriptedServer server(1, "ok", "firmware_groups.xml");
    ASSERT_TRUE(server.WaitReady());
    HttpGetOptions options;
    options.url = "HTTP://files.ravlo.example/Generic/FirmwareReleaseG.xml";  // scheme in any case
    options.http10 = true;
    options.headers = {"User-Agent: Tavori", "Connection: Keep-Alive", "Cache-Control: no-cache"};
    uint64_t lastDone = 0, lastTotal = 0;
    options.onProgress = [&](uint64_t done, uint64_t total) {
        lastDone = done;
        lastTotal = total;
    };
    const HttpGetResult result = HttpGet(options);
    ASSERT_EQ(result.error, HttpError::None) << result.errorText;
    const std::string expected = FileText(DATA_DIR + "firmware_groups.xml");
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, expected);
    EXPECT_EQ(result.received, expected.size());
    EXPECT_EQ(result.contentLength, int64_t(expected.size()));
    EXPECT_EQ(lastDone, expected.size());
    EXPECT_EQ(lastTotal, expected.size());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /Generic/FirmwareReleaseG.xml HTTP/1.0");
    const HeaderSet want = {{"Host", "files.ravlo.example"},
                            {"User-Agent", "Tavori"},
                            {"Connection", "Keep-Alive"},
                            {"Cache-Control", "no-cache"}};
    EXPECT_EQ(HeadersOf(requests[0]), want);
    EXPECT_EQ(requests[0].headers.size(), want.size());
}

TEST_F(HttpClientTest, BodyGoesToTheCallbackWhichMayAbort) {
    ScriptedServer server(1, "ok", "firmware_groups.xml");
    ASSERT_TRUE(server.WaitReady());
    HttpGetOptions options;
    options.url = ServerUrl();
    std::string seen;
    options.onBody = [&](const char* data, size_t n) {
        seen.append(data, n);
        return true;
    };
    HttpGetResult result = HttpGet(options);
    EXPECT_EQ(result.error, HttpError::None) << result.errorText;
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(seen, FileText(DATA_DIR + "firmware_groups.xml"));

    options.onBody = [](const char*, size_t) { return false; };
    result = HttpGet(options);
    EXPECT_EQ(result.error, HttpError::Aborted);
}

TEST_F(HttpClientTest, BodyAtTheCapPassesOneByteMoreFails) {
    ScriptedServer server(1, "ok-nolength", "firmware_groups.xml");
    ASSERT_TRUE(server.WaitReady());
    const size_t size = FileText(DATA_DIR + "firmware_groups.xml").size();
    HttpGetOptions options;
    options.url = ServerUrl();
    options.maxBodyBytes = size;
    EXPECT_EQ(HttpGet(options).error, HttpError::None);
    options.maxBodyBytes = size - 1;
    EXPECT_EQ(HttpGet(options).error, HttpError::BodyTooLarge);
}

TEST_F(HttpClientTest, CancelFromAnotherThreadEndsEveryWaitPromptly) {
    for (const char* mode : {"stall", "headers-only", "endless-header"}) {
        ScriptedServer server(1, mode, "firmware_groups.xml", {"--chunk", "1", "--delay", "0.5"});
        ASSERT_TRUE(server.WaitReady());
        std::atomic<bool> cancel{false};
        HttpGetOptions options;
        options.url = ServerUrl();
        options.cancel = &cancel;
        std::thread stopper([&] {
            std::this_thread::sleep_for(500ms);
            cancel = true;
        });
        const Clock::time_point start = Clock::now();
        const HttpGetResult result = HttpGet(options);
        const double seconds = SecondsSince(start);
        stopper.join();
        std::printf("cancel during %s: ended after %.2f s\n", mode, seconds);
        EXPECT_EQ(result.error, HttpError::Cancelled) << mode << ": " << result.errorText;
        EXPECT_LT(seconds, 4.0) << mode;  // without the cancel it never ends
    }
}

TEST_F(HttpClientTest, RefusedUrlsAndConnections) {
    struct UrlCase {
        std::string url;
        HttpError expected;
    };
    const UrlCase cases[] = {
        {"ftp://" + DeviceAddress(1) + "/list.xml", HttpError::BadUrl},
        {"file:///etc/passwd", HttpError::BadUrl},
        {"http://" + DeviceAddress(1) + "/a b", HttpError::BadUrl},
        {"http://" + DeviceAddress(1) + "/a\r\nX-Injected: 1", HttpError::BadUrl},
        {"", HttpError::BadUrl},
        {"http://" + DeviceAddress(1) + ":81/list.xml", HttpError::Connect},  // nothing listens
        {"http://no-such-host.invalid/list.xml", HttpError::Connect},
    };
    for (const UrlCase& c : cases) {
        HttpGetOptions options;
        options.url = c.url;
        options.connectTimeoutMs = 3000;
        const HttpGetResult result = HttpGet(options);
        EXPECT_EQ(result.error, c.expected) << c.url << ": " << result.errorText;
    }
    HttpGetOptions options;
    options.url = ServerUrl();
    options.headers = {"X-Split: a\r\nX-Injected: 1"};
    EXPECT_NE(HttpGet(options).error, HttpError::None);
}

}  // namespace
}  // namespace tavori::test
