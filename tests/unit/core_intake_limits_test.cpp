// Bounds on what made-up discovery answers can make the core keep and send.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "DeviceDatagram.h"
#include "IntakeLimits.h"
#include "PeakRss.h"
#include "Ravlo_NAS_Dll.h"

namespace tavori::test {
namespace {

std::vector<uint8_t> Answer(uint32_t k, bool complete) {
    const uint8_t mac[6] = {0x02,      0x11, uint8_t(k >> 24), uint8_t(k >> 16), uint8_t(k >> 8),
                            uint8_t(k)};
    DeviceDatagram d(mac);
    d.Text(TAG_SERVER_NAME, "spoof");
    if (complete) {
        const uint8_t version[2] = {0x35, 0x02};
        d.Text(TAG_MODEL_NAME, "RV-420").Bytes(TAG_FIRMWARE_VERSION, version, 2);
    }
    return d.Build();
}

TEST(IntakeLimits, FullListDropsNewMacsButStillUpdatesListedDevices) {
    Ravlo_NAS_Dll core;
    const long before = PeakRssKiB();
    const auto start = std::chrono::steady_clock::now();
    const uint32_t total = uint32_t(MAX_LISTED_DEVICES) + 1000;
    for (uint32_t k = 0; k < total; ++k) {
        const std::vector<uint8_t> d = Answer(k, true);
        core.OnDatagram(0x0A000002, d.data(), int(d.size()));
    }
    std::printf(
        "%u answers from new MACs: %d records, %llu dropped, %.2f s, peak RSS %ld KiB "
        "(before %ld KiB)\n",
        total, core.GetServerCount(), (unsigned long long)core.GetDroppedDeviceCount(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
        PeakRssKiB(), before);
    EXPECT_EQ(core.GetServerCount(), int(MAX_LISTED_DEVICES));
    EXPECT_EQ(core.GetDroppedDeviceCount(), 1000u);

    // A listed device's next answer is still taken.
    const uint8_t mac[6] = {0x02, 0x11, 0, 0, 0, 7};
    DeviceDatagram renamed(mac);
    const uint8_t version[2] = {0x35, 0x02};
    renamed.Text(TAG_SERVER_NAME, "renamed")
        .Text(TAG_MODEL_NAME, "RV-420")
        .Bytes(TAG_FIRMWARE_VERSION, version, 2);
    const std::vector<uint8_t> d = renamed.Build();
    core.OnDatagram(0x0A000002, d.data(), int(d.size()));
    SERVER_NODE node;
    ASSERT_EQ(core.GetServerByMac("02-11-00-00-00-07", &node), 7);
    EXPECT_STREQ(node.name, "renamed");
    EXPECT_EQ(core.GetServerCount(), int(MAX_LISTED_DEVICES));
}

TEST(IntakeLimits, DetailsRequestsForIncompleteAnswersAreRateLimited) {
    Ravlo_NAS_Dll core;
    const auto start = std::chrono::steady_clock::now();
    const uint32_t total = 10000;
    for (uint32_t k = 0; k < total; ++k) {
        const std::vector<uint8_t> d = Answer(k, false);
        core.OnDatagram(0x0A000002, d.data(), int(d.size()));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t sent = total - core.GetSkippedDetailsRequestCount();
    std::printf("%u incomplete answers in %.2f s: %llu details requests\n", total, seconds,
                (unsigned long long)sent);
    EXPECT_EQ(core.GetServerCount(), int(total));  // all listed
    EXPECT_GE(sent, uint64_t(DETAILS_REQUEST_BURST));
    EXPECT_LE(double(sent), DETAILS_REQUEST_BURST + DETAILS_REQUESTS_PER_SECOND * seconds + 1);
    // The first burst's devices are waiting for their details.
    SERVER_NODE node;
    ASSERT_GE(core.GetServerByMac("02-11-00-00-00-00", &node), 0);
    EXPECT_EQ(node.pending, 1);
}

// The time is passed in, so hours can go by without sleeping. The steps share one budget, and each
// starts from the empty state that the loop before it left.
TEST(IntakeLimits, BudgetRefillsAtItsRate) {
    using Clock = DetailsRequestBudget::Clock;
    DetailsRequestBudget budget;
    const Clock::time_point t0 = Clock::now();
    // The limit of 100000 in the loops only ends the test if the budget never runs out.
    int taken = 0;
    while (budget.Take(t0) && taken < 100000) ++taken;
    EXPECT_EQ(taken, int(DETAILS_REQUEST_BURST));
    // A tenth of a millisecond is too short to earn a whole request.
    EXPECT_FALSE(budget.Take(t0 + std::chrono::microseconds(100)));
    int later = 0;
    while (budget.Take(t0 + std::chrono::milliseconds(500)) && later < 100000) ++later;
    // Half a second earns half of the yearly-free rate per second; a difference of 2 is allowed
    // for fractions.
    EXPECT_NEAR(later, DETAILS_REQUESTS_PER_SECOND / 2, 2);
    // A long quiet time refills no more than the burst.
    int afterQuiet = 0;
    while (budget.Take(t0 + std::chrono::hours(1)) && afterQuiet < 100000) ++afterQuiet;
    EXPECT_EQ(afterQuiet, int(DETAILS_REQUEST_BURST));
}

}  // namespace
}  // namespace tavori::test
