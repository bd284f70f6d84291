// The disks a page lists: one model and one capacity text per slot, read from the device's
// details answer. Every text is cut to its field (whole characters) and stays terminated,
// whatever the device sent.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "DiskChoices.h"

constexpr int DISK_MODEL_SIZE = 128;  // the record's field widths, terminator included
constexpr int DISK_CAPACITY_SIZE = 64;
constexpr int DISK_SLOTS_WITH_TAGS = 16;  // slots the details answer has tags for
constexpr int DISK_SLOTS_ABOVE4_DEFAULT = 4;

struct DiskSlots {
    int slotCount = 1;
    char model[DISK_SLOTS_MAX][DISK_MODEL_SIZE] = {};
    char capacity[DISK_SLOTS_MAX][DISK_CAPACITY_SIZE] = {};
};

// Slots whose tags a page reads: 1, 2 or 16.
int SlotsReadBy(DiskPage page);

// The slot count a page shows for the count the device reported (the above-four-bays page:
// 4 when none or 0 was reported, at most 32; slots past the 16 with tags stay empty). Never
// below 1.
int ClampSlotCount(DiskPage page, int32_t reported);

// Tag numbers of a slot's model and capacity (slot from 0). False past the slots with tags.
bool DiskSlotTags(int slot, uint32_t& modelTag, uint32_t& capacityTag);

// Reads the slots the page reads from a details answer (header included); a tag that is
// missing leaves its slot's text as it was.
void ReadDiskTexts(const uint8_t* answer, int length, DiskPage page, DiskSlots& slots);

// Sets a slot's texts from typed or stored text (tests, the wizard's configuration answer).
void SetDiskText(DiskSlots& slots, int slot, const char* model, const char* capacity);

// A slot holds a disk when its model text is neither empty nor exactly "--".
bool SlotHasDisk(const char* model);
// Disks among the first slotCount slots.
int CountPresentDisks(const DiskSlots& slots);

// The texts for display, decoded by the wire-text rule.
wxString SlotModelText(const DiskSlots& slots, int slot);
wxString SlotCapacityText(const DiskSlots& slots, int slot);
