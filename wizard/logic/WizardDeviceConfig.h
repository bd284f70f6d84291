#pragma once
// What the setup wizard takes from the device's configuration answer (command 2) before it is
// shown, with the rules that decide what reaches the pages: a device that is not set up keeps
// the pages' own code page, zone and clock; a date or time that is not a real one counts as
// absent; addresses are taken only as whole 4-byte values; the disk-slot count is clamped to
// the slots the page has.
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "DiskSlots.h"

struct WizardSettings;

enum WIZARD_ADDRESS {
    WIZARD_ADDR_IP,
    WIZARD_ADDR_MASK,
    WIZARD_ADDR_GATEWAY,
    WIZARD_ADDR_DNS1,
    WIZARD_ADDR_DNS2,
    WIZARD_ADDR_COUNT
};

struct WizardDeviceConfig {
    bool setUp = false;    // tag 32 not 0
    bool hasName = false;  // tag 1
    wxString name;
    bool hasInternalModel = false;  // tag 41
    std::string internalModel;
    bool hasDisplayModel = false;  // tag 73
    std::string displayModel;

    // For set-up devices only: the code page (tag 35) and the zone name (tag 33).
    bool hasCodePage = false;
    int codePage = 0;
    bool hasZoneName = false;
    wxString zoneName;

    // A real date (tag 3, "MMDDYYYY") with a real time (tag 4, "HHMMSS"; "000000" when the
    // device sent no time). Never set when either text is malformed or the time came alone.
    bool deviceTimeValid = false;
    std::string date, time;
    // Set-up devices: the time page starts its clock from the device's time.
    bool giveDeviceTime = false;
    // Tag 42 or, for a device that is not set up but reported a real time, by hand (false).
    bool hasNtpMode = false;
    bool ntpOn = false;
    bool hasNtpServer = false;  // tag 49
    wxString ntpServer;

    bool hasDhcp = false;  // tag 8
    bool dhcp = false;
    bool hasAddress[WIZARD_ADDR_COUNT] = {};  // tags 5, 7, 6, 43, 44
    uint8_t address[WIZARD_ADDR_COUNT][4] = {};

    bool hasDiskCount = false;  // tag 37 (text)
    int diskCount = 0;
    bool hasSlotCount = false;  // tag 13, as the device sent it
    int32_t slotCount = 0;
    DiskSlots disks;  // texts of the first sixteen slots (38/39, 46/47, ...)
};

// Reads a configuration answer (header included). False when it is too short to be one; the
// values then stay as constructed.
bool DecodeWizardDeviceConfig(const uint8_t* answer, int length, WizardDeviceConfig& out);

// The slots the above-four-bays page shows: 4 unless the device reported a count other than
// 0, clamped to the slots the page reads.
int WizardAbove4Slots(const WizardDeviceConfig& config);
// The slots whose disk texts the configuration gives a disk page: 2 on the RAID page; 4 on
// the above-four-bays page, 5 once it shows five slots or more.
int WizardConfigDiskTexts(DiskPage page, int shownSlots);

// The record's models from the answer (kept when the answer has none).
void StoreDeviceConfigModels(const WizardDeviceConfig& config, WizardSettings& record);
