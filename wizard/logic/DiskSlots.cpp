#include "DiskSlots.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Packet.h"
#include "WireText.h"

namespace {

// Copies `text` (at most `length` bytes, up to a NUL) into a field, cut to whole characters
// so that the field keeps its terminator.
void CopyCut(const char* text, size_t length, char* field, size_t capacity) {
    const size_t n = std::find(text, text + length, '\0') - text;
    // One byte of the capacity is held back for the terminator, so capacity must be at least 1.
    const std::string cut = TruncateUtf8(std::string(text, n), capacity - 1);
    std::memcpy(field, cut.data(), cut.size());
    // Zeroing the whole remainder ends the text and also wipes the tail of a longer one stored
    // before.
    std::memset(field + cut.size(), 0, capacity - cut.size());
}

// The first value of `tag` into a field; false (field untouched) when the tag is missing.
bool ReadTextTag(const uint8_t* answer, int length, uint32_t tag, char* field, size_t capacity) {
    char value[512];
    const int n = FindTag(answer, length, tag, value, int(sizeof value));
    // An empty value is treated like a missing tag, and the field keeps its former text.
    if (n <= 0) return false;
    CopyCut(value, size_t(n), field, capacity);
    return true;
}

}  // namespace

int SlotsReadBy(DiskPage page) {
    switch (page) {
        case DiskPage::Single:
            return 1;
        case DiskPage::Raid:
            return 2;
        case DiskPage::RaidAbove4Bays:
            return DISK_SLOTS_WITH_TAGS;
    }
    return 1;
}

int ClampSlotCount(DiskPage page, int32_t reported) {
    if (page == DiskPage::Single) return 1;
    if (page == DiskPage::Raid) return 2;
    if (reported <= 0) return DISK_SLOTS_ABOVE4_DEFAULT;
    // Slots past those with tags are listed and stored empty.
    return std::min<int32_t>(reported, DISK_SLOTS_MAX);
}

bool DiskSlotTags(int slot, uint32_t& modelTag, uint32_t& capacityTag) {
    static const uint32_t firstEight[8][2] = {{38, 39}, {46, 47}, {58, 59}, {60, 61},
                                              {62, 63}, {64, 65}, {66, 67}, {68, 69}};
    if (slot < 0 || slot >= DISK_SLOTS_WITH_TAGS) return false;
    if (slot < 8) {
        modelTag = firstEight[slot][0];
        capacityTag = firstEight[slot][1];
    } else {
        // From slot 8 on the tags run in consecutive pairs: slot 8 gives 230 and 231, slot 9 gives
        // 232 and 233.
        modelTag = 230 + 2 * uint32_t(slot - 8);
        capacityTag = modelTag + 1;
    }
    return true;
}

// A tag absent from the answer leaves that slot's text as it was, so slots used for a second
// reading keep old texts unless the caller clears them first.
void ReadDiskTexts(const uint8_t* answer, int length, DiskPage page, DiskSlots& slots) {
    for (int i = 0; i < SlotsReadBy(page); ++i) {
        uint32_t modelTag = 0, capacityTag = 0;
        if (!DiskSlotTags(i, modelTag, capacityTag)) break;
        ReadTextTag(answer, length, modelTag, slots.model[i], DISK_MODEL_SIZE);
        ReadTextTag(answer, length, capacityTag, slots.capacity[i], DISK_CAPACITY_SIZE);
    }
}

// A null model or capacity leaves that field alone, so either can be set by itself.
void SetDiskText(DiskSlots& slots, int slot, const char* model, const char* capacity) {
    if (slot < 0 || slot >= DISK_SLOTS_MAX) return;
    if (model) CopyCut(model, std::strlen(model), slots.model[slot], DISK_MODEL_SIZE);
    if (capacity)
        CopyCut(capacity, std::strlen(capacity), slots.capacity[slot], DISK_CAPACITY_SIZE);
}

bool SlotHasDisk(const char* model) { return model[0] != '\0' && std::strcmp(model, "--") != 0; }

// Slots beyond slotCount are not counted even if they hold a text; the clamp keeps the loop inside
// the arrays.
int CountPresentDisks(const DiskSlots& slots) {
    const int n = std::clamp(slots.slotCount, 0, DISK_SLOTS_MAX);
    int present = 0;
    for (int i = 0; i < n; ++i)
        if (SlotHasDisk(slots.model[i])) ++present;
    return present;
}

wxString SlotModelText(const DiskSlots& slots, int slot) {
    if (slot < 0 || slot >= DISK_SLOTS_MAX) return wxString();
    return WireTextToString(slots.model[slot], DISK_MODEL_SIZE);
}

wxString SlotCapacityText(const DiskSlots& slots, int slot) {
    if (slot < 0 || slot >= DISK_SLOTS_MAX) return wxString();
    return WireTextToString(slots.capacity[slot], DISK_CAPACITY_SIZE);
}
