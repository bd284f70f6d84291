// Searches repeated in a loop while hundreds of simulated devices flood answers, with
// readers of the list and a requester running at the same time. Meant for the
// ThreadSanitizer build as much as for the plain one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FoundRecorder.h"
#include "PollUntil.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

TEST(DiscoveryStress, RepeatedSearchesUnderAFloodStayConsistent) {
    ASSERT_TRUE(TestNet::Available());
    SimulatedDevices sim(R"({"many":{"count":400,"template":{"behaviour":{"1":{"duplicate":2}}}},
                             "devices":[{"name":"incomplete","behaviour":{"1":{"omit":[40,2,73]}}}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ScriptedUi ui;
    FoundRecorder found(&ui);
    Ravlo_NAS_Dll core;
    core.SetUiBridge(&ui);
    found.Attach(core);

    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        SERVER_NODE n;
        while (!stop) {
            const int count = core.GetServerCount();
            for (int i = 0; i < count; i += 37) core.GetServerAt(i, &n);
            core.GetServerByMac("02-54-56-00-00-00", &n);
            ++reads;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread requester([&] {
        PROGRESS_INFO progress;
        while (!stop) {
            core.GetServerDetail("02-54-56-00-00-00", nullptr, 0, nullptr, &progress);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    SetProtocolTimeScale(0.2);  // the request side's waits; searches keep their spacing logic
    for (int round = 0; round < 8; ++round) {
        core.Refresh();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The last search's answers still arrive: wait for them (readers and requester still
    // running), bounded, rather than for a fixed time a loaded machine may not keep.
    PollUntil([&] { return core.GetServerCount() >= 401; }, 20000, 50);
    stop = true;
    reader.join();
    requester.join();
    SetProtocolTimeScale(1.0);
    ui.Drain();
    EXPECT_EQ(core.GetServerCount(), 401);
    EXPECT_GT(found.Count(), 401u);
    EXPECT_GT(reads.load(), 0);
    // Every listed record is whole and indexed under its own MAC text.
    SERVER_NODE n;
    for (int i = 0; i < core.GetServerCount(); ++i) {
        ASSERT_TRUE(core.GetServerAt(i, &n));
        EXPECT_EQ(core.GetServerByMac(n.macText, nullptr), i);
        EXPECT_EQ(n.macText[SERVER_TEXT_SIZE - 1], '\0');
    }
    core.SetCallback(nullptr, 0, nullptr);
    ui.Drain();
}

}  // namespace
}  // namespace tavori::test
