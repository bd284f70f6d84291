// What the disk pages offer and choose, from the number of disks found and their status.
// The pages only move these answers onto their radio buttons and combo box.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// The three disk pages, by the device's number of slots.
enum class DiskPage { Single, Raid, RaidAbove4Bays };

// The radio buttons of the pages (Single page: None and Single only; RAID page: no
// SelectRaid; above-four-bays page: None, Single and SelectRaid with its combo box).
enum class DiskChoice { None, Single, Raid1, Raid0, Jbod, SelectRaid };

// Disk-initialisation modes as the record and the device know them.
enum DISK_INIT_MODE {
    DISK_INIT_KEEP = 0,
    DISK_INIT_SINGLE = 1,
    DISK_INIT_RAID1 = 2,
    DISK_INIT_RAID0 = 3,
    DISK_INIT_JBOD = 4,
    DISK_INIT_RAID5 = 5,
    DISK_INIT_RAID6 = 6,
};

constexpr int DISK_SLOTS_MAX = 32;      // the record's and the pages' arrays
constexpr int DISK_STATUS_ENTRIES = 8;  // entries of the disk-status query

struct DiskChoicesEnabled {
    bool none = false;
    bool single = false;
    bool raid1 = false;
    bool raid0 = false;
    bool jbod = false;
    bool selectRaid = false;     // also the label and the combo box
    std::vector<int> raidModes;  // combo items in order, each a DISK_INIT_MODE
};

// `present`: disks found among the shown slots; `statusReady`: a slot already holds a ready
// volume; `allowSkip`: the "Allow Skip Format Disk" setting.
DiskChoicesEnabled EnableChoices(DiskPage page, int present, bool statusReady, bool allowSkip);

struct DiskDefault {
    DiskChoice choice = DiskChoice::None;
    int raidMode = DISK_INIT_KEEP;  // combo item to select (SelectRaid only), else 0
};

// The choice a fill or a Rescan puts on the page, replacing the user's.
DiskDefault SelectDefault(DiskPage page, int present);

// The mode a selected choice stores; `raidMode` is the combo item's mode (SelectRaid only).
int ModeOfChoice(DiskChoice choice, int raidMode);

// Text of a mode in the combo box and on the confirmation page (translated).
wxString DiskModeText(int mode);

// The warning before the page is left: the keep-disks text or the erase text (translated).
wxString DiskLeaveWarning(bool noneChosen);

// True when one of the status entries is 0 (a disk that already holds a ready volume).
bool AnyDiskReady(const int32_t (&status)[DISK_STATUS_ENTRIES]);
