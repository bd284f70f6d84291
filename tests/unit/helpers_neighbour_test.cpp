// Reading the kernel's neighbour table: only a completed entry for exactly the address counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HelpersNeighbour.h"

namespace tavori::test {
namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

TEST(NeighbourTable, OnlyACompletedEntryForTheAddressCounts) {
    const std::string table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "10.99.0.254      0x1         0x2         aa:bb:cc:dd:ee:01     *        eth0\n"
        "10.99.0.253      0x1         0x0         00:00:00:00:00:00     *        eth0\n"
        "10.99.0.252      0x1         0x6         aa:bb:cc:dd:ee:02     *        eth0\n"
        "10.99.0.2519     0x1         0x2         aa:bb:cc:dd:ee:03     *        eth0\n"
        "10.99.0.250      0x1         0xzz        aa:bb:cc:dd:ee:04     *        eth0\n"
        "10.99.0.249      0x1\n"
        "10.99.0.248      0x1         0x2         aa:bb:cc:dd:ee:05     *        eth0";
    struct Case {
        uint32_t address;
        bool resolved;
    } cases[] = {
        {Ip(10, 99, 0, 254), true},   // complete
        {Ip(10, 99, 0, 253), false},  // resolution failed
        {Ip(10, 99, 0, 252), true},   // complete and permanent
        {Ip(10, 99, 0, 25), false},   // only a prefix of other entries
        {Ip(10, 99, 0, 251), false},  // a longer text is not this address
        {Ip(10, 99, 0, 250), false},  // flags that do not parse
        {Ip(10, 99, 0, 249), false},  // line cut short
        {Ip(10, 99, 0, 248), true},   // last line without a line end
        {Ip(10, 99, 0, 1), false},    // absent
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArpTableResolves(table.data(), table.size(), c.address), c.resolved)
            << std::hex << c.address;
    // The length bounds the read: the last entry lies beyond it.
    const size_t cut = table.rfind("10.99.0.248");
    EXPECT_FALSE(ArpTableResolves(table.data(), cut + 6, Ip(10, 99, 0, 248)));
    EXPECT_FALSE(ArpTableResolves(nullptr, 10, Ip(10, 99, 0, 254)));
}

}  // namespace
}  // namespace tavori::test
