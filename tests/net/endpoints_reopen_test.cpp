// Searches overlapping the closing and reopening of the endpoints (as the main window does
// when the network changes), under an answer flood. Meant for the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FoundRecorder.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

TEST(EndpointsReopen, SearchesOverlappingCloseAndOpenStayConsistent) {
    ASSERT_TRUE(TestNet::Available());
    SimulatedDevices sim(R"({"many":{"count":50}})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ASSERT_TRUE(sim.Flood("*", 2000, 5));
    ScriptedUi ui;
    FoundRecorder found(&ui);
    Ravlo_NAS_Dll core;
    core.SetUiBridge(&ui);
    found.Attach(core);

    SetProtocolTimeScale(0.1);
    std::atomic<bool> stop{false};
    std::atomic<int> reopened{0};
    // One thread only closes; the searches reopen.
    std::thread closer([&] {
        while (!stop) {
            core.CloseSockets();
            ++reopened;
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
    });
    std::thread opener([&] {
        while (!stop) {
            core.OpenSockets();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int searches = 0;
    while (std::chrono::steady_clock::now() < until) {
        core.Refresh();
        ++searches;
        ui.Drain();
    }
    stop = true;
    closer.join();
    opener.join();
    SetProtocolTimeScale(1.0);
    std::printf("%d searches, %d closings\n", searches, reopened.load());
    EXPECT_GT(reopened.load(), 10);
    // Still working: a search after the storm lists every device.
    core.Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ui.Drain();
    EXPECT_EQ(core.GetServerCount(), 50);
    core.SetCallback(nullptr, 0, nullptr);
    ui.Drain();
}

}  // namespace
}  // namespace tavori::test
