// Tavori ends while both release fetches hang on servers that never answer: the windows go,
// the fetches are stopped and waited for, and nothing is posted to the windows that are gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "ReleaseEventRecorder.h"
#include "ReleaseFetchThreads.h"
#include "ReleaseTestServers.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

TEST(ReleaseFetchExit, EndingDuringAStalledFetchAndAStalledUpdateCheckIsClean) {
    ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun";
    ScriptedServer download(1, "stall");
    ScriptedServer update(2, "stall");
    ASSERT_TRUE(download.WaitReady());
    ASSERT_TRUE(update.WaitReady());

    auto dialog = std::make_unique<ReleaseEventRecorder>();
    ASSERT_EQ(StartFirmwareInfoThread(dialog.get(), 9996, 9995), 1);
    auto updateThread = std::make_unique<CheckTavoriUpdateThread>(dialog.get());
    ASSERT_EQ(updateThread->Run(), wxTHREAD_NO_ERROR);

    // Both requests are out and waiting for an answer.
    const Clock::time_point limit = Clock::now() + 10s;
    while ((download.Requests().empty() || update.Requests().empty()) && Clock::now() < limit)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(download.Requests().size(), 1u);
    ASSERT_EQ(update.Requests().size(), 1u);

    // The main dialog goes: it detaches, then the object is freed. A post after this point
    // would touch freed memory.
    EXPECT_TRUE(dialog->Events().empty());
    DetachWindowTarget(dialog.get());
    dialog.reset();

    // Application exit: stop the fetches, wait for the owned update thread.
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(StopReleaseFetches(30000));
    updateThread->Wait();
    updateThread.reset();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("exit during stalled fetches: done after %.2f s\n", seconds);
    EXPECT_EQ(RunningReleaseFetches(), 0);
    EXPECT_LT(seconds, 25.0);
    ResetReleaseFetchStop();
}

}  // namespace
}  // namespace tavori::test
