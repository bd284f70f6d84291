// Magic packets on the wire, inside the private test network: captured with tshark in the
// device namespace, compared with what Debian's wakeonlan sends, and waking a simulated
// device that then answers the next search.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "FoundRecorder.h"
#include "HelpersPing.h"
#include "MagicPacket.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"
#include "WolStore.h"

namespace tavori::test {
namespace {

// Sends real magic packets inside the private network and checks them from three sides: the bytes
// tshark captures in a device's namespace, the status returned for each address, and the wake
// event of a simulated device. Lines and Fields cut tshark's tab-separated output into rows and
// columns for the byte comparison. The fixture refuses to run outside the test namespace, because
// the packets are broadcasts, and gives each test its own temporary directory. The last test
// leaves the packets aside and checks CheckOnline against addresses that do and do not answer.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A row of six fields holds five tabs, so a line without a tab is some message in the output
    // and is dropped.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find('\t') != std::string::npos) lines.push_back(line);
    return lines;
}

// Empty fields between tabs are kept, so the columns hold their places: "a", tab, tab, "b" gives
// three fields. An empty field at the very end is not: "a" and a tab give one. A row without a
// payload would therefore miss the count of six below.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string s; std::getline(in, s, '\t');) f.push_back(s);
    return f;
}

off_t FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

class MagicPacketWire : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "needs the private test network (tools/netrun)";
        ASSERT_TRUE(TestNet::InTestNamespace()) << "refusing to broadcast outside the test network";
        char tmpl[] = "/tmp/wol_wire_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { RunCommand({"rm", "-rf", m_dir}, 10000); }
    std::string m_dir;
};

TEST_F(MagicPacketWire, CapturedPacketMatchesWakeonlan) {
    const std::string device = TestNet::Info().deviceNs.at(0);
    const std::string pcap = m_dir + "/wol.pcapng";
    CommandResult capture;
    std::thread capturer([&] {
        capture = RunInNetns(device,
                             {"tshark", "-n", "-i", "eth0", "-f", "udp port 40000", "-c", "2", "-a",
                              "duration:20", "-w", pcap},
                             30000);
    });
    // The file appears once the capture runs.
    for (int i = 0; i < 200 && FileSize(pcap) <= 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(FileSize(pcap), 0) << "tshark did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto results = SendMagicPacket({wxS("1A-2B-3C-4D-5E-6F")});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, wol::WakeStatus::Sent) << results[0].error;
    // The reference tool, in this (Tavori's) namespace only.
    const CommandResult ref = RunCommand(
        {"wakeonlan", "-i", "255.255.255.255", "-p", "40000", "1a:2b:3c:4d:5e:6f"}, 10000);
    EXPECT_EQ(ref.exitCode, 0) << ref.output;
    capturer.join();
    ASSERT_EQ(capture.exitCode, 0) << capture.output;

    const CommandResult read =
        RunCommand({"tshark", "-n", "-r", pcap, "-T", "fields", "-e", "ip.dst", "-e", "udp.srcport",
                    "-e", "udp.dstport", "-e", "udp.length", "-e", "wol.mac", "-e", "udp.payload"},
                   20000);
    ASSERT_EQ(read.exitCode, 0) << read.output;
    const auto lines = Lines(read.output);
    ASSERT_EQ(lines.size(), 2u) << read.output;
    const auto ours = Fields(lines[0]);
    const auto theirs = Fields(lines[1]);
    ASSERT_EQ(ours.size(), 6u) << lines[0];
    ASSERT_EQ(theirs.size(), 6u) << lines[1];
    EXPECT_EQ(ours[0], "255.255.255.255");
    EXPECT_EQ(ours[1], "40000");
    EXPECT_EQ(ours[2], "40000");
    EXPECT_EQ(ours[3], "116");  // 8-byte UDP header + 108 bytes
    std::string sixteen;        // the dissector lists every copy of the MAC
    for (int i = 0; i < 16; ++i) sixteen += (i ? "," : "") + std::string("1a:2b:3c:4d:5e:6f");
    EXPECT_EQ(ours[4], sixteen);
    EXPECT_EQ(theirs[0], "255.255.255.255");
    EXPECT_EQ(theirs[2], "40000");
    EXPECT_EQ(theirs[4], ours[4]);
    // The same synchronisation stream and sixteen copies; ours ends in six zero bytes more.
    ASSERT_EQ(ours[5].size(), 216u);
    EXPECT_EQ(ours[5].substr(0, theirs[5].size()), theirs[5]);
    EXPECT_EQ(ours[5].substr(204), "000000000000");
}

TEST_F(MagicPacketWire, HeldPortIsReportedAndTheRestNotTried) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(40000);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const auto results =
        SendMagicPacket({wxS("1A-2B-3C-4D-5E-6F"), wxS("00-11-22-33-44-55"), wxS("x")});
    close(fd);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, wol::WakeStatus::SocketFailed);
    EXPECT_EQ(results[0].error, EADDRINUSE);
    EXPECT_EQ(results[1].status, wol::WakeStatus::NotTried);
    EXPECT_EQ(results[2].status, wol::WakeStatus::NotTried);
}

