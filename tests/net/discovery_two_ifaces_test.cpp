// A computer with two IPv4 interfaces: both are listed, only the first endpoint binds the
// port, and discovery works through it.
#include <gtest/gtest.h>

#include "FoundRecorder.h"
#include "HelpersLocalAddresses.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

TEST(TwoInterfaces, OnlyOneEndpointOpensAndItFindsTheDevice) {
    ASSERT_TRUE(TestNet::Available());
    ASSERT_FALSE(TestNet::Info().hostIp2.empty());
    uint32_t addresses[20];
    int count = 0;
    ASSERT_TRUE(GetLocalIPv4Numbers(addresses, 20, &count));
    EXPECT_EQ(count, 2);
    ScriptedUi ui;
    FoundRecorder found(&ui);
    Ravlo_NAS_Dll core;
    core.SetUiBridge(&ui);
    found.Attach(core);
    SimulatedDevices sim(R"({"devices":[{"name":"alpha"}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ASSERT_TRUE(core.EnsureSockets());
    EXPECT_EQ(core.GetEndpointCount(), 1);
    core.BroadcastDiscovery();
    EXPECT_TRUE(found.WaitFor(1, 5000));
    EXPECT_EQ(core.GetServerCount(), 1);
    core.SetCallback(nullptr, 0, nullptr);
    ui.Drain();
}

}  // namespace
}  // namespace tavori::test
