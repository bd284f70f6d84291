#include "DiskChoices.h"

#include <wx/intl.h>

DiskChoicesEnabled EnableChoices(DiskPage page, int present, bool statusReady, bool allowSkip) {
    DiskChoicesEnabled e;
    e.none = (present >= 1 && statusReady) || allowSkip;
    e.single = present >= 1;
    // The modes grow with the disk count: three disks offer RAID-1, RAID-0, JBOD and RAID-5, and a
    // fourth adds RAID-6. With fewer than two the list stays empty.
    if (page == DiskPage::Raid) {
        e.raid1 = e.raid0 = e.jbod = present >= 2;
    } else if (page == DiskPage::RaidAbove4Bays) {
        e.selectRaid = present >= 2;
        if (present >= 2) e.raidModes = {DISK_INIT_RAID1, DISK_INIT_RAID0, DISK_INIT_JBOD};
        if (present >= 3) e.raidModes.push_back(DISK_INIT_RAID5);
        if (present >= 4) e.raidModes.push_back(DISK_INIT_RAID6);
    }
    return e;
}

DiskDefault SelectDefault(DiskPage page, int present) {
    switch (page) {
        case DiskPage::Single:
            return {DiskChoice::Single, DISK_INIT_KEEP};
        case DiskPage::Raid:
            // Also with no disk, where the mirroring choice is disabled: Next is then blocked.
            return {present == 1 ? DiskChoice::Single : DiskChoice::Raid1, DISK_INIT_KEEP};
        case DiskPage::RaidAbove4Bays:
            if (present <= 0) return {DiskChoice::None, DISK_INIT_KEEP};
            if (present == 1) return {DiskChoice::Single, DISK_INIT_KEEP};
            if (present == 2) return {DiskChoice::SelectRaid, DISK_INIT_RAID1};
            if (present <= 4) return {DiskChoice::SelectRaid, DISK_INIT_RAID5};
            return {DiskChoice::SelectRaid, DISK_INIT_RAID6};
    }
    return {};
}

int ModeOfChoice(DiskChoice choice, int raidMode) {
    switch (choice) {
        case DiskChoice::None:
            return DISK_INIT_KEEP;
        case DiskChoice::Single:
            return DISK_INIT_SINGLE;
        case DiskChoice::Raid1:
            return DISK_INIT_RAID1;
        case DiskChoice::Raid0:
            return DISK_INIT_RAID0;
        case DiskChoice::Jbod:
            return DISK_INIT_JBOD;
        case DiskChoice::SelectRaid:
            return raidMode;
    }
    return DISK_INIT_KEEP;
}

wxString DiskModeText(int mode) {
    switch (mode) {
        case DISK_INIT_SINGLE:
            return _("Initialize as single disk volume");
        case DISK_INIT_RAID1:
            return _("Initialize as RAID-1 mirroring disk volume");
        case DISK_INIT_RAID0:
            return _("Initialize as RAID-0 striping disk volume");
        case DISK_INIT_JBOD:
            return _("Initialize as linear disk volume");
        case DISK_INIT_RAID5:
            return _("Initialize as RAID-5 disk volume");
        case DISK_INIT_RAID6:
            return _("Initialize as RAID-6 disk volume");
        default:
            return _("Keep current disk volume and do not initialize disks");
    }
}

wxString DiskLeaveWarning(bool noneChosen) {
    if (noneChosen)
        return _(
            "You selected not to initialize the hard drives. Please make sure the hard "
            "drives have been initialized and the disk volume is ready for use. Otherwise "
            "the server cannot operate properly after the quick configuration.");
    return _(
        "All the data on the disk drives will be erased. Please confirm to proceed the disk "
        "initialization.");
}

// Zero is the only value that counts, so an array still at its 255 preset yields false.
bool AnyDiskReady(const int32_t (&status)[DISK_STATUS_ENTRIES]) {
    for (int32_t s : status)
        if (s == 0) return true;
    return false;
}
