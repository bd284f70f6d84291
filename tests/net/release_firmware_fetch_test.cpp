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
#include "ReleaseFetchCases.h"
#include "ReleaseFetchHttp.h"
#include "ReleaseFetchThreads.h"
#include "ReleaseFetchTimeouts.h"
#include "ReleaseTestServers.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

// The fetch is handed these ids and posts one of them. HtmlPage, Redirect and WrongRoot below
// expect kLoaded with an unloaded list, so the id alone does not tell whether there is a list to
// use.
constexpr int kLoaded = 9996;
constexpr int kFailed = 9995;

// Besides serving the tests here, this class is the type argument of the ReleaseFetchTimeouts
// suite. UpdateCheckTest offers the same names (kServerDevice, kFailedId, Fetch, FirstId, Loaded),
// so a change to one of them belongs in both classes.
class FirmwareFetchTest : public testing::Test {
public:
    static constexpr int kServerDevice = 1;
    static constexpr int kFailedId = kFailed;

protected:
    void SetUp() override {
        ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun";
        list->Clear();
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
    }
    void TearDown() override {
        // The window is detached before the stop, so a fetch that ends late posts nothing to a
        // recorder about to be destroyed. No thread handle is kept in this fixture, so
        // StopReleaseFetches is what waits for the fetch. The reset comes after it, or the stop
        // would still hold in the next test.
        DetachWindowTarget(&window);
        EXPECT_TRUE(StopReleaseFetches(30000));
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
        list->Clear();
    }

    // Starts a fetch and waits for its one event; returns the seconds it took.
    double FetchOnce(std::chrono::milliseconds limit = 30s) {
        // Taken before the thread starts, so the result includes its start. The end is the time
        // stored in the event, which keeps a delay in waking this thread out of the figure.
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(StartFirmwareInfoThread(&window, kLoaded, kFailed), 1);
        EXPECT_TRUE(window.WaitFor(1, limit)) << "no result event";
        const auto events = window.Events();
        // The EXPECT above lets the function go on without an event; -1 marks that case and keeps
        // events[0] from reading an empty vector. The recorder keeps its events, so a second call
        // in the same test would measure the first event again.
        if (events.empty()) return -1;
        return std::chrono::duration<double>(events[0].when - start).count();
    }
    // Fetch, FirstId and Loaded give the typed suite one way to drive either kind of fetch.
    double Fetch(std::chrono::milliseconds limit) { return FetchOnce(limit); }
    int FirstId() const { return window.FirstId(); }
    bool Loaded() const { return list->IsLoaded(); }

    ReleaseEventRecorder window;
    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
};

TEST_F(FirmwareFetchTest, SendsTheRequestLineAndHeadersAsLogged) {
    ScriptedServer server(1, "ok", "firmware_groups.xml");
    ASSERT_TRUE(server.WaitReady());
    FetchOnce();
    EXPECT_EQ(FirstId(), kLoaded);
    const auto events = window.Events();
    ASSERT_EQ(events.size(), 1u);
    // The firmware result travels as a timer event, whereas the update check has an event type of
    // its own.
    EXPECT_EQ(events[0].type, wxEVT_TIMER);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /Generic/FirmwareReleaseG.xml HTTP/1.0");
    const HeaderSet headers = HeadersOf(requests[0]);
    const HeaderSet expected = {
        {"Host", "download.ravlo.example"}, {"User-Agent", "Tavori"}, {"Connection", "Keep-Alive"},
        {"Cache-Control", "no-cache"},      {"Pragma", "no-cache"},
    };
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(requests[0].headers.size(), expected.size());  // no header twice
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FirmwareServerBehaviour : public FirmwareFetchTest,
                                public testing::WithParamInterface<BehaviourCase> {};

TEST_P(FirmwareServerBehaviour, GivesTheEventAndLoadedFlag) {
    const BehaviourCase& c = GetParam();
    SetReleaseFetchTimeout(2);  // the waits of the stalling modes, shortened
    ScriptedServer server(1, c.mode, c.body);
    ASSERT_TRUE(server.WaitReady());
    const double seconds = FetchOnce();
    std::printf("%s: event %d after %.2f s\n", c.mode, FirstId(), seconds);
    // Id and flag are checked apart because they answer different questions. An HTML page arrives
    // in full and gives kLoaded with no list, while a missing page, a stalled body or an oversized
    // one gives kFailed.
    EXPECT_EQ(FirstId(), c.id);
    EXPECT_EQ(list->IsLoaded(), c.loaded);
    if (c.loaded) {
        // Stops the test before the next line would dereference a null entry.
        ASSERT_NE(list->FindByModel("NS-220"), nullptr);
        EXPECT_EQ(list->FindByModel("NS-220")->version, "3.2.1");
    }
    // A passing case waits out the full 500 ms here, since only that silence shows that no second
    // event follows.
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
        BehaviourCase{"KeepAliveWithoutLength", "keepalive-nolength", "firmware_groups.xml",
                      kFailed, false},
        BehaviourCase{"Oversize", "oversize", "", kFailed, false},
        BehaviourCase{"OversizeWithoutLength", "oversize-nolength", "", kFailed, false}),
    BehaviourCaseName);

// Runs the shared timeout tests with FirmwareFetchTest as their fixture; the update check does the
// same with its own.
INSTANTIATE_TYPED_TEST_SUITE_P(Firmware, ReleaseFetchTimeouts, FirmwareFetchTest);

}  // namespace
}  // namespace tavori::test
