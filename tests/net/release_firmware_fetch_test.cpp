// The firmware-list fetch against real HTTP servers in the test network: what it sends, and
// which result each server behaviour gives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include <wx/timer.h>

#include "FirmwareReleaseList.h"
#include "PollUntil.h"
#include "ReleaseEventRecorder.h"
#include "ReleaseFetchHttp.h"
#include "ReleaseFetchCases.h"
#include "ReleaseFetchThreads.h"
#include "ReleaseTestServers.h"

namespace {

using namespace release_test;
using namespace std::chrono_literals;

constexpr int kLoaded = 9996;
constexpr int kFailed = 9995;

class FirmwareFetchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun";
        list->Clear();
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
    }
    void TearDown() override
    {
        DetachWindowTarget(&window);
        EXPECT_TRUE(StopReleaseFetches(30000));
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
        list->Clear();
    }

    // Starts a fetch and waits for its one event; returns the seconds it took.
    double FetchOnce(std::chrono::milliseconds limit = 30s)
    {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(StartFirmwareInfoThread(&window, kLoaded, kFailed), 1);
        EXPECT_TRUE(window.WaitFor(1, limit)) << "no result event";
        const auto events = window.Events();
        if (events.empty())
            return -1;
        return std::chrono::duration<double>(events[0].when - start).count();
    }
    int FirstId() const { return window.FirstId(); }

    ReleaseEventRecorder window;
    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
};

TEST_F(FirmwareFetchTest, SendsTheRequestLineAndHeadersAsLogged)
{
    ScriptedServer server(1, "ok", "firmware_groups.xml");
    ASSERT_TRUE(server.WaitReady());
    FetchOnce();
    EXPECT_EQ(FirstId(), kLoaded);
    const auto events = window.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, wxEVT_TIMER);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /Generic/FirmwareReleaseG.xml HTTP/1.0");
    const HeaderSet headers = HeadersOf(requests[0]);
    const HeaderSet expected = {
        {"Host", "download.ravlo.example"}, {"User-Agent", "Tavori"},
        {"Connection", "Keep-Alive"},       {"Cache-Control", "no-cache"},
        {"Pragma", "no-cache"},
    };
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(requests[0].headers.size(), expected.size());  // no header twice
}

class FirmwareServerBehaviour : public FirmwareFetchTest,
                                public testing::WithParamInterface<BehaviourCase> {};

TEST_P(FirmwareServerBehaviour, GivesTheEventAndLoadedFlag)
{
    const BehaviourCase& c = GetParam();
    SetReleaseFetchTimeout(2);  // the waits of the stalling modes, shortened
    ScriptedServer server(1, c.mode, c.body);
    ASSERT_TRUE(server.WaitReady());
    const double seconds = FetchOnce();
    std::printf("%s: event %d after %.2f s\n", c.mode, FirstId(), seconds);
    EXPECT_EQ(FirstId(), c.id);
    EXPECT_EQ(list->IsLoaded(), c.loaded);
    if (c.loaded) {
        ASSERT_NE(list->FindByModel("NS-220"), nullptr);
        EXPECT_EQ(list->FindByModel("NS-220")->version, "3.2.1");
    }
    EXPECT_FALSE(window.WaitFor(2, 500ms)) << "more than one event";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FirmwareServerBehaviour,
    testing::Values(
        BehaviourCase{"Valid", "ok", "firmware_groups.xml", kLoaded, true},
        BehaviourCase{"ValidWithoutLength", "ok-nolength", "firmware_groups.xml", kLoaded, true},
        BehaviourCase{"SlowButSteady", "slow", "firmware_groups.xml", kLoaded, true},
        BehaviourCase{"HtmlPage", "html", "", kLoaded, false},
        BehaviourCase{"Redirect", "redirect", "", kLoaded, false},
        BehaviourCase{"WrongRoot", "ok", "wrong_root.xml", kLoaded, false},
        BehaviourCase{"NotFound", "notfound", "", kFailed, false},
        BehaviourCase{"StallInBody", "stall-body", "firmware_groups.xml", kFailed, false},
        BehaviourCase{"KeepAliveWithoutLength", "keepalive-nolength", "firmware_groups.xml", kFailed, false},
        BehaviourCase{"Oversize", "oversize", "", kFailed, false},
        BehaviourCase{"OversizeWithoutLength", "oversize-nolength", "", kFailed, false}),
    BehaviourCaseName);