TEST_F(MagicPacketWire, SleepingDeviceWakesAndIsListedByTheNextSearch) {
    // With announce_on_wake off the device does not report itself after waking, so only the second
    // search can list it.
    SimulatedDevices sim(R"({"devices":[{"name":"sleeper","mac":"02:54:56:00:00:21",
                                          "asleep":true,"announce_on_wake":false}]})");
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    ScriptedUi ui;
    // The recorder and the UI are declared before the core, so they are destroyed after it and
    // outlive the callbacks it makes.
    FoundRecorder found(&ui);
    Ravlo_NAS_Dll core;
    core.SetUiBridge(&ui);
    found.Attach(core);

    core.Refresh();
    EXPECT_FALSE(found.WaitFor(1, 1500)) << "an asleep device answered";

    const auto results = SendMagicPacket({wxS("02-54-56-00-00-21")});
    ASSERT_EQ(results.at(0).status, wol::WakeStatus::Sent);
    // The event is awaited before the second search; a search sent too early could still meet a
    // sleeping device.
    const auto wol = sim.WaitForEvents("wol", 1, 5000);
    ASSERT_EQ(wol.size(), 1u);
    // A key missing from the event falls back to a default that fails the check.
    EXPECT_EQ(wol[0].raw.value("woke", false), true) << wol[0].raw.dump();
    EXPECT_EQ(wol[0].raw.value("len", 0), 108);
    EXPECT_EQ(wol[0].raw.value("from", std::string()), TestNet::Info().hostIp + ":40000");

    core.Refresh();
    ASSERT_TRUE(found.WaitFor(1, 5000));
    EXPECT_EQ(found.Calls()[0].mac, "02-54-56-00-00-21");
    core.SetCallback(nullptr, 0, nullptr);
    ui.Drain();
}

// The store's reachability check: a device's address answers, an address nobody holds does not.
TEST_F(MagicPacketWire, CheckOnlineFollowsThePing) {
    // Shortens the wait for the silent address. The setting outlives the test, so it is put back
    // to 2 at the end; the checks in between are not fatal, so a failed one does not skip that.
    SetPingWaitSeconds(1);
    CWOLDeviceInfo entry;
    entry.ipAddress = wxString::FromUTF8(TestNet::Info().deviceIps.at(0));
    EXPECT_TRUE(entry.CheckOnline());
    EXPECT_TRUE(entry.online);
    const std::string host = TestNet::Info().hostIp;
    // Keeps the host's address up to its last dot and puts 250 behind it. The same entry is used
    // again, so `online` has to go from true back to false.
    entry.ipAddress = wxString::FromUTF8(host.substr(0, host.rfind('.')) + ".250");
    EXPECT_FALSE(entry.CheckOnline());
    EXPECT_FALSE(entry.online);
    entry.ipAddress = wxS("-h");  // never taken as an option
    EXPECT_FALSE(entry.CheckOnline());
    SetPingWaitSeconds(2);
}

}  // namespace
}  // namespace tavori::test
