// Both release fetches against hostile servers: each ends within its deadline with the
// failure id (or, for a document refused by the parser, a list that is not loaded), memory
// stays bounded, and Tavori's exit during each fetch takes no more than a moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FirmwareReleaseList.h"
#include "PeakRss.h"
#include "ReleaseEventRecorder.h"
#include "ReleaseFetchHttp.h"
#include "ReleaseFetchThreads.h"
#include "ReleaseTestServers.h"
#include "SoftwareReleaseList.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

// Passed to StartFirmwareInfoThread as the two possible event ids. kLoaded says only that a text
// arrived: the DeepNesting case expects it while IsLoaded() stays false.
constexpr int kLoaded = 9996;
constexpr int kFailed = 9995;

// One row drives both servers: mode and serverArgs go unchanged to devices 1 and 2, and only the
// body file differs. The name becomes part of a googletest name, so it must be unique and made of
// letters, digits and underscores.
struct HostileFetch {
    const char* name;
    const char* mode;
    std::vector<std::string> serverArgs;
    bool textArrives;  // the success id with a list that is not loaded; else the failure id
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HostileFetch. Without it a failure would print the parameter as raw bytes.
void PrintTo(const HostileFetch& c, std::ostream* os) { *os << c.mode; }

const HostileFetch kCases[] = {
    {"DeepNesting", "nested", {"--size", "200000"}, true},
    {"EndlessHeaderLine", "endless-header", {"--delay", "0"}, false},
    {"ManyHeaders", "many-headers", {"--delay", "0"}, false},
    {"TwoBytesPerSecondBody", "slow", {"--chunk", "2", "--delay", "1"}, false},
    {"StallAfterHeaders", "headers-only", {}, false},
    {"WrongContentLength", "short-length", {}, false},
};

// Both lists are singletons that outlive a test, so they are cleared before and after each one.
// Otherwise IsLoaded() could report a list from an earlier test.
class HostileReleaseServer : public testing::TestWithParam<HostileFetch> {
protected:
    void SetUp() override {
        ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun";
        ResetReleaseFetchStop();
        firmware->Clear();
        software->Clear();
    }
    void TearDown() override {
        // Detaching comes first because the recorder is a member and is destroyed soon after
        // TearDown; a fetch that is still running must have no window left to post to. The stop
        // request is taken back only after the fetches have ended, so that the next test can start
        // new ones.
        DetachWindowTarget(&window);
        EXPECT_TRUE(StopReleaseFetches(5000));
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
        firmware->Clear();
        software->Clear();
    }

    // Receives the results of both fetches; the event type tells which one an event belongs to.
    ReleaseEventRecorder window;
    CFirmwareReleaseList* firmware = CFirmwareReleaseList::GetInstance();
    CSoftwareReleaseList* software = CSoftwareReleaseList::GetInstance();
};

TEST_P(HostileReleaseServer, BothFetchesEndWithinTheirDeadline) {
    const HostileFetch& c = GetParam();
    // Waits without a byte end after 1 s; the whole exchange after 6 s.
    SetReleaseFetchTimeout(1);
    ScriptedServer download(1, c.mode, "firmware_groups.xml", c.serverArgs);
    ScriptedServer update(2, c.mode, "software_list.xml", c.serverArgs);
    ASSERT_TRUE(download.WaitReady());
    ASSERT_TRUE(update.WaitReady());

    // A peak never falls, so the later difference counts only memory above the highest use the
    // process had reached before this test.
    const long rssBefore = PeakRssKiB();
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(StartFirmwareInfoThread(&window, kLoaded, kFailed), 1);
    // The update thread is owned here and has to be waited for before the unique_ptr deletes it.
    // The firmware thread has no handle in this test; its end shows through its event.
    auto check = std::make_unique<CheckTavoriUpdateThread>(&window);
    ASSERT_EQ(check->Run(), wxTHREAD_NO_ERROR);
    EXPECT_TRUE(window.WaitFor(2, 20s));
    check->Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: both results after %.2f s, peak RSS %ld KiB (before %ld KiB)\n", c.name,
                seconds, PeakRssKiB(), rssBefore);

    const auto events = window.Events();
    ASSERT_EQ(events.size(), 2u);
    // Two threads post independently, so the order of the events is open and the expected id is
    // chosen by type.
    for (const auto& e : events) {
        if (e.type == EVT_UPDATE_CHECK_DONE)
            EXPECT_EQ(e.id, c.textArrives ? ID_UPDATE_CHECK_OK : ID_UPDATE_CHECK_FAILED);
        else
            EXPECT_EQ(e.id, c.textArrives ? kLoaded : kFailed);
    }
    EXPECT_FALSE(firmware->IsLoaded());
    EXPECT_FALSE(software->IsLoaded());
    // The fetches run side by side, so their 6 s limits do not add up; 2 s remain for starting
    // threads and delivering events.
    EXPECT_LT(seconds, 8.0);
    EXPECT_LT(PeakRssKiB() - rssBefore, 64 * 1024);
}

// Unlike the test above, this one does not shorten the timeout. TearDown puts it back to 10, so an
// end within 2 s has to come from the stop and not from a timeout that ran out.
TEST_P(HostileReleaseServer, ExitDuringBothFetchesIsPrompt) {
    const HostileFetch& c = GetParam();
    ScriptedServer download(1, c.mode, "firmware_groups.xml", c.serverArgs);
    ScriptedServer update(2, c.mode, "software_list.xml", c.serverArgs);
    ASSERT_TRUE(download.WaitReady());
    ASSERT_TRUE(update.WaitReady());

    ASSERT_EQ(StartFirmwareInfoThread(&window, kLoaded, kFailed), 1);
    auto check = std::make_unique<CheckTavoriUpdateThread>(&window);
    ASSERT_EQ(check->Run(), wxTHREAD_NO_ERROR);
    const Clock::time_point limit = Clock::now() + 10s;
    while ((download.Requests().empty() || update.Requests().empty()) && Clock::now() < limit)
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(300ms);  // well into the answer

    // A quick mode may already have posted its result during the pause above, which is why no
    // event count is checked in this test.
    DetachWindowTarget(&window);
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(StopReleaseFetches());
    check->Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("exit during %s: done after %.2f s\n", c.name, seconds);
    // Wait() covers only the update thread; the count of zero also covers the firmware fetch,
    // which has no handle here.
    EXPECT_EQ(RunningReleaseFetches(), 0);
    EXPECT_LT(seconds, 2.0);
}

// Runs both tests for each of the six rows, twelve in all, with names such as
// Cases/HostileReleaseServer.ExitDuringBothFetchesIsPrompt/DeepNesting.
INSTANTIATE_TEST_SUITE_P(Cases, HostileReleaseServer, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileFetch>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace tavori::test
