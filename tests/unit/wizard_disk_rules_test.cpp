// The disk pages' rules without a window: which choices are enabled and which one is the
// default for each page over the number of disks and their status, and the disk texts read
// from a details answer (clamped slot counts, hostile texts cut and terminated).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DiskChoices.h"
#include "DiskSlots.h"
#include "Packet.h"

namespace tavori::test {
namespace {

// Tables of inputs and expected results pin down how the disk pages choose and how they read disk
// texts. EnableChoices turns page, disk count, ready volume and skip permission into enabled
// choices and combo modes; SelectDefault picks the starting choice and ModeOfChoice gives the mode
// it stores. The slot tests send packets made by Answer through ReadDiskTexts into a DiskSlots.
// CountPresentDisks looks only within slotCount, so that field is set before counting. A row of
// this type holds the four inputs first, then the expected results.
struct EnableCase {
    DiskPage page;
    int present;
    bool ready;
    bool skip;
    bool none, single, raid1, raid0, jbod, selectRaid;
    std::vector<int> modes;
};

// A ready volume offers "none" only with a disk present, while skip permission offers it even with
// no disk. Single needs one disk. The second disk opens RAID 1, RAID 0 and JBOD on the Raid page,
// but the combo box on the above-four-bays page.
TEST(DiskRules, EnableChoicesTable) {
    using P = DiskPage;
    // The names count list entries, not disks: "three" goes with two disks, "four" with three
    // disks and "five" with four or more.
    const std::vector<int> three = {2, 3, 4}, four = {2, 3, 4, 5}, five = {2, 3, 4, 5, 6};
    const EnableCase cases[] = {
        // page, disks, a ready volume, skip allowed -> none single r1 r0 jbod select, combo
        {P::Single, 0, false, false, false, false, false, false, false, false, {}},
        {P::Single, 0, true, false, false, false, false, false, false, false, {}},
        {P::Single, 0, false, true, true, false, false, false, false, false, {}},
        {P::Single, 1, false, false, false, true, false, false, false, false, {}},
        {P::Single, 1, true, false, true, true, false, false, false, false, {}},
        {P::Raid, 1, false, false, false, true, false, false, false, false, {}},
        {P::Raid, 1, true, false, true, true, false, false, false, false, {}},
        {P::Raid, 1, false, true, true, true, false, false, false, false, {}},
        {P::Raid, 2, false, false, false, true, true, true, true, false, {}},
        {P::Raid, 0, true, false, false, false, false, false, false, false, {}},
        {P::RaidAbove4Bays, 0, false, false, false, false, false, false, false, false, {}},
        {P::RaidAbove4Bays, 1, true, false, true, true, false, false, false, false, {}},
        {P::RaidAbove4Bays, 2, false, false, false, true, false, false, false, true, three},
        {P::RaidAbove4Bays, 3, false, false, false, true, false, false, false, true, four},
        {P::RaidAbove4Bays, 4, true, true, true, true, false, false, false, true, five},
        {P::RaidAbove4Bays, 6, false, false, false, true, false, false, false, true, five},
        {P::RaidAbove4Bays, 16, false, false, false, true, false, false, false, true, five},
    };
    for (const EnableCase& c : cases) {
        // The rows have no names, so the trace prints the inputs to show which one failed.
        SCOPED_TRACE(testing::Message() << "page " << int(c.page) << ", disks " << c.present
                                        << ", ready " << c.ready << ", skip " << c.skip);
        const DiskChoicesEnabled e = EnableChoices(c.page, c.present, c.ready, c.skip);
        EXPECT_EQ(e.none, c.none);
        EXPECT_EQ(e.single, c.single);
        EXPECT_EQ(e.raid1, c.raid1);
        EXPECT_EQ(e.raid0, c.raid0);
        EXPECT_EQ(e.jbod, c.jbod);
        EXPECT_EQ(e.selectRaid, c.selectRaid);
        // Comparing vectors checks the order too, so the combo modes have to come in ascending
        // order.
        EXPECT_EQ(e.raidModes, c.modes);
    }
}

TEST(DiskRules, SelectDefaultTable) {
    using P = DiskPage;
    using C = DiskChoice;
    const struct {
        DiskPage page;
        int present;
        DiskChoice choice;
        int raidMode;
        int stored;  // the mode that choice stores
    } cases[] = {
        {P::Single, 0, C::Single, 0, 1},
        {P::Single, 1, C::Single, 0, 1},
        {P::Raid, 0, C::Raid1, 0, 2},
        {P::Raid, 1, C::Single, 0, 1},
        {P::Raid, 2, C::Raid1, 0, 2},
        {P::RaidAbove4Bays, 0, C::None, 0, 0},
        {P::RaidAbove4Bays, 1, C::Single, 0, 1},
        {P::RaidAbove4Bays, 2, C::SelectRaid, 2, 2},
        {P::RaidAbove4Bays, 3, C::SelectRaid, 5, 5},
        {P::RaidAbove4Bays, 4, C::SelectRaid, 5, 5},
        {P::RaidAbove4Bays, 5, C::SelectRaid, 6, 6},
        {P::RaidAbove4Bays, 8, C::SelectRaid, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << int(c.page) << ", disks " << c.present);
        const DiskDefault d = SelectDefault(c.page, c.present);
        EXPECT_EQ(d.choice, c.choice);
        EXPECT_EQ(d.raidMode, c.raidMode);
        EXPECT_EQ(ModeOfChoice(d.choice, d.raidMode), c.stored);
        // The default RAID mode is always one of the items the combo box offers.
        if (d.choice == C::SelectRaid) {
            const auto modes = EnableChoices(c.page, c.present, false, false).raidModes;
            EXPECT_NE(std::find(modes.begin(), modes.end(), d.raidMode), modes.end());
        }
    }
    EXPECT_EQ(ModeOfChoice(C::Raid0, 0), 3);
    EXPECT_EQ(ModeOfChoice(C::Jbod, 0), 4);
    EXPECT_EQ(ModeOfChoice(C::SelectRaid, 0), 0);  // no combo item selected
}

TEST(DiskRules, ModeTextsAndWarnings) {
    EXPECT_EQ(DiskModeText(0), "Keep current disk volume and do not initialize disks");
    EXPECT_EQ(DiskModeText(1), "Initialize as single disk volume");
    EXPECT_EQ(DiskModeText(6), "Initialize as RAID-6 disk volume");
    // Modes outside the known range get the text of mode 0, on both sides of the range.
    EXPECT_EQ(DiskModeText(-7), DiskModeText(0));
    EXPECT_EQ(DiskModeText(99), DiskModeText(0));
    EXPECT_TRUE(DiskLeaveWarning(true).StartsWith("You selected not to initialize"));
    EXPECT_TRUE(DiskLeaveWarning(false).StartsWith("All the data on the disk drives"));

    // The array starts uninitialized, so it is filled first. One entry is then changed at a time:
    // 0 makes the result true and 1 makes it false again, so a nonzero status does not count as
    // ready.
    int32_t status[DISK_STATUS_ENTRIES];
    std::fill(std::begin(status), std::end(status), 255);
    EXPECT_FALSE(AnyDiskReady(status));
    status[7] = 0;
    EXPECT_TRUE(AnyDiskReady(status));
    status[7] = 1;
    EXPECT_FALSE(AnyDiskReady(status));
}

// A details answer with the given plain (tag, value) entries, values up to 255 bytes as a
// device may send them (the send side of the codec stops at 128).
std::vector<uint8_t> Answer(const std::vector<std::pair<uint8_t, std::string>>& entries) {
    // An entry is a tag byte, a length byte and the value, which is why 255 is the longest value
    // it can carry.
    std::vector<uint8_t> payload;
    for (const auto& e : entries) {
        payload.push_back(e.first);
        // The length byte and the copy below use the same limit. If they differed, the reader
        // would take the next entry's tag from the wrong place.
        payload.push_back(uint8_t(std::min<size_t>(e.second.size(), 255)));
        payload.insert(payload.end(), e.second.begin(),
                       e.second.begin() + std::min<size_t>(e.second.size(), 255));
    }
    // The buffer has 16 bytes more than the payload for what BuildPacket puts around it, and is
    // then trimmed to the length BuildPacket returns.
    std::vector<uint8_t> out(16 + payload.size());
    const uint8_t first8[8] = {0, 8, 0x9B, 1, 2, 3, 0, 0};
    out.resize(size_t(BuildPacket(out.data(), int(out.size()), first8, 5, 1, 0, payload.data(),
                                  int(payload.size()))));
    return out;
}

TEST(DiskSlots, SlotTagsAndClampedCounts) {
    const struct {
        int slot;
        uint32_t model, capacity;
    } tags[] = {{0, 38, 39}, {1, 46, 47}, {2, 58, 59}, {7, 68, 69}, {8, 230, 231}, {15, 244, 245}};
    for (const auto& t : tags) {
        uint32_t m = 0, c = 0;
        ASSERT_TRUE(DiskSlotTags(t.slot, m, c)) << t.slot;
        EXPECT_EQ(m, t.model);
        EXPECT_EQ(c, t.capacity);
    }
    uint32_t m = 0, c = 0;
    EXPECT_FALSE(DiskSlotTags(16, m, c));
    EXPECT_FALSE(DiskSlotTags(-1, m, c));

    const struct {
        DiskPage page;
        int32_t reported;
        int shown;
    } counts[] = {
        {DiskPage::Single, 8, 1},
        {DiskPage::Raid, 8, 2},
        {DiskPage::RaidAbove4Bays, 0, 4},
        {DiskPage::RaidAbove4Bays, -3, 4},
        {DiskPage::RaidAbove4Bays, 3, 3},
        {DiskPage::RaidAbove4Bays, 8, 8},
        {DiskPage::RaidAbove4Bays, 16, 16},
        {DiskPage::RaidAbove4Bays, 17, 17},
        {DiskPage::RaidAbove4Bays, 32, 32},
        {DiskPage::RaidAbove4Bays, 33, 32},
        {DiskPage::RaidAbove4Bays, 0x7FFFFFFF, 32},
    };
    for (const auto& k : counts)
        EXPECT_EQ(ClampSlotCount(k.page, k.reported), k.shown) << k.reported;
}

TEST(DiskSlots, ReadsEachPagesSlotsAndKeepsWhatIsMissing) {
    const std::vector<uint8_t> a = Answer({{38, "KD-4000"},
                                           {39, "4000 GB"},
                                           {46, "--"},
                                           {47, "--"},
                                           {58, "KD-2000"},
                                           {59, "2000 GB"},
                                           {244, "KD-16"},
                                           {245, "16 TB"}});
    DiskSlots single;
    SetDiskText(single, 1, "old", "old");
    ReadDiskTexts(a.data(), int(a.size()), DiskPage::Single, single);
    EXPECT_STREQ(single.model[0], "KD-4000");
    EXPECT_STREQ(single.model[1], "old");  // the one-disk page reads slot 1 only

    DiskSlots raid;
    raid.slotCount = 2;
    ReadDiskTexts(a.data(), int(a.size()), DiskPage::Raid, raid);
    EXPECT_STREQ(raid.model[1], "--");
    EXPECT_STREQ(raid.model[2], "");
    EXPECT_EQ(CountPresentDisks(raid), 1);

    DiskSlots big;
    big.slotCount = 16;
    SetDiskText(big, 3, "kept", "1 GB");  // tags 60/61 missing: slot 4 keeps its texts
    ReadDiskTexts(a.data(), int(a.size()), DiskPage::RaidAbove4Bays, big);
    EXPECT_STREQ(big.model[2], "KD-2000");
    EXPECT_STREQ(big.model[3], "kept");
    EXPECT_STREQ(big.capacity[15], "16 TB");
    EXPECT_EQ(CountPresentDisks(big), 4);
    big.slotCount = 4;
    EXPECT_EQ(CountPresentDisks(big), 3);
}

TEST(DiskSlots, HostileTextsAreCutToTheirFieldsAndTerminated) {
    const std::string longModel(250, 'M');
    // A multi-byte character across the model field's last byte is dropped whole.
    const std::string utf8 = std::string(126, 'a') + "\xC3\xA9" + "tail";
    const std::vector<uint8_t> a =
        Answer({{38, longModel}, {39, std::string(100, '9')}, {46, utf8}, {47, "x"}});
    DiskSlots s;
    s.slotCount = 2;
    ReadDiskTexts(a.data(), int(a.size()), DiskPage::Raid, s);
    EXPECT_EQ(std::strlen(s.model[0]), size_t(DISK_MODEL_SIZE - 1));
    EXPECT_EQ(std::strlen(s.capacity[0]), size_t(DISK_CAPACITY_SIZE - 1));
    EXPECT_EQ(std::string(s.model[1]), std::string(126, 'a'));
    EXPECT_EQ(SlotModelText(s, 1), wxString(std::string(126, 'a')));
    EXPECT_EQ(SlotModelText(s, 40), wxString());

    // Texts with a NUL inside stop there; bytes that are not UTF-8 still show.
    const std::vector<uint8_t> b =
        Answer({{38, std::string("KD\0hidden", 9)}, {39, "\xFF\xFE GB"}});
    DiskSlots t;
    ReadDiskTexts(b.data(), int(b.size()), DiskPage::Single, t);
    EXPECT_STREQ(t.model[0], "KD");
    EXPECT_FALSE(SlotCapacityText(t, 0).empty());

    // A long ISO-8859-1 model whose bytes all look like UTF-8 continuation bytes is cut at
    // the field, not to nothing: the slot still holds a disk.
    const std::vector<uint8_t> latin = Answer({{38, std::string(200, '\xA9')}});
    DiskSlots l;
    ReadDiskTexts(latin.data(), int(latin.size()), DiskPage::Single, l);
    EXPECT_EQ(std::string(l.model[0]), std::string(DISK_MODEL_SIZE - 1, '\xA9'));
    EXPECT_TRUE(SlotHasDisk(l.model[0]));

    // An answer cut in the middle of an entry: the slots keep what they held.
    std::vector<uint8_t> cut = Answer({{38, "KD-4000"}, {39, "4000 GB"}});
    cut.resize(cut.size() - 3);
    DiskSlots u;
    SetDiskText(u, 0, "before", "before");
    ReadDiskTexts(cut.data(), int(cut.size()), DiskPage::Single, u);
    EXPECT_STREQ(u.capacity[0], "before");
}

}  // namespace
}  // namespace tavori::test
