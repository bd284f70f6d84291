// The disk pages' queries through the real core against simulated devices of one, two, four,
// eight and 40 reported bays (tools/sim/profiles/disks.json): the texts each page reads from
// the details answer, the disk count it shows and the status flag from the disk-status answer.
#include <gtest/gtest.h>

#include <fstream>

#include "CommandTestRig.h"
#include "DiskQuery.h"
#include "DiskSlots.h"

namespace tavori::test {
namespace {

class DiskQuery : public CommandRig {
protected:
    // The devices of the disk profile, in its order (device k is SimMac(k)).
    std::vector<nlohmann::json> Profile() {
        std::ifstream in(TestNet::SourceDir() + "/tools/sim/profiles/disks.json");
        const nlohmann::json cfg = nlohmann::json::parse(in);
        std::vector<nlohmann::json> out;
        for (nlohmann::json d : cfg["devices"]) out.push_back(d);
        return out;
    }
    struct Read {
        DiskSlots slots;
        int present = 0;
        bool ready = false;
        int result = 0;
    };
    Read Query(int k, DiskPage page, int32_t reportedSlots) {
        CoreDiskSource source(*m_core);
        Read r;
        r.slots.slotCount = ClampSlotCount(page, reportedSlots);
        std::vector<uint8_t> answer;
        r.result = source.QueryDetails(CoreMac(k), answer);
        ReadDiskTexts(answer.data(), int(answer.size()), page, r.slots);
        r.present = CountPresentDisks(r.slots);
        r.ready = QueryDiskReady(source, CoreMac(k));
        return r;
    }
};

TEST_F(DiskQuery, EachBayCountAsItsPageReadsIt) {
    START_DEVICES(Profile());
    const struct {
        int device;
        DiskPage page;
        int32_t reported;
        int shown, present;
        bool ready;
        const char* firstModel;
        const char* lastModel;  // of the shown slots
    } cases[] = {
        {1, DiskPage::Single, 1, 1, 1, false, "KD-4000", "KD-4000"},
        {2, DiskPage::Single, 1, 1, 0, false, "--", "--"},
        {3, DiskPage::Raid, 2, 2, 1, true, "KD-2000", "--"},
        {4, DiskPage::Raid, 2, 2, 2, false, "KD-2000", "KD-2000"},
        {5, DiskPage::RaidAbove4Bays, 4, 4, 3, false, "KD-8000", "KD-8000"},  // slot 4 broken
        {6, DiskPage::RaidAbove4Bays, 8, 8, 6, false, "KD-A1", "KD-A8"},  // slot 3 sends no tags
        {7, DiskPage::RaidAbove4Bays, 40, 32, 4, false, "KD-M1",
         ""},  // ready slot 16: past the 8 entries;
               // slots 17-32 send no tags
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const Read r = Query(c.device, c.page, c.reported);
        ASSERT_EQ(r.result, DEVICE_SUCCESS);
        EXPECT_EQ(r.slots.slotCount, c.shown);
        EXPECT_EQ(r.present, c.present);
        EXPECT_EQ(r.ready, c.ready);
        EXPECT_STREQ(r.slots.model[0], c.firstModel);
        EXPECT_STREQ(r.slots.model[c.shown - 1], c.lastModel);
    }
    // The eight-bay device leaves slot 3 out: the slot keeps what it held (nothing).
    EXPECT_STREQ(Query(6, DiskPage::RaidAbove4Bays, 8).slots.model[2], "");
}

TEST_F(DiskQuery, AnUnlistedDeviceIsUnusable) {
    START_DEVICES({nlohmann::json::object()});
    CoreDiskSource source(*m_core);
    std::vector<uint8_t> answer;
    EXPECT_EQ(source.QueryDetails("02-54-56-00-00-99", answer), DEVICE_UNUSABLE);
    EXPECT_TRUE(answer.empty());
    EXPECT_FALSE(QueryDiskReady(source, "02-54-56-00-00-99"));
}

}  // namespace
}  // namespace tavori::test
