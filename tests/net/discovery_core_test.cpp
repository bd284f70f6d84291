// Discovery through the real endpoints against simulated devices in the test network.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "DeviceDatagram.h"
#include "FoundRecorder.h"
#include "HelpersIpAddress.h"
#include "HelpersLocalAddresses.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

class Discovery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "needs the private test network (tools/netrun)";
        core.SetUiBridge(&ui);
        found.Attach(core);
    }
    void TearDown() override {
        // The callback goes first, so the core has no recorder to report to while the queue is
        // drained.
        core.SetCallback(nullptr, 0, nullptr);
        ui.Drain();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unknown
    // address therefore records a failure and the test goes on with a zeroed node.
    SERVER_NODE Node(const std::string& mac) {
        SERVER_NODE n{};
        EXPECT_GE(core.GetServerByMac(mac.c_str(), &n), 0) << mac;
        return n;
    }

    ScriptedUi ui;
    FoundRecorder found{&ui};
    Ravlo_NAS_Dll core;
};

TEST_F(Discovery, ThreeSpacedBroadcastsGiveOneRecordAndThreeCallbacks) {
    SimulatedDevices sim(R"({"devices":[{"name":"alpha"}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    core.Refresh();
    // Each of the three broadcasts is answered, and each answer gives a callback even though the
    // device is already listed after the first.
    ASSERT_TRUE(found.WaitFor(3, 5000));
    auto requests = sim.WaitForRequests(1, 3, 5000);
    ASSERT_EQ(requests.size(), 3u);
    for (const SimRecord& r : requests) {
        // A discovery request is 16 bytes long with no tags, and its all-zero MAC addresses no
        // particular device.
        EXPECT_EQ(r.length, 16);
        EXPECT_EQ(r.seq, 0);
        EXPECT_TRUE(r.client);
        EXPECT_EQ(r.mac, "00-00-00-00-00-00");
    }
    // The gaps grow: the second request follows after 150 to 250 ms, the third 350 to 450 ms after
    // that.
    EXPECT_NEAR(requests[1].mono - requests[0].mono, 0.200, 0.050);
    EXPECT_NEAR(requests[2].mono - requests[1].mono, 0.400, 0.050);

    EXPECT_EQ(core.GetServerCount(), 1);
    EXPECT_EQ(core.GetEndpointCount(), 1);
    SERVER_NODE n = Node(GeneratedSimMac(0));
    EXPECT_STREQ(n.name, "alpha");
    EXPECT_EQ(FormatIPv4Text(n.ipAddress), sim.Address());
    EXPECT_EQ(n.endpointIndex, 0);
    for (const FoundCall& c : found.Calls()) {
        EXPECT_TRUE(c.onGuiThread);
        EXPECT_EQ(c.mac, GeneratedSimMac(0));
        EXPECT_EQ(c.ip, sim.Address());
        EXPECT_EQ(c.version, "3.52 (20261201)");
    }
}

TEST_F(Discovery, IncompleteAnswerSendsOneDetailsRequestAndItsAnswerUpdatesTheRecord) {
    // The answer to command 1 leaves out tags 40 and 2, which makes the record incomplete and
    // triggers the command 5 request.
    SimulatedDevices sim(R"({"devices":[{"name":"gamma","display_model":"",
                                          "behaviour":{"1":{"omit":[40,2]}}}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ASSERT_TRUE(core.EnsureSockets());
    // Sends a single broadcast, unlike Refresh with its three, so exactly two callbacks are due:
    // one for the incomplete answer and one for the details.
    core.BroadcastDiscovery();
    ASSERT_TRUE(found.WaitFor(2, 5000));
    auto details = sim.WaitForRequests(5, 1, 3000);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].seq, 2);
    EXPECT_EQ(details[0].length, 16);  // no account, no tags
    EXPECT_EQ(details[0].mac, GeneratedSimMac(0));

    auto calls = found.Calls();
    // The first callback already reports the device with placeholders, "NAS" for the model and
    // "--" for the version number; the second has the real version.
    EXPECT_EQ(calls[0].model, "NAS");
    EXPECT_EQ(calls[0].version, "-- (20261201)");
    EXPECT_EQ(calls[1].version, "3.52 (20261201)");
    SERVER_NODE n = Node(GeneratedSimMac(0));
    // The details request went out with sequence 2 and the record now stands at 3, with nothing
    // left pending.
    EXPECT_EQ(n.sequence, 3);
    EXPECT_EQ(n.pending, 0);
    EXPECT_STRNE(n.model, "NAS");
    // Gives a wrongly repeated details request time to show up before the counts are checked
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sim.Requests(5).size(), 1u);
    EXPECT_EQ(found.Count(), 2u);
}