TEST_F(FirmwareFetchTest, StallingServerFailsOnceTheTenSecondTimeOutHasPassed)
{
    ScriptedServer server(1, "stall");
    ASSERT_TRUE(server.WaitReady());
    const double seconds = FetchOnce(40s);
    std::printf("stall: event %d after %.2f s\n", FirstId(), seconds);
    EXPECT_EQ(FirstId(), kFailed);
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 25.0);
    EXPECT_FALSE(list->IsLoaded());
}

TEST_F(FirmwareFetchTest, RefusedConnectionFailsAtOnce)
{
    // No server listens on device 1.
    const double seconds = FetchOnce();
    std::printf("refused: event %d after %.2f s\n", FirstId(), seconds);
    EXPECT_EQ(FirstId(), kFailed);
    EXPECT_LT(seconds, 3.0);
}

TEST_F(FirmwareFetchTest, KeepAliveServerLoadsWithoutWaitingForTheTimeOut)
{
    NginxServer server(1, "/Generic/FirmwareReleaseG.xml", "firmware_groups.xml");
    ASSERT_TRUE(server.WaitReady());
    const double seconds = FetchOnce();
    std::printf("keep-alive server (nginx): list loaded in %.3f s\n", seconds);
    RecordProperty("keep_alive_load_ms", static_cast<int>(seconds * 1000));
    EXPECT_EQ(FirstId(), kLoaded);
    EXPECT_TRUE(list->IsLoaded());
    EXPECT_NE(list->FindByModel("NV-800"), nullptr);
    EXPECT_LT(seconds, 5.0);  // far below the 10 s time-out
    // nginx writes its access line once the response is out, maybe after the list was loaded.
    const std::string served = "\"GET /Generic/FirmwareReleaseG.xml HTTP/1.0\" 200";
    EXPECT_TRUE(tavori::test::PollUntil(
        [&] { return server.AccessLog().find(served) != std::string::npos; }, 5000))
        << server.AccessLog();
}

TEST_F(FirmwareFetchTest, OverlappingFetchesWhileTheGuiThreadReads)
{
    // The body trickles in, so that the two fetches are under way at the same time.
    ScriptedServer server(1, "slow", "firmware_groups.xml", {"--chunk", "64", "--delay", "0.05"});
    ASSERT_TRUE(server.WaitReady());
    ASSERT_EQ(StartFirmwareInfoThread(&window, kLoaded, kFailed), 1);
    ASSERT_EQ(StartFirmwareInfoThread(&window, kLoaded, kFailed), 1);

    // The GUI thread's readers, until both results are in.
    const Clock::time_point limit = Clock::now() + 30s;
    size_t reads = 0;
    while (window.Events().size() < 2 && Clock::now() < limit) {
        if (const FirmwareReleaseEntry* e = list->FindByModel("NV-800")) {
            EXPECT_EQ(e->version, "1.0.4");
        }
        for (size_t i = 0; i < list->GetCount(); ++i) {
            if (const FirmwareReleaseEntry* e = list->GetAt(i)) {
                EXPECT_FALSE(e->modelName.empty());
            }
        }
        list->IsLoaded();
        ++reads;
    }
    std::printf("reader loop: %zu rounds\n", reads);
    ASSERT_EQ(window.Events().size(), 2u);
    EXPECT_EQ(window.Events()[0].id, kLoaded);
    EXPECT_EQ(window.Events()[1].id, kLoaded);
    EXPECT_EQ(list->GetCount(), 6u);  // both loads, one behind the other
    EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
