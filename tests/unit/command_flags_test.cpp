/*
 * Checks how a device record and two switches become a bit mask of allowed commands, first by
 * calling the computation directly, then through the core. Device builds the record for both ways.
 * The table varies set-up state, protocol level, model and switches one at a time, so two
 * neighbouring rows show which bits one input controls. The core test takes the same switches from
 * members and finds the device by its MAC text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CommandFlags.h"
#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"

namespace tavori::test {
namespace {

// ClearServerNode has to run first: bytes 2 to 4 of headerMac are not set here, and macText shows
// them as zero.
SERVER_NODE Device(uint8_t initialized, uint32_t level, const char* model = "HR-219") {
    SERVER_NODE node;
    ClearServerNode(node);
    node.initialized = initialized;
    node.protocolLevel = level;
    std::strcpy(node.model, model);
    node.headerMac[0] = 0x00;
    node.headerMac[1] = 0x08;
    node.headerMac[5] = 0x01;
    std::strcpy(node.macText, "00-08-00-00-00-01");
    return node;
}

struct MaskCase {
    const char* what;
    uint8_t initialized;
    uint32_t level;
    const char* model;
    bool ignore;
    bool allowLmx;
    uint32_t mask;
};

// Levels compare as signed numbers, so 0x80000000 ranks with level 0. Reinstall adds bit 0x08
// (0x297 becomes 0x29F), but at level 0 only together with ignore.
TEST(CommandFlags, ActionMaskTable) {
    // Taken from the group itself, so the rows follow its contents; the group needs at least two
    // members. Members lose bit 0x100, and "klq-100" keeps it because the match respects case.
    const char* media = FirstModelInGroup(ModelGroup::MediaPlayerModels);
    const char* media2 = GetModelGroup(ModelGroup::MediaPlayerModels).members[1];
    const MaskCase cases[] = {
        {"set up, full level", 1, 0x3000000, "HR-219", false, false, 0x3F7},
        {"not set up, level 0", 0, 0, "HR-219", false, false, 0x16},
        {"not set up, level 0, ignore", 0, 0, "HR-219", true, false, 0x17E},
        {"set up, 0x2000000, reinstall", 1, 0x2000000, "HR-219", false, true, 0x29F},
        {"set up, 0x2000000", 1, 0x2000000, "HR-219", false, false, 0x297},
        {"not set up, 0x2000000", 0, 0x2000000, "HR-219", false, false, 0x1E},
        {"not set up, full level", 0, 0x3000000, "HR-219", false, false, 0x17E},
        {"negative level counts as low", 0, 0x80000000u, "HR-219", false, false, 0x16},
        {"negative level, set up, reinstall", 1, 0xF0000000u, "HR-219", false, true, 0x297},
        {"negative level, ignore", 1, 0x80000000u, "HR-219", true, false, 0x3F7},
        {"level 0, set up, reinstall", 1, 0, "HR-219", false, true, 0x297},
        {"level 0, set up, reinstall, ignore", 1, 0, "HR-219", true, true, 0x3FF},
        {"media player: no firmware", 1, 0x3000000, media, false, false, 0x2F7},
        {"second media player too", 1, 0x3000000, media2, false, false, 0x2F7},
        {"media player name in other case", 1, 0x3000000, "klq-100", false, false, 0x3F7},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(
            ComputeCommandFlags(Device(c.initialized, c.level, c.model), c.ignore, c.allowLmx),
            c.mask)
            << c.what;
    }
}

TEST(CommandFlags, ThroughTheCoreByMacText) {
    Ravlo_NAS_Dll core;
    core.AppendServer(Device(1, 0x3000000));
    uint32_t mask = 0xDEAD;
    EXPECT_EQ(core.GetCommandFlags("00-08-00-00-00-01", &mask), 1);
    EXPECT_EQ(mask, 0x3F7u);
    core.m_ignoreProtocolVersion = true;
    core.m_allowLmxReinstall = true;
    EXPECT_EQ(core.GetCommandFlags(wxString("00-08-00-00-00-01").Lower(), &mask), 1);
    // 0x3F7 from before plus the reinstall bit 0x08.
    EXPECT_EQ(mask, 0x3FFu);
    mask = 0xDEAD;
    EXPECT_EQ(core.GetCommandFlags("00-08-00-00-00-02", &mask), -1);
    EXPECT_EQ(mask, 0xDEADu);  // untouched for an unlisted device
}

}  // namespace
}  // namespace tavori::test