TEST_F(Discovery, BadAnswersRecordNothingAndOddOnesStayBounded) {
    // One simulated device per case; only the well-formed ones may be listed.
    SimulatedDevices sim(R"({"devices":[
        {"name":"zero-mac", "behaviour":{"1":{"zero_mac":true}}},
        {"name":"client-marker", "behaviour":{"1":{"marker":"Cl"}}},
        {"name":"short", "behaviour":{"1":{"truncate":12}}},
        {"name":"twelve-ports", "lan_ports":12},
        {"name":"million-ports", "lan_ports":1000000},
        {"name":"long-name-unterminated", "behaviour":{"1":{"oversize":{"1":240}, "unterminated":[1]}}},
        {"name":"malformed", "behaviour":{"1":{"malformed":"ext_value_past_end"}}},
        {"name":"lone-byte", "behaviour":{"1":{"malformed":"lone_byte"}}}
    ]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ASSERT_TRUE(core.EnsureSockets());
    core.BroadcastDiscovery();
    ASSERT_TRUE(found.WaitFor(5, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(core.GetServerCount(), 5);
    for (int i : {0, 1, 2})
        EXPECT_EQ(core.GetServerByMac(GeneratedSimMac(i).c_str(), nullptr), -1) << i;
    EXPECT_EQ(Node(GeneratedSimMac(3)).lanPortCount, 12);
    EXPECT_EQ(Node(GeneratedSimMac(4)).lanPortCount, 1000000);
    SERVER_NODE longName = Node(GeneratedSimMac(5));
    EXPECT_EQ(std::strlen(longName.name), size_t(SERVER_TEXT_SIZE - 1));
    EXPECT_STREQ(Node(GeneratedSimMac(6)).name, "malformed");
    EXPECT_STREQ(Node(GeneratedSimMac(7)).name, "lone-byte");
}

TEST_F(Discovery, DatagramsFromThisComputersOwnAddressAreDropped) {
    SimulatedDevices sim(R"({"devices":[{"name":"alpha"}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ASSERT_TRUE(core.EnsureSockets());
    const uint8_t mac[6] = {0x02, 0x77, 0, 0, 0, 1};
    DeviceDatagram d(mac);
    const uint8_t version[2] = {0x35, 0x02};
    d.Text(TAG_SERVER_NAME, "own")
        .Text(TAG_MODEL_NAME, "X")
        .Bytes(TAG_FIRMWARE_VERSION, version, 2);
    const auto bytes = d.Build();
    // From this computer's own address to the endpoint: dropped as our own datagram.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, TestNet::Info().hostIp.c_str(), &from.sin_addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    to.sin_addr = from.sin_addr;
    to.sin_port = htons(MANAGEMENT_PORT);
    ASSERT_EQ(
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
        ssize_t(bytes.size()));
    close(fd);
    // The same kind of datagram from a device is taken.
    ASSERT_TRUE(sim.Announce(GeneratedSimMac(0)));
    ASSERT_TRUE(found.WaitFor(1, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(core.GetServerCount(), 1);
    EXPECT_EQ(core.GetServerByMac("02-77-00-00-00-01", nullptr), -1);
}

TEST_F(Discovery, EndpointListOpensOnceAndSendsOnlyThroughOpenIndexes) {
    ASSERT_TRUE(core.EnsureSockets());
    EXPECT_EQ(core.GetEndpointCount(), 1);
    // A second call succeeds without opening another endpoint; the count stays 1.
    EXPECT_TRUE(core.EnsureSockets());
    EXPECT_EQ(core.GetEndpointCount(), 1);
    uint8_t request[16];
    const int n = BuildDiscoveryRequest(request, sizeof request);
    // Index 0 is the one open endpoint and -1 stands for all of them; 3 is not open and must be
    // refused.
    EXPECT_TRUE(core.SendToSockets(request, n, 0));
    EXPECT_TRUE(core.SendToSockets(request, n, -1));
    EXPECT_FALSE(core.SendToSockets(request, n, 3));
    EXPECT_EQ(core.CloseSockets(), 1);
    EXPECT_EQ(core.GetEndpointCount(), 0);
    // With no endpoint left, even sending to all reports failure.
    EXPECT_FALSE(core.SendToSockets(request, n, -1));
    EXPECT_TRUE(core.OpenSockets());  // the port is free again after closing
    EXPECT_EQ(core.GetEndpointCount(), 1);
}

TEST_F(Discovery, PortAlreadyTakenMeansNoEndpoint) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(MANAGEMENT_PORT);
    // Holding the port on the wildcard address keeps the core from binding it on any local
    // address.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    EXPECT_FALSE(core.EnsureSockets());
    EXPECT_EQ(core.GetEndpointCount(), 0);
    close(fd);
    // The earlier failure must not stick: the same object opens its endpoint once the port is
    // free.
    EXPECT_TRUE(core.EnsureSockets());
}

TEST_F(Discovery, LoopbackOnlyComputerHasNoEndpointAndCommandsReportIt) {
    ExtraNamespace lonely(ExtraNamespace::Link::LoopbackOnly);
    ASSERT_TRUE(lonely.ok()) << lonely.error();
    ScopedNetns inside(lonely.name());
    ASSERT_TRUE(inside.ok());
    // Created after entering the namespace, because a socket belongs to the network namespace in
    // which it is opened.
    Ravlo_NAS_Dll isolated;
    isolated.SetUiBridge(&ui);
    uint32_t addresses[20];
    // Starts at -1 so that the 0 below proves the function wrote it. Finding no address still
    // counts as success, and loopback is not reported.
    int count = -1;
    EXPECT_TRUE(GetLocalIPv4Numbers(addresses, 20, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(isolated.EnsureSockets());
    EXPECT_FALSE(isolated.OpenSockets());
    // A listed device: the command frame reports the missing endpoint.
    const uint8_t mac[6] = {0x02, 0x77, 0, 0, 0, 2};
    const auto bytes = DeviceDatagram(mac).Text(TAG_MODEL_NAME, "X").Build();
    // Handed in directly, since without a socket nothing can arrive from the network. This is
    // enough to list the device.
    isolated.OnDatagram(0x0A000002, bytes.data(), int(bytes.size()));
    // The two results differ by listing: the known device gets as far as the missing endpoint,
    // while the unlisted one is reported as unusable.
    EXPECT_EQ(isolated.CheckStoredLogin("02-77-00-00-00-02"), DEVICE_NO_ENDPOINT);
    EXPECT_EQ(isolated.CheckStoredLogin("02-77-00-00-00-03"), DEVICE_UNUSABLE);
}

}  // namespace
}  // namespace tavori::test
