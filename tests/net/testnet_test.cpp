// The test network itself: a broadcast from Tavori's namespace reaches a simulated device
// and its answer comes back; the topology helpers create and remove what they promise.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>

#include "Packet.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

// A UDP endpoint like Tavori's: any-address, port 8097, broadcast enabled.
class Endpoint {
public:
    Endpoint() {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(8097);
        m_ok = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Endpoint() {
        if (m_fd >= 0) close(m_fd);
    }
    bool ok() const { return m_ok; }
    bool Broadcast(const uint8_t* d, int n) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(8097);
        to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        return sendto(m_fd, d, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == n;
    }
    // Next datagram that is not a client request (our own echo carries "Cl").
    int ReceiveAnswer(uint8_t* buf, int cap, std::string& from, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, left > 0 ? left : 1) <= 0) continue;
            sockaddr_in src{};
            socklen_t sl = sizeof src;
            ssize_t n = recvfrom(m_fd, buf, cap, 0, reinterpret_cast<sockaddr*>(&src), &sl);
            if (n <= 0) continue;
            if (IsClientRequest(buf, static_cast<int>(n))) continue;
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &src.sin_addr, text, sizeof text);
            from = text;
            return static_cast<int>(n);
        }
        return 0;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

// Lists the interfaces of the network namespace the calling thread is in. getifaddrs returns an
// entry for each address, and the set merges those of the same interface. On failure the result is
// empty.
std::set<std::string> Interfaces() {
    std::set<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) out.insert(i->ifa_name);
    freeifaddrs(list);
    return out;
}

TEST(TestNet, EnvironmentDescribesThisNetwork) {
    ASSERT_TRUE(TestNet::Available()) << "run under tools/netrun";
    const auto& info = TestNet::Info();
    EXPECT_FALSE(info.hostNs.empty());
    EXPECT_EQ(info.hostIface, "eth0");
    ASSERT_GE(info.deviceNs.size(), 1u);
    // Namespaces and addresses are matched by index, so both lists need the same length.
    EXPECT_EQ(info.deviceNs.size(), info.deviceIps.size());
    EXPECT_TRUE(Interfaces().count("eth0"));
}

