// Every device command's request as the simulated device decoded it: tag numbers in order,
// their kinds and values, against the protocol's table.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandTestRig.h"

namespace tavori::test {
namespace {

// One expected tag: "TAG:KIND VALUE" with KIND
//   t text, b one byte, i plain integer, a 4-byte address, m masked password of that length,
//   x extended integer, r extended 48-byte interface record number VALUE of the call.
using Expect = std::vector<std::string>;

// One row of the table. call runs against the first simulated device, command selects which logged
// request to fetch, and tags is compared with that request in order. Rows that leave result off
// expect the call to return 1. Calls that also hand back data fold their output check into the
// return value and give -100 on a mismatch, so one integer comparison covers both.
struct WireCase {
    const char* what;
    int command;
    std::function<int(Ravlo_NAS_Dll&, const wxString&)> call;
    Expect tags;
    int result = 1;
};

std::vector<uint8_t> Address(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&a);
    return {b[0], b[1], b[2], b[3]};
}

NETWORK_INTERFACE Interface(const char* name, uint8_t members, uint8_t mode, uint8_t trunk,
                            const char* ip) {
    NETWORK_INTERFACE r;
    std::strcpy(r.name, name);
    r.memberCount = members;
    r.members[0] = 0;
    r.members[1] = members > 1 ? 1 : 0;
    r.bondMode = mode;
    r.trunkGroup = trunk;
    const std::vector<uint8_t> a = Address(ip);
    std::memcpy(r.ip, a.data(), 4);
    const std::vector<uint8_t> m = Address("255.255.255.0");
    std::memcpy(r.mask, m.data(), 4);
    return r;
}

const std::vector<NETWORK_INTERFACE>& TwoRecords() {
    static const std::vector<NETWORK_INTERFACE> records = {
        Interface("eth2", 1, 0, 0, "10.99.0.11"), Interface("bond0", 2, 14, 1, "10.99.0.12")};
    return records;
}

void CheckTags(const WireCase& c, const SimRecord& rec) {
    ASSERT_EQ(rec.cmd, c.command) << c.what;
    EXPECT_TRUE(rec.client) << c.what;
    std::ostringstream want, got;
    for (const std::string& e : c.tags) want << e.substr(0, e.find(':')) << ' ';
    for (const SimTag& t : rec.tags) got << t.tag << ' ';
    ASSERT_EQ(got.str(), want.str()) << c.what << ": tag order";
    for (size_t i = 0; i < c.tags.size(); ++i) {
        const std::string& e = c.tags[i];
        const SimTag& t = rec.tags[i];
        const size_t colon = e.find(':');
        const char kind = e[colon + 1];
        const std::string value = e.substr(colon + 2);
        const std::string where = std::string(c.what) + " tag " + e;
        EXPECT_EQ(t.ext, kind == 'x' || kind == 'r') << where;
        switch (kind) {
            case 't':
                ASSERT_TRUE(t.text.has_value()) << where;
                EXPECT_EQ(*t.text, value) << where;
                EXPECT_EQ(t.len, int(value.size()) + 1) << where << ": NUL counts in the length";
                break;
            case 'b':
                ASSERT_EQ(t.len, 1) << where;
                EXPECT_EQ(t.bytes[0], std::stoi(value)) << where;
                break;
            case 'i':
            case 'x':
                ASSERT_EQ(t.len, 4) << where;
                ASSERT_TRUE(t.intValue.has_value()) << where;
                EXPECT_EQ(*t.intValue, std::stoi(value)) << where;
                break;
            case 'a':
                EXPECT_EQ(t.bytes, Address(value)) << where;
                break;
            case 'm':
                EXPECT_TRUE(t.masked) << where;
                EXPECT_EQ(t.len, std::stoi(value)) << where;
                break;
            case 'r': {
                uint8_t bytes[NETWORK_INTERFACE_SIZE];
                EncodeNetworkInterface(TwoRecords()[size_t(std::stoi(value))], bytes);
                EXPECT_EQ(t.bytes, std::vector<uint8_t>(bytes, bytes + NETWORK_INTERFACE_SIZE))
                    << where;
                break;
            }
            default:
                ADD_FAILURE() << "bad expectation " << e;
        }
    }
}

class CommandWire : public CommandRig {};

TEST_F(CommandWire, EveryRequestCarriesItsTagsInOrder) {
    START_DEVICES({nlohmann::json::object()});
    const std::string ip = TestNet::Info().deviceIps.at(0);
    const std::vector<uint8_t> dev = Address(ip), mask = Address("255.255.255.0"),
                               gw = Address("10.99.0.1"), dns1 = Address("10.99.0.2"),
                               dns2 = Address("10.99.0.3");
    IP_SETTING fixed;
    std::memcpy(fixed.ip, dev.data(), 4);
    std::memcpy(fixed.mask, mask.data(), 4);
    std::memcpy(fixed.gateway, gw.data(), 4);
    IP_SETTING dhcp;
    dhcp.dhcp = 1;
    IP_SETTING third = fixed;
    third.ip[3] = 77;
    IP_SETTING_ARRAY threePorts;
    threePorts.Add(fixed);
    threePorts.Add(dhcp);
    threePorts.Add(third);
    IP_SETTING_ARRAY twoPorts;
    twoPorts.Add(dhcp);
    twoPorts.Add(dhcp);
    const std::string third77 = ip.substr(0, ip.rfind('.')) + ".77";
    const std::string account[] = {"11:tadmin", "10:m6"};
    auto with = [&](Expect head, Expect tail = {}) {
        head.insert(head.end(), std::begin(account), std::end(account));
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    auto after = [&](Expect tail) { return with({}, tail); };

    const WireCase cases[] = {
        {"announce host", 17,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.AnnounceHost(m, "tavori-pc", nullptr);
         },
         with({"5:ttavori-pc"})},
        {"initialized flag", 18,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.SendInitializedFlag(m, 0, nullptr); },
         after({"32:i0"})},
        {"disk status", 18,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             int32_t status = 7, slots[4];
             return c.GetDiskStatus(m, &status, slots, sizeof(slots), nullptr);
         },
         after({})},
        {"server name", 19,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.SetServerName(m, "NAS-2", nullptr); },
         after({"1:tNAS-2"})},
        {"date and time, time server on", 21,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetDateTime(m, 3, false, "01022027", "101112", true, "ntp.test", nullptr);
         },
         with({"33:i3", "42:tTRUE", "49:tntp.test"})},
        {"date and time by hand", 21,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetDateTime(m, 5, true, "12182026", "235959", false, "ntp.test", nullptr);
         },
         with({"33:i5", "3:t12182026", "4:t235959", "42:tFALSE"})},
        {"code page", 22,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.SetCodePage(m, 950, nullptr); },
         after({"35:t950"})},
        {"network: DHCP, automatic DNS", 23,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetNetwork(m, true, nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr);
         },
         with({"8:b1", "452:x1"})},
        {"network: fixed, given DNS", 23,
         [&](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetNetwork(m, false, dev.data(), mask.data(), gw.data(), 0, dns1.data(),
                                 dns2.data(), nullptr);
         },
         with({"8:b2", "5:a" + ip, "7:a255.255.255.0", "6:a10.99.0.1", "452:x0", "43:a10.99.0.2",
               "44:a10.99.0.3"})},
        {"multi-port: three ports, the second on DHCP", 23,
         [&](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetNetworkMulti(m, 11, 3, 10, threePorts, dns1.data(), dns2.data(), nullptr);
         },
         with({"71:i11", "74:i3", "75:i10", "8:b2", "5:a" + ip, "7:a255.255.255.0", "6:a10.99.0.1",
               "26:b1", "180:b2", "150:a" + third77, "170:a255.255.255.0", "160:a10.99.0.1",
               "43:a10.99.0.2", "44:a10.99.0.3"})},
        {"multi-port: standalone has no trunking layout", 23,
         [&](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetNetworkMulti(m, 0, 3, 1, twoPorts, dns1.data(), dns2.data(), nullptr);
         },
         with({"71:i0", "75:i1", "8:b1", "26:b1", "43:a10.99.0.2", "44:a10.99.0.3"})},
        {"interface records: none", 23,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetNetworkInterfaces(m, 0, {}, 2, 1, nullptr, nullptr, nullptr);
         },
         with({"75:i2", "452:x1"})},
        {"interface records: a port and a bond", 23,
         [&](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetNetworkInterfaces(m, 1, TwoRecords(), 10, 0, dns1.data(), dns2.data(),
                                           nullptr);
         },
         with({"75:i10", "452:x0", "43:a10.99.0.2", "44:a10.99.0.3"},
              {"400:x1", "401:x2", "453:x1", "402:r0", "403:r1"})},
        {"initialise disks", 24,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.InitializeDisks(m, 2, nullptr); },
         with({"34:i2"})},
        {"temporary address", 33,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.SetTemporaryAddress(m, "10.99.0.201", nullptr);
         },
         after({"5:t10.99.0.201"})},
        {"update progress", 34,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             int32_t percent = -1;
             const int r = c.GetUpdateProgress(m, &percent, nullptr);
             return r == 1 && percent == 100 ? 1 : -100;
         },
         after({})},
        {"device address",
         35,
         [&](Ravlo_NAS_Dll& c, const wxString& m) {
             uint8_t a[4] = {};
             const int r = c.GetDeviceAddress(m, a, nullptr);
             return r == 1 && std::vector<uint8_t>(a, a + 4) == dev ? 1 : -100;
         },
         {}},
        {"file-upload receiver", 41,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.PrepareFileUpload(m, 9100, 1, nullptr);
         },
         after({"53:i9100", "103:i1"})},
        {"shell command", 200,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.ExecCommand(m, "/bin/true", nullptr); },
         after({"200:t/bin/true"})},
        {"edition marker: standard", 200,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.SetEditionMarker(m, "STD", nullptr); },
         after({"200:t/bin/touch /mnt/HDA_ROOT/.std"})},
        {"edition marker: other", 200,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.SetEditionMarker(m, "pro", nullptr); },
         after({"200:t/bin/rm /mnt/HDA_ROOT/.std"})},
        {"restart with the set-up flag, no wait", 25,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.RestartAndWait(m, 0, true, nullptr); },
         after({"32:i1"})},
        // The account change goes last: the new password is the stored one afterwards.
        {"account",
         20,
         [](Ravlo_NAS_Dll& c, const wxString& m) {
             return c.ChangePassword(m, "admin", "secret", nullptr);
         },
         {"11:tadmin", "10:m7", "51:m6", "52:m6"}},
        {"shut down",
         25,
         [](Ravlo_NAS_Dll& c, const wxString& m) { return c.SendShutdown(m, nullptr); },
         {"11:tadmin", "10:m7", "50:i1"}},
    };
    std::map<int, size_t> seen;
    for (const WireCase& c : cases) {
        EXPECT_EQ(c.call(*m_core, CoreMac(1)), c.result) << c.what;
        const SimRecord rec = LastRequest(c.command, ++seen[c.command]);

        CheckTags(c, rec);
        EXPECT_EQ(rec.mac, std::string(CoreMac(1).utf8_str())) << c.what;
    }
}

}  // namespace
}  // namespace tavori::test
