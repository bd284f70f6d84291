// Fuzz target over the windows' readers of device answers: the details rows, the
// configuration answer of the sheet and of the wizard, the time-zone list, the interface
// records with the panel's rules over them, the disk slots and the confirmation rows built
// from what the wizard took.
// Input: the whole answer (header and tags), copied into a buffer of exactly its size so a
// read past its end is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConfirmRows.h"
#include "DetailRows.h"
#include "DiskSlots.h"
#include "FuzzChecks.h"
#include "InterfaceRecordReader.h"
#include "InterfaceRecordRules.h"
#include "Packet.h"
#include "ServerConfigAnswer.h"
#include "TimeZoneTables.h"
#include "WireText.h"
#include "WizardDeviceConfig.h"
#include "WizardSettings.h"

using namespace fuzzcheck;

namespace {

// A device text is at most 255 bytes; ISO-8859-1 doubles it in UTF-8.
constexpr size_t kDeviceTextUtf8 = 2 * 255;

void CheckDetails(const uint8_t* answer, int length) {
    const std::vector<DetailRow> rows = BuildDetailRows(answer, length);
    // Name, version, blanks, the older layout's blocks with eight wireless blocks, the DNS
    // and drive rows, the serial: well below 300; records add eight rows each.
    Require(rows.size() <= 300 + 8 * size_t(MaxInterfaceRecords(length)));
    Require(!rows.empty() && rows[0].label == "Server Name");
    for (const DetailRow& row : rows) {
        RequireUtf8(row.label, 200);
        // A drive row joins two texts; the version row a version and a build text.
        RequireUtf8(row.value, 2 * kDeviceTextUtf8 + 8);
    }
    // A translator whose texts carry further markers changes nothing but the labels.
    const auto odd = [](const char* key) { return std::string("%s%d%%") + key; };
    const std::vector<DetailRow> translated = BuildDetailRows(answer, length, odd);
    Require(translated.size() == rows.size());
}

void CheckInterfaceRecords(const uint8_t* answer, int length, int32_t count) {
    const int most = MaxInterfaceRecords(length);
    Require(most >= 0 && most <= length);
    for (const int32_t asked : {count, INT32_MAX, int32_t(-1)}) {
        const std::vector<NETWORK_INTERFACE> all =
            ReadInterfaceRecords(answer, length, asked, false);
        Require(all.size() <= size_t(std::max(0, std::min<int32_t>(asked, most))));
        for (const NETWORK_INTERFACE& r : all) RequireTerminated(r.name);
    }
    const std::vector<NETWORK_INTERFACE> named = ReadInterfaceRecords(answer, length, count, true);
    std::vector<int32_t> pairs, modes;
    BuildPairGroupLists(named, pairs, modes);
    Require(pairs.size() <= size_t(PAIR_SLOTS) && modes.size() <= size_t(MAX_TRUNK_GROUPS));
    for (int32_t p : pairs) Require(p >= PAIR_NOT_DESCRIBED && p <= MAX_TRUNK_GROUPS);
    const std::vector<PortTabPlan> tabs = PlanPortTabs(pairs);
    Require(tabs.size() <= size_t(2 * PAIR_SLOTS));
    for (const PortTabPlan& tab : tabs) {
        Require(tab.port >= 0 && tab.port < 2 * PAIR_SLOTS);
        Require(tab.members.size() <= size_t(NETWORK_INTERFACE_MAX_MEMBERS));
        TabValues(named, tab);
    }
    int bonds = 0;
    std::vector<NETWORK_INTERFACE> out = BuildInterfaceRecords(pairs, modes, named, bonds);
    SortRecordsByMode(out);
    Require(out.size() <= size_t(2 * PAIR_SLOTS));
    for (const NETWORK_INTERFACE& r : out) {
        RequireTerminated(r.name);
        Require(r.memberCount >= 1 && r.memberCount <= NETWORK_INTERFACE_MAX_MEMBERS);
        for (int i = 0; i < r.memberCount; ++i) Require(r.members[i] < 2 * PAIR_SLOTS);
        Require(r.memberCount == 1 || (r.bondMode >= 10 && r.bondMode <= 16));
    }
}

void CheckServerConfig(const uint8_t* answer, int length) {
    ServerConfig c;
    if (!ParseServerConfig(answer, length, c)) {
        Require(length < PACKET_HEADER_SIZE);
        return;
    }
    RequireTerminated(c.deviceName);
    RequireTerminated(c.timeZoneName);
    RequireTerminated(c.timeServer);
    Require(c.portCount >= 1 && c.portCount <= CONFIG_MAX_PORTS);
    Require(c.interfaceCount >= 0 && c.interfaceCount <= MaxInterfaceRecords(length));
    Require(c.interfaces.size() <= size_t(c.interfaceCount));
    for (const NETWORK_INTERFACE& r : c.interfaces) {
        RequireTerminated(r.name);
        Require(r.name[0] != '\0');
    }
    Require(c.dateText.empty() || c.dateText.size() == 8);
    Require(c.timeText.empty() || c.timeText.size() == 6);
    Require(c.timeText.empty() || !c.dateText.empty());
    if (c.deviceTimeValid) {
        Require(c.setUp && IsValidDeviceDate(c.dateText));
        Require(c.timeText.empty() || IsValidDeviceTime(c.timeText));
    }
    ChooseNetworkPage(c);
    // The zone text as the time panel shows it.
    RequireWx(WireTextToString(c.timeZoneName, sizeof c.timeZoneName), 63);
    RequireWx(WireTextToString(c.deviceName, sizeof c.deviceName), 15);
}

void CheckZones(const uint8_t* answer, int length) {
    const ZoneList zones = ParseZoneList(answer, length);
    Require(zones.count >= 0 && size_t(zones.count) <= zones.names.size());
    std::vector<wxString> deviceZones;
    for (const std::string& name : zones.names) {
        RequireUtf8(name, 2 * PACKET_ALL_TAGS_TEXT_SIZE);
        deviceZones.push_back(wxString::FromUTF8(name.data(), name.size()));
        RequireWx(deviceZones.back(), PACKET_ALL_TAGS_TEXT_SIZE);
    }
    for (const char* version : {"4.0.5", "3.8.2", "5.0.0"}) {
        const std::vector<wxString> list =
            BuildZoneList(version, deviceZones, zones.count, int(zones.names.size() & 1));
        Require(list.size() <= std::max<size_t>(TIME_ZONE_ROWS_NEW + 1, size_t(zones.count)));
        if (!list.empty()) FindZone(list, list.back());
    }
}

// The texts of a slot end inside their fields; a cut keeps all but a split character.
void CheckSlots(const DiskSlots& slots, int shown) {
    for (int i = 0; i < DISK_SLOTS_MAX; ++i) {
        RequireTerminated(slots.model[i]);
        RequireTerminated(slots.capacity[i]);
        RequireWx(SlotModelText(slots, i), DISK_MODEL_SIZE - 1);
        RequireWx(SlotCapacityText(slots, i), DISK_CAPACITY_SIZE - 1);
    }
    DiskSlots counted = slots;
    counted.slotCount = shown;
    const int present = CountPresentDisks(counted);
    Require(present >= 0 && present <= std::max(0, std::min(shown, int(DISK_SLOTS_MAX))));
}

void CheckDiskTexts(const uint8_t* answer, int length) {
    for (DiskPage page : {DiskPage::Single, DiskPage::Raid, DiskPage::RaidAbove4Bays}) {
        DiskSlots slots;
        ReadDiskTexts(answer, length, page, slots);
        for (int i = 0; i < SlotsReadBy(page); ++i) {
            uint32_t modelTag = 0, capacityTag = 0;
            Require(DiskSlotTags(i, modelTag, capacityTag));
            char raw[256] = {};
            const int n = FindTag(answer, length, modelTag, raw, int(sizeof raw));
            if (n <= 0) continue;
            // What was sent up to its NUL, cut by at most one character's bytes.
            const size_t sent = strnlen(raw, size_t(n));
            const size_t kept = std::strlen(slots.model[i]);
            Require(kept <= sent && std::memcmp(raw, slots.model[i], kept) == 0);
            Require(kept + 3 >= std::min<size_t>(sent, DISK_MODEL_SIZE - 1));
        }
        int32_t reported = 0;
        FindTagInt(answer, length, 13, reported);
        const int shown = ClampSlotCount(page, reported);
        // The above-four-bays page shows up to 32 slots; those past the ones with tags stay empty.
        const int most = page == DiskPage::RaidAbove4Bays ? DISK_SLOTS_MAX : SlotsReadBy(page);
        Require(shown >= 1 && shown <= most);
        for (int i = SlotsReadBy(page); i < DISK_SLOTS_MAX; ++i)
            Require(slots.model[i][0] == 0 && slots.capacity[i][0] == 0);
        CheckSlots(slots, shown);
    }
}

// The record as the pages fill it from the wizard's configuration, then the report.
void CheckWizardConfig(const uint8_t* answer, int length) {
    WizardDeviceConfig config;
    if (!DecodeWizardDeviceConfig(answer, length, config)) {
        Require(length < PACKET_HEADER_SIZE);
        return;
    }
    RequireWx(config.name, 15);
    RequireWx(config.zoneName, 63);
    RequireWx(config.ntpServer, 31);
    Require(config.internalModel.size() <= 15 && config.displayModel.size() <= 31);
    Require(config.internalModel.find('\0') == std::string::npos);
    Require(config.displayModel.find('\0') == std::string::npos);
    if (config.deviceTimeValid) Require(config.date.size() == 8 && config.time.size() == 6);
    const int above4 = WizardAbove4Slots(config);
    Require(above4 >= 1 && above4 <= DISK_SLOTS_MAX);
    CheckSlots(config.disks, above4);

    auto record = std::make_unique<WizardSettings>();
    StoreDeviceConfigModels(config, *record);
    RequireTerminated(record->internalModel);
    RequireTerminated(record->displayModel);
    SetSettingsText(record->serverName, StringToWireText(config.name));
    SetSettingsText(record->timeZoneName, StringToWireText(config.zoneName));
    SetSettingsText(record->ntpServer, StringToWireText(config.ntpServer));
    SetSettingsText(record->date, config.date);
    SetSettingsText(record->time, config.time);
    record->manualTime = config.deviceTimeValid;
    record->ntpOn = config.ntpOn;
    record->dhcp = config.dhcp;
    record->codePage = config.codePage;
    std::memcpy(record->ipAddress, config.address[WIZARD_ADDR_IP], 4);
    record->diskCount = above4;
    for (int i = 0; i < above4; ++i) {
        SetSettingsText(record->diskModels[i], config.disks.model[i]);
        SetSettingsText(record->diskCapacities[i], config.disks.capacity[i]);
    }
    const ConfirmReport report =
        BuildConfirmReport(*record, int64_t(config.slotCount) * 1000,
                           [](int cp) { return wxString::Format("%d", cp); });
    Require(report.clockRow < int(report.rows.size()));
    for (const ConfirmRow& row : report.rows) {
        RequireWx(row.label, 200);
        RequireWx(row.value, 600);
    }
}

// A record whose fixed fields were filled with raw bytes, none of them terminated: the
// report reads each field within its width.
void CheckRawRecord(const uint8_t* data, size_t size) {
    if (size == 0) return;
    auto record = std::make_unique<WizardSettings>();
    size_t at = 0;
    auto fill = [&](void* field, size_t width) {
        auto* out = static_cast<uint8_t*>(field);
        for (size_t i = 0; i < width; ++i) out[i] = data[at++ % size];
    };
    fill(record->serverName, sizeof record->serverName);
    fill(record->timeZoneName, sizeof record->timeZoneName);
    fill(record->date, sizeof record->date);
    fill(record->time, sizeof record->time);
    fill(record->ntpServer, sizeof record->ntpServer);
    fill(record->ipAddress, 4);
    fill(record->primaryDns, 4);
    for (int i = 0; i < WIZARD_MAX_DISKS; ++i) {
        fill(record->diskModels[i], sizeof record->diskModels[i]);
        fill(record->diskCapacities[i], sizeof record->diskCapacities[i]);
    }
    int32_t numbers[4] = {};
    fill(numbers, sizeof numbers);
    record->diskCount = numbers[0];
    record->diskInitMode = numbers[1];
    record->codePage = numbers[2];
    record->manualTime = 1;
    record->ntpOn = 1;
    record->captureTime = numbers[3];
    const ConfirmReport report = BuildConfirmReport(*record, int64_t(numbers[3]) * 977, nullptr);
    Require(report.rows.size() <= 20 + size_t(WIZARD_MAX_DISKS));
    for (const ConfirmRow& row : report.rows) {
        RequireWx(row.label, 200);
        RequireWx(row.value, 600);
    }
    const wxString clock =
        FormatManualTime(record->date, sizeof record->date, record->time, sizeof record->time,
                         int64_t(numbers[3]) * 1000, int64_t(numbers[2]) * 1000);
    Require(clock.empty() || clock.length() == 19);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const int length = int(size);
    const std::unique_ptr<uint8_t[]> answer(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(answer.get(), data, size);
    const uint8_t* a = size ? answer.get() : nullptr;

    CheckDetails(a, length);
    int32_t count = 0;
    FindTagInt(a, length, INTERFACE_COUNT_TAG, count);
    CheckInterfaceRecords(a, length, count);
    CheckServerConfig(a, length);
    CheckZones(a, length);
    CheckDiskTexts(a, length);
    CheckWizardConfig(a, length);
    CheckRawRecord(a, size);
    return 0;
}