TEST(TestNet, BroadcastReachesSimulatorAndItsAnswerComesBack) {
    ASSERT_TRUE(TestNet::Available());
    SimulatedDevices sim(R"({"devices":[{"mac":"00:08:9B:AB:CD:EF","name":"alpha"}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();

    Endpoint ep;
    ASSERT_TRUE(ep.ok());
    uint8_t request[PACKET_HEADER_SIZE];
    ASSERT_EQ(BuildDiscoveryRequest(request, sizeof request), PACKET_HEADER_SIZE);
    ASSERT_TRUE(ep.Broadcast(request, sizeof request));

    uint8_t answer[4096];
    std::string from;
    // The socket also receives its own broadcast, since it listens on the port it sends to;
    // ReceiveAnswer skips that echo and returns the simulator's datagram.
    int n = ep.ReceiveAnswer(answer, sizeof answer, from, 5000);
    ASSERT_GE(n, PACKET_HEADER_SIZE);
    EXPECT_EQ(from, sim.Address());
    PACKET_HEADER h;
    ASSERT_TRUE(ReadPacketHeader(answer, n, h));
    EXPECT_EQ(h.command, 1);
    const uint8_t mac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
    // The header must carry the MAC from the configuration, here as six raw bytes instead of text.
    EXPECT_EQ(0, std::memcmp(h.mac, mac, 6));
    char name[101];
    // Tag 1 holds the device name; a result above 0 means that it was found and is not empty.
    EXPECT_GT(FindTagString(answer, n, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "alpha");

    // The simulator logged the request as it arrived from Tavori's side.
    auto reqs = sim.WaitForRequests(1, 1, 2000);
    ASSERT_EQ(reqs.size(), 1u);
    // The source port must be 8097 too, which shows that the request left through the bound
    // socket.
    EXPECT_EQ(reqs[0].from, TestNet::Info().hostIp + ":8097");
    EXPECT_EQ(reqs[0].seq, 0);
    EXPECT_TRUE(reqs[0].tags.empty());
    ASSERT_EQ(reqs[0].actions.size(), 1u);
    EXPECT_EQ(reqs[0].actions[0], "answer");
}

TEST(TestNet, SimulatorsInTwoNamespacesBothAnswer) {
    ASSERT_TRUE(TestNet::Available());
    ASSERT_GE(TestNet::Info().deviceNs.size(), 2u);
    SimulatedDevices a(R"({"devices":[{"mac":"02:00:00:00:00:01"}]})", SimOptions::InDevice(0));
    SimulatedDevices b(R"({"devices":[{"mac":"02:00:00:00:00:02"}]})", SimOptions::InDevice(1));
    ASSERT_TRUE(a.Ready()) << a.Error();
    ASSERT_TRUE(b.Ready()) << b.Error();
    Endpoint ep;
    ASSERT_TRUE(ep.ok());
    uint8_t request[PACKET_HEADER_SIZE];
    BuildDiscoveryRequest(request, sizeof request);
    ASSERT_TRUE(ep.Broadcast(request, sizeof request));
    std::set<std::string> senders;
    uint8_t answer[4096];
    std::string from;
    // Either simulator may answer first, so the senders are gathered in a set. A missing answer
    // adds nothing and makes the comparison below fail.
    for (int i = 0; i < 2; ++i)
        if (ep.ReceiveAnswer(answer, sizeof answer, from, 5000) > 0) senders.insert(from);
    EXPECT_EQ(senders, (std::set<std::string>{a.Address(), b.Address()}));
}

TEST(TestNet, ExtraLoopbackNamespaceHasOnlyLoopback) {
    ASSERT_TRUE(TestNet::Available());
    std::string name;
    {
        ExtraNamespace extra;
        ASSERT_TRUE(extra.ok()) << extra.error();
        name = extra.name();
        // Declared after the namespace and therefore destroyed before it: the thread is back in
        // its own namespace when the extra one is removed.
        ScopedNetns in(extra.name());
        ASSERT_TRUE(in.ok());
        EXPECT_EQ(Interfaces(), std::set<std::string>{"lo"});
    }
    // Back in Tavori's namespace, and the extra one is gone.
    EXPECT_TRUE(Interfaces().count("eth0"));
    // A named network namespace appears as an entry in this directory, so a failing access shows
    // that it was removed.
    EXPECT_NE(access(("/run/netns/" + name).c_str(), F_OK), 0);
}

TEST(TestNet, ExtraBridgedNamespaceReachesTheDevices) {
    ASSERT_TRUE(TestNet::Available());
    ExtraNamespace extra(ExtraNamespace::Link::Bridge, "10.99.0.200/24");
    ASSERT_TRUE(extra.ok()) << extra.error();
    // A single ping that waits 2 s for its reply; the 10000 ms limit ends the command itself if it
    // hangs.
    CommandResult r = RunInNetns(
        extra.name(), {"ping", "-c", "1", "-W", "2", TestNet::Info().deviceIps[0]}, 10000);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(TestNet, ScopedAddressesAreAddedAndRemoved) {
    ASSERT_TRUE(TestNet::Available());
    const std::string ns = TestNet::Info().deviceNs[0];
    // With -o, ip prints each address on a single line, so counting line breaks counts the
    // addresses on eth0.
    auto count = [&] {
        CommandResult r = RunInNetns(ns, {"ip", "-4", "-o", "addr", "show", "dev", "eth0"});
        return std::count(r.output.begin(), r.output.end(), '\n');
    };
    const auto before = count();
    std::vector<std::string> addrs;
    // Starting at 100, a run of 300 does not fit into the last byte and has to carry into the
    // third one. The /32 adds each as a single host address without a subnet route of its own.
    for (const auto& a : AddressRange("10.99.0.100", 300)) addrs.push_back(a + "/32");
    {
        ScopedAddresses added(ns, addrs);
        ASSERT_TRUE(added.ok()) << added.error();
        EXPECT_EQ(count(), before + 300);
        // One of them answers from Tavori's side.
        CommandResult r = RunCommand({"ping", "-c", "1", "-W", "2", "10.99.0.150"}, 10000);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    // The scope has ended, so the count must be back at its starting value, with none of the 300
    // left over.
    EXPECT_EQ(count(), before);
}

TEST(TestNet, RunCommandReportsExitCodeAndStopsAtTimeout) {
    // The output must contain text from both standard output and standard error, and exit code 3
    // has to come through unchanged.
    CommandResult ok = RunCommand({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(ok.exitCode, 3);
    EXPECT_NE(ok.output.find("out"), std::string::npos);
    EXPECT_NE(ok.output.find("err"), std::string::npos);
    auto t0 = std::chrono::steady_clock::now();
    CommandResult slow = RunCommand({"sleep", "30"}, 300);
    EXPECT_TRUE(slow.timedOut);
    // The limit was 300 ms; 5 s leaves room for a slow machine and is still far below the 30 s
    // sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(RunCommand({"/nonexistent/program"}).exitCode, -1);  // could not start
}

TEST(TestNet, HarnessControlsTheSimulatorAndReadsItsLog) {
    ASSERT_TRUE(TestNet::Available());
    const std::string mac = "00:08:9B:AB:CD:EF";
    SimulatedDevices sim(nlohmann::json{{"devices", {{{"mac", mac}, {"name", "alpha"}}}}});
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    // The first request of command 3 will be logged but not answered; the second is handled
    // normally.
    ASSERT_TRUE(sim.SetBehaviour(mac, 3, {{"drop_first", 1}}));

    Endpoint ep;
    ASSERT_TRUE(ep.ok());
    const uint8_t macBytes[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
    uint8_t first8[8];
    MakeRequestPrefix(macBytes, first8);
    auto list = std::make_unique<PACKET_TAG_LIST>();
    // Tag 11 is the user name and tag 10 the password. The order matters, because the log is later
    // checked for the numbers 11, 10.
    AddTagString(*list, 11, "admin");
    AddTagString(*list, 10, "admin");
    uint8_t payload[256], d[512];
    int plen = SerializeTags(*list, payload, sizeof payload);
    // Builds command 3 with sequence number 2. The same bytes are broadcast twice below, like a
    // retry that repeats its number.
    int n = BuildPacket(d, sizeof d, first8, 3, 2, 0, payload, plen);
    uint8_t answer[4096];
    std::string from;
    ASSERT_TRUE(ep.Broadcast(d, n));
    EXPECT_EQ(ep.ReceiveAnswer(answer, sizeof answer, from, 500), 0);  // dropped
    ASSERT_TRUE(ep.Broadcast(d, n));
    int got = ep.ReceiveAnswer(answer, sizeof answer, from, 2000);
    ASSERT_GE(got, PACKET_HEADER_SIZE);
    PACKET_HEADER h;
    ReadPacketHeader(answer, got, h);
    // The device answers with the request's number plus one: 2 becomes 3.
    EXPECT_EQ(h.sequence, 3);
    EXPECT_EQ(h.status, 0);

    auto reqs = sim.WaitForRequests(3, 2, 2000);
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].actions, std::vector<std::string>{"drop_first"});
    EXPECT_EQ(reqs[1].actions, std::vector<std::string>{"answer"});
    EXPECT_EQ(reqs[1].seq, 2);
    EXPECT_EQ(reqs[1].TagNumbers(), (std::vector<uint32_t>{11, 10}));
    EXPECT_EQ(reqs[1].tags[0].text, "admin");
    // The simulator's log marks the password tag as masked and leaves out its bytes, while the
    // user name before it stays readable.
    EXPECT_TRUE(reqs[1].tags[1].masked);
    EXPECT_TRUE(reqs[1].tags[1].bytes.empty());
    auto tx = sim.WaitForEvents("tx", 1, 2000);
    // Two requests but only one answer, because the dropped one produced none.
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].seq, 3);

    EXPECT_TRUE(sim.CheckAccount(mac, "admin", "admin"));
    EXPECT_FALSE(sim.CheckAccount(mac, "admin", "other"));
    auto state = sim.State(mac);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["profile"]["name"], "alpha");
    // The count covers requests received, so the dropped one is included.
    EXPECT_EQ(state["counts"]["3"], 2);
    EXPECT_FALSE(sim.SetBehaviour("02:00:00:00:00:99", 3, {{"silent", true}}));  // no such device
}

}  // namespace
}  // namespace tavori::test
