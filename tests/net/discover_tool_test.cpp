// The console discovery tool ends promptly while answers keep arriving.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

TEST(DiscoverTool, ExitsPromptlyDuringAFlood) {
    ASSERT_TRUE(TestNet::Available());
    SimulatedDevices sim(R"({"many":{"count":100}})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    // Unsolicited answers from every device, every 2 ms, for longer than the runs take.
    ASSERT_TRUE(sim.Flood("*", 20000, 2));
    const std::string tool = std::string(TAVORI_BINARY_DIR) + "/tools/discover";
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const CommandResult r = RunCommand({tool, "--seconds", "1"}, 15000);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("discover run %d: exit %d after %.2f s%s\n", run + 1, r.exitCode, seconds,
                    r.timedOut ? " (killed)" : "");
        EXPECT_FALSE(r.timedOut) << "run " << run + 1 << " hung";
        EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
        EXPECT_LT(seconds, 6.0);
        EXPECT_NE(r.output.find("searching for 1 s"), std::string::npos);
    }
}

}  // namespace
}  // namespace tavori::test
