// Reachability tests inside the private test network: the devices' addresses answer, an
// address of the test subnet that nobody holds does not.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HelpersIcmp.h"
#include "HelpersPing.h"

namespace tavori::test {
namespace {

std::vector<std::string> DeviceIps() {
    std::vector<std::string> ips;
    const char* env = std::getenv("TAVORI_NET_DEVICE_IPS");
    std::istringstream in(env ? env : "");
    for (std::string ip; in >> ip;) ips.push_back(ip);
    return ips;
}

// An address of the test subnet that no namespace holds (devices start at .11).
std::string UnusedIp() {
    const char* host = std::getenv("TAVORI_NET_HOST_IP");
    std::string ip = host ? host : "";
    const size_t dot = ip.rfind('.');
    return dot == std::string::npos ? std::string() : ip.substr(0, dot) + ".250";
}

class PingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ips = DeviceIps();
        if (m_ips.empty())
            GTEST_SKIP() << "not inside the test network (TAVORI_NET_DEVICE_IPS unset)";
        SetPingWaitSeconds(1);
        std::memset(&m_result, 0, sizeof(m_result));
        std::strcpy(m_result.host, "untouched");
    }
    void TearDown() override { SetPingWaitSeconds(2); }

    std::vector<std::string> m_ips;
    PING_RESULT m_result;
};

TEST_F(PingTest, DeviceAddressAnswersAndFillsTheResult) {
    ASSERT_TRUE(PingHost(m_ips[0].c_str(), &m_result));
    EXPECT_STREQ(m_result.host, m_ips[0].c_str());
    EXPECT_EQ(m_result.reachable, 1);
    EXPECT_TRUE(PingHost(wxString(m_ips.back()), nullptr));
}

TEST_F(PingTest, UnusedAddressFailsAndLeavesTheResult) {
    EXPECT_FALSE(PingHost(UnusedIp().c_str(), &m_result));
    EXPECT_STREQ(m_result.host, "untouched");
    EXPECT_EQ(m_result.reachable, 0);
}

// Host texts are one argument behind "--": never an option, never a shell command.
TEST_F(PingTest, HostTextsAreNeitherOptionsNorShellCommands) {
    char marker[] = "/tmp/tavori-ping-XXXXXX";
    ASSERT_NE(mkdtemp(marker), nullptr);
    const std::string file = std::string(marker) + "/ran";
    const std::string texts[] = {
        "-h",    "-V",  // -V alone would make ping end with status 0
        "$(id)", "`id`", "$(touch " + file + ")", "x; touch " + file, "", std::string(300, 'a'),
    };
    for (const std::string& text : texts) EXPECT_FALSE(PingHost(text.c_str(), &m_result)) << text;
    struct stat st;
    EXPECT_NE(stat(file.c_str(), &st), 0) << "a host text ran as a command";
    EXPECT_STREQ(m_result.host, "untouched");
    EXPECT_FALSE(PingHost(static_cast<const char*>(nullptr), &m_result));
    rmdir(marker);
}

TEST_F(PingTest, WorksFromWorkerThreadsAtOnce) {
    std::vector<int> answered(4, 0);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < answered.size(); ++i) {
        workers.emplace_back([&, i] {
            PING_RESULT r{};
            answered[i] = PingHost(m_ips[i % m_ips.size()].c_str(), &r) && r.reachable == 1;
        });
    }
    for (std::thread& t : workers) t.join();
    for (int a : answered) EXPECT_EQ(a, 1);
}

TEST_F(PingTest, IcmpEchoAnswersFromADeviceOnly) {
    bool answered = false;
    EXPECT_EQ(IcmpEchoPing(m_ips[0].c_str(), 2, 1, true, &answered), 0);
    EXPECT_TRUE(answered);
    answered = true;
    EXPECT_EQ(IcmpEchoPing(UnusedIp().c_str(), 1, 1, false, &answered), EAGAIN);
    EXPECT_FALSE(answered);
    // A text that is no host name fails in the resolver itself, without a query.
    EXPECT_EQ(IcmpEchoPing("$(id)", 1, 1, true, &answered), EHOSTUNREACH);
}

}  // namespace
}  // namespace tavori::test
