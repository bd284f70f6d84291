// The listing of local IPv4 addresses over a hand-made interface list, and the small
// text helpers of the endpoint code.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <deque>
#include <string>

#include "HelpersIpAddress.h"
#include "HelpersLocalAddresses.h"
#include "Ravlo_NAS_Dll.h"

namespace tavori::test {
namespace {

// Builds a linked ifaddrs list that owns its storage.
class FakeInterfaces {
public:
    FakeInterfaces& Add(const char* name, const char* address, bool up, int family = AF_INET) {
        auto& entry = m_entries.emplace_back();
        auto& addr = m_addresses.emplace_back();
        m_names.emplace_back(name);
        std::memset(&entry, 0, sizeof entry);
        std::memset(&addr, 0, sizeof addr);
        entry.ifa_name = m_names.back().data();
        entry.ifa_flags = up ? IFF_UP : 0;
        if (address) {
            if (family == AF_INET) {
                auto* in = reinterpret_cast<sockaddr_in*>(&addr);
                in->sin_family = AF_INET;
                inet_pton(AF_INET, address, &in->sin_addr);
            } else {
                auto* in6 = reinterpret_cast<sockaddr_in6*>(&addr);
                in6->sin6_family = AF_INET6;
                inet_pton(AF_INET6, address, &in6->sin6_addr);
            }
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&addr);
        }
        if (m_entries.size() > 1) m_entries[m_entries.size() - 2].ifa_next = &entry;
        return *this;
    }
    const ifaddrs* Head() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    std::deque<ifaddrs> m_entries;
    std::deque<sockaddr_storage> m_addresses;
    std::deque<std::string> m_names;
};

std::vector<std::string> Collect(const FakeInterfaces& list, int maximum) {
    uint32_t out[64];
    const int n = CollectLocalIPv4(list.Head(), out, maximum);
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(FormatIPv4Text(out[i]));
    return texts;
}

TEST(LocalAddresses, OnlyUpIPv4InterfacesWithoutTheLoopbackAddress) {
    FakeInterfaces list;
    list.Add("lo", "127.0.0.1", true)
        .Add("eth0", "10.99.0.1", true)
        .Add("eth1", "10.99.1.1", false)         // down
        .Add("eth2", "fe80::1", true, AF_INET6)  // not IPv4
        .Add("tun0", nullptr, true)              // no address
        .Add("dummy0", "127.0.0.1", true)        // the loopback text on another name
        .Add("lo", "127.0.0.2", true)            // only the exact text is skipped
        .Add("eth3", "192.168.7.9", true);
    EXPECT_EQ(Collect(list, 20),
              (std::vector<std::string>{"10.99.0.1", "127.0.0.2", "192.168.7.9"}));
}

TEST(LocalAddresses, StopsAtTheMaximum) {
    FakeInterfaces list;
    for (int i = 0; i < 30; ++i) list.Add("eth", ("10.0.0." + std::to_string(i + 1)).c_str(), true);
    EXPECT_EQ(Collect(list, 20).size(), 20u);
    EXPECT_EQ(Collect(list, 20).back(), "10.0.0.20");
    EXPECT_TRUE(Collect(FakeInterfaces(), 20).empty());
}

TEST(TextHelpers, MacAndAddressTexts) {
    const uint8_t mac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(FormatMacText(mac), "00-08-9B-AB-CD-EF");
    EXPECT_EQ(MacTextKey("00-08-9b-ab-cd-ef"), "00-08-9B-AB-CD-EF");
    EXPECT_EQ(MacTextKey(nullptr), "");
    // The first number of the address is in the highest byte: 0xC0 is 192 and 0xA8 is 168.
    EXPECT_EQ(FormatIPv4Text(0xC0A80001), "192.168.0.1");
}

// Before any socket is opened, sending reports false both for index -1 and for index 0, and
// closing still returns 1, so callers may close without having opened.
TEST(Endpoints, ClosedCoreSendsNothing) {
    Ravlo_NAS_Dll core;
    uint8_t request[16];
    const int n = BuildDiscoveryRequest(request, sizeof request);
    EXPECT_EQ(core.GetEndpointCount(), 0);
    EXPECT_FALSE(core.SendToSockets(request, n, -1));
    EXPECT_FALSE(core.SendToSockets(request, n, 0));
    EXPECT_EQ(core.CloseSockets(), 1);
    EXPECT_EQ(core.CloseAllSockets(), 1);
}

}  // namespace
}  // namespace tavori::test
