// A flood of incomplete discovery answers from many MACs: every device is listed, but the
// details requests the core broadcasts in return stay within their rate.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "IntakeLimits.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

TEST(DiscoveryFloodLimits, IncompleteAnswersFromManyMacsGetRateLimitedDetailsRequests) {
    ASSERT_TRUE(TestNet::Available());
    SimulatedDevices sim(
        R"({"many":{"count":1500,"template":{"behaviour":{"1":{"omit":[40,2,73]}}}}})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ScriptedUi ui;
    Ravlo_NAS_Dll core;
    core.SetUiBridge(&ui);
    ASSERT_TRUE(core.OpenSockets());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(sim.Flood("*", 4, 50));  // 6000 incomplete answers
    const auto limit = start + std::chrono::seconds(20);
    while ((core.GetServerCount() < 1500 ||
            1500 * 4 > core.GetSkippedDetailsRequestCount() + sim.Requests(CMD_DETAILS).size()) &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ui.Drain();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t details = sim.Requests(CMD_DETAILS).size();
    std::printf(
        "1500 devices x 4 incomplete answers: %d listed, %zu details requests, %llu left out, "
        "%.2f s\n",
        core.GetServerCount(), details, (unsigned long long)core.GetSkippedDetailsRequestCount(),
        seconds);
    EXPECT_EQ(core.GetServerCount(), 1500);
    EXPECT_GE(details, size_t(DETAILS_REQUEST_BURST));
    EXPECT_LE(double(details), DETAILS_REQUEST_BURST + DETAILS_REQUESTS_PER_SECOND * (seconds + 1));
    EXPECT_GT(core.GetSkippedDetailsRequestCount(), 0u);
    core.SetCallback(nullptr, 0, nullptr);
    ui.Drain();
}

}  // namespace
}  // namespace tavori::test
