// What the configuration sheet hands its pages from the configuration answer: the network
// records, the time page's device values and the server name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ConfigPageValues.h"

namespace tavori::test {
namespace {

void SetAddress(uint8_t (&a)[4], uint8_t last) {
    const uint8_t v[4] = {10, 0, 0, last};
    std::memcpy(a, v, 4);
}

bool Is(const uint8_t (&a)[4], uint8_t last) { return a[0] == 10 && a[3] == last; }
bool IsZero(const uint8_t (&a)[4]) { return a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0; }

ServerConfig FourPorts(int32_t portCount) {
    ServerConfig c;
    c.portCount = portCount;
    c.portMode = 14;
    c.trunkLayout = 2;
    c.gatewayValue = 10;
    c.dnsMode = 1;  // the parsed DNS 1 and 2 stay empty; the kept servers do not
    SetAddress(c.storedDns1, 53);
    SetAddress(c.storedDns2, 54);
    for (int p = 0; p < CONFIG_PORTS; ++p) {
        c.portDhcp[p] = p % 2 ? 0 : ADDRESS_MODE_DHCP;
        SetAddress(c.portAddress[p], uint8_t(p + 1));
        SetAddress(c.portMask[p], uint8_t(p + 11));
        SetAddress(c.portGateway[p], uint8_t(p + 21));
        c.portValue[p] = 100 + p;
    }
    return c;
}

TEST(ConfigPageValues, SinglePortTakesPortOneAndTheKeptDnsServers) {
    for (uint8_t mode : {uint8_t(0), ADDRESS_MODE_DHCP, uint8_t(2)}) {
        ServerConfig c = FourPorts(1);
        c.portDhcp[0] = mode;
        const SinglePortNetwork v = SinglePortPageValues(c);
        EXPECT_EQ(v.dhcp, mode == ADDRESS_MODE_DHCP) << int(mode);
        EXPECT_EQ(v.dnsMode, 1);
        EXPECT_TRUE(Is(v.address, 1) && Is(v.mask, 11) && Is(v.gateway, 21));
        EXPECT_TRUE(Is(v.dns1, 53) && Is(v.dns2, 54));
    }
}

TEST(ConfigPageValues, MultiPortFillsAtMostFourPortsUpToTheCount) {
    struct Case {
        int32_t portCount;
        int filled;
    } cases[] = {{2, 2}, {4, 4}, {6, 4}};
    for (const Case& k : cases) {
        const MultiPortNetwork v = MultiPortPageValues(FourPorts(k.portCount));
        EXPECT_EQ(v.portCount, k.portCount);
        EXPECT_EQ(v.trunking.portMode, 14);
        EXPECT_EQ(v.trunking.trunkLayout, 2);
        EXPECT_EQ(v.trunking.gateway, 10);
        EXPECT_TRUE(Is(v.dns1, 53) && Is(v.dns2, 54));
        for (int p = 0; p < MAX_NETWORK_PORTS; ++p) {
            const PortRecord& r = v.ports[p];
            if (p < k.filled) {
                EXPECT_EQ(r.dhcp, p % 2 == 0) << k.portCount << "/" << p;
                EXPECT_TRUE(Is(r.address, uint8_t(p + 1)) && Is(r.mask, uint8_t(p + 11)) &&
                            Is(r.gateway, uint8_t(p + 21)))
                    << k.portCount << "/" << p;
                EXPECT_EQ(r.portValue, 100 + p);
            } else {
                EXPECT_TRUE(IsZero(r.address) && IsZero(r.mask) && IsZero(r.gateway) && !r.dhcp &&
                            r.portValue == 0)
                    << k.portCount << "/" << p;
            }
        }
    }
}

TEST(ConfigPageValues, TimePageGetsTheDeviceValuesOnlyWhenTheyHold) {
    struct Case {
        const char* what;
        uint8_t setUp;
        bool timeValid;
        const char* timeText;
        bool zone, deviceTime;
        const char* shownTime;
    } cases[] = {
        {"not set up", 0, false, "235959", false, false, ""},
        {"set up, date rejected", 1, false, "235959", true, false, ""},
        {"set up", 1, true, "235959", true, true, "235959"},
        {"set up, date only", 1, true, "", true, true, "000000"},
    };
    for (const Case& k : cases) {
        ServerConfig c;
        c.setUp = k.setUp;
        c.deviceTimeValid = k.timeValid;
        c.dateText = "12312023";
        c.timeText = k.timeText;
        std::strcpy(c.timeZoneName, "(GMT+01:00) Berlin");
        c.timeServerOn = 7;
        std::strcpy(c.timeServer, "ntp.invalid");
        const TimePageValues v = TimePageValuesOf(c);
        EXPECT_EQ(v.hasZoneName, k.zone) << k.what;
        EXPECT_EQ(v.zoneName, k.zone ? "(GMT+01:00) Berlin" : "") << k.what;
        EXPECT_EQ(v.hasDeviceTime, k.deviceTime) << k.what;
        EXPECT_EQ(v.date, k.deviceTime ? "12312023" : "") << k.what;
        EXPECT_EQ(v.time, k.shownTime) << k.what;
        EXPECT_TRUE(v.ntpOn) << k.what;
        EXPECT_EQ(v.ntpServer, "ntp.invalid") << k.what;
    }
    ServerConfig off;
    EXPECT_FALSE(TimePageValuesOf(off).ntpOn);
}

TEST(ConfigPageValues, TextsEndAtTheirFields) {
    ServerConfig c;
    std::memset(c.deviceName, 'n', sizeof c.deviceName);  // no terminator
    std::memset(c.timeServer, 's', sizeof c.timeServer);
    std::memset(c.timeZoneName, 'z', sizeof c.timeZoneName);
    c.setUp = 1;
    EXPECT_EQ(ServerNamePageValue(c), std::string(sizeof c.deviceName, 'n'));
    const TimePageValues v = TimePageValuesOf(c);
    EXPECT_EQ(v.ntpServer, std::string(sizeof c.timeServer, 's'));
    EXPECT_EQ(v.zoneName, std::string(sizeof c.timeZoneName, 'z'));
}

}  // namespace
}  // namespace tavori::test
