#include "WizardDeviceConfig.h"

#include <cstdlib>

#include "AnswerReader.h"
#include "WallClock.h"
#include "WireText.h"
#include "WizardSettings.h"

namespace {

// A text tag into a field of `width` bytes; false when absent or empty.
bool ReadText(const AnswerReader& reader, uint32_t tag, int width, std::string& out) {
    // Zeroed and capped at 256 bytes; the copy into `out` ends at the first NUL. On failure `out`
    // keeps its old value.
    char field[256] = {};
    if (width > int(sizeof field)) width = int(sizeof field);
    if (!reader.TagText(tag, field, width)) return false;
    out = field;
    return true;
}

bool ReadWireText(const AnswerReader& reader, uint32_t tag, int width, wxString& out) {
    std::string bytes;
    if (!ReadText(reader, tag, width, bytes)) return false;
    out = WireTextToString(bytes);
    return true;
}

// The leading decimal number of a text, as the device writes its numbers.
int DecimalValue(const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); }

// Exactly `size` characters of a text tag (the tag may carry its NUL), else empty.
std::string FixedText(const AnswerReader& reader, uint32_t tag, size_t size) {
    std::string text;
    if (!ReadText(reader, tag, int(size) + 1, text) || text.size() != size) return std::string();
    return text;
}

}  // namespace

// Expects a freshly constructed `out`: flags such as deviceTimeValid and hasDhcp are only ever set
// to true here, so a reused one would carry over earlier values.
bool DecodeWizardDeviceConfig(const uint8_t* answer, int length, WizardDeviceConfig& out) {
    const AnswerReader reader(answer, length);
    if (!reader.HasHeader()) return false;

    uint8_t flag = 0;
    out.setUp = reader.TagBytes(32, &flag, 1) == 1 && flag != 0;
    out.hasName = ReadWireText(reader, 1, 16, out.name);
    out.hasInternalModel = ReadText(reader, 41, 16, out.internalModel);
    out.hasDisplayModel = ReadText(reader, 73, 32, out.displayModel);

    std::string text;
    if (out.setUp && ReadText(reader, 35, 16, text)) {
        out.hasCodePage = true;
        out.codePage = DecimalValue(text);
    }
    wxString zone;
    if (ReadWireText(reader, 33, 64, zone) && out.setUp) {
        out.hasZoneName = true;
        out.zoneName = zone;
    }

    // A time without a date, or any text that is no real date or time, leaves the device's
    // clock unknown: the time page then starts from this computer's clock.
    std::string date = FixedText(reader, 3, 8);
    std::string time = FixedText(reader, 4, 6);
    std::string rawTime;
    // FixedText returns empty both for no time and for a malformed one, and this read tells them
    // apart. Date "03152024" alone means midnight; with the time "1234" the date is dropped too.
    const bool timeSent = ReadText(reader, 4, 16, rawTime);
    if (!date.empty() && (!timeSent || !time.empty())) {
        if (time.empty()) time = "000000";
        WallTime parsed;
        if (ParseDeviceDateTime(wxString(date), wxString(time), &parsed)) {
            out.deviceTimeValid = true;
            out.date = date;
            out.time = time;
        }
    }
    if (out.deviceTimeValid) {
        if (out.setUp) {
            out.giveDeviceTime = true;
        } else {
            // A provisional answer, which has to come before tag 42 is read so that the device's
            // own value wins.
            out.hasNtpMode = true;
            out.ntpOn = false;
        }
    }
    if (ReadText(reader, 42, 16, text)) {
        out.hasNtpMode = true;
        // Only the low byte counts: "256" reads as off.
        out.ntpOn = uint8_t(DecimalValue(text)) != 0;
    }
    out.hasNtpServer = ReadWireText(reader, 49, 32, out.ntpServer);

    if (reader.TagBytes(8, &flag, 1) == 1) {
        out.hasDhcp = true;
        out.dhcp = flag != 0;
    }
    // In the order of WIZARD_ADDRESS, not of the tags: the mask is tag 7 and the gateway tag 6.
    const uint32_t addressTags[WIZARD_ADDR_COUNT] = {5, 7, 6, 43, 44};
    for (int i = 0; i < WIZARD_ADDR_COUNT; ++i)
        out.hasAddress[i] = reader.TagExact(addressTags[i], out.address[i], 4);

    if (ReadText(reader, 37, 5, text)) {
        out.hasDiskCount = true;
        out.diskCount = DecimalValue(text);
    }
    int32_t slots = 0;
    if (reader.TagInt(13, slots) > 0) {
        out.hasSlotCount = true;
        out.slotCount = slots;
    }
    // Set to the number of slots that have tags, not to tag 13, which may be absent or out of
    // range; WizardAbove4Slots clamps that one separately.
    out.disks.slotCount = DISK_SLOTS_WITH_TAGS;
    ReadDiskTexts(answer, length, DiskPage::RaidAbove4Bays, out.disks);
    return true;
}

int WizardAbove4Slots(const WizardDeviceConfig& config) {
    return ClampSlotCount(DiskPage::RaidAbove4Bays, config.hasSlotCount ? config.slotCount : 0);
}

int WizardConfigDiskTexts(DiskPage page, int shownSlots) {
    switch (page) {
        case DiskPage::Single:
            return 0;
        case DiskPage::Raid:
            return 2;
        case DiskPage::RaidAbove4Bays:
            return shownSlots >= 5 ? 5 : 4;
    }
    return 0;
}

void StoreDeviceConfigModels(const WizardDeviceConfig& config, WizardSettings& record) {
    if (config.hasInternalModel) SetSettingsText(record.internalModel, config.internalModel);
    if (config.hasDisplayModel) SetSettingsText(record.displayModel, config.displayModel);
}
