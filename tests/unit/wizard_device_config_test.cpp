// The setup wizard's reading of the configuration answer (command 2): what reaches the pages
// for set-up devices and for devices that are not, dates and times present, absent and
// malformed, whole addresses only, the slot count of the above-four-bays page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DeviceDatagram.h"
#include "WizardDeviceConfig.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

// The tests here build a device's configuration answer in memory and check what decoding makes of
// it. The Answer helper collects tagged entries in a DeviceDatagram; its Decode builds the bytes
// and runs DecodeWizardDeviceConfig over them, so a chain of setters has to end in Decode. The
// record that comes out goes into the expectations directly or on through WizardAbove4Slots,
// WizardConfigDiskTexts and StoreDeviceConfigModels. The tests share no state but this constant
// address, which every datagram is given.
const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0x01};

// Each setter adds one entry and returns the helper itself. Chaining on a temporary works because
// the temporary lives until the end of the full expression, and Decode returns its record by
// value.
struct Answer {
    DeviceDatagram d{kMac, CMD_READ_CONFIG};
    // The flag travels as one raw byte under tag 32. The slot count and disk text tests leave it
    // out, since those values are read without it.
    Answer& SetUp(uint8_t flag) {
        d.Bytes(32, &flag, 1);
        return *this;
    }
    Answer& Text(uint32_t tag, const char* text) {
        d.Text(tag, text);
        return *this;
    }
    // The length sent is the vector's own, so a case can send an address that is too short or too
    // long.
    Answer& Bytes(uint32_t tag, std::vector<uint8_t> b) {
        d.Bytes(tag, b.data(), int(b.size()));
        return *this;
    }
    Answer& Int(uint32_t tag, int32_t v) {
        d.Int(tag, v);
        return *this;
    }
    // The decoder takes a bare pointer and length, so the bytes are held in a local until it
    // returns. EXPECT is used because gtest's ASSERT macros work only in functions returning void;
    // after a refusal the test therefore goes on.
    WizardDeviceConfig Decode() const {
        const std::vector<uint8_t> bytes = d.Build();
        WizardDeviceConfig c;
        EXPECT_TRUE(DecodeWizardDeviceConfig(bytes.data(), int(bytes.size()), c));
        return c;
    }
};

// Numbers sent as text arrive converted: "950" becomes the number 950 and "1" under tag 42 becomes
// ntpOn. Date and time keep their digits, the date in month, day, year order.
TEST(WizardDeviceConfig, ASetUpDeviceGivesItsCodePageZoneAndClock) {
    const WizardDeviceConfig c = Answer()
                                     .SetUp(1)
                                     .Text(1, "office")
                                     .Text(41, "PL2200")
                                     .Text(73, "HR-219")
                                     .Text(35, "950")
                                     .Text(33, "Europe/Berlin")
                                     .Text(3, "12192026")
                                     .Text(4, "235958")
                                     .Text(42, "1")
                                     .Text(49, "pool.ntp.invalid")
                                     .Decode();
    EXPECT_TRUE(c.setUp);
    EXPECT_EQ(c.name, "office");
    EXPECT_EQ(c.internalModel, "PL2200");
    EXPECT_EQ(c.displayModel, "HR-219");
    EXPECT_TRUE(c.hasCodePage);
    EXPECT_EQ(c.codePage, 950);
    EXPECT_TRUE(c.hasZoneName);
    EXPECT_EQ(c.zoneName, "Europe/Berlin");
    // Two separate answers: the first says that date and time are real ones, the second that the
    // page should use them. They part ways when the set-up flag is 0.
    EXPECT_TRUE(c.deviceTimeValid);
    EXPECT_TRUE(c.giveDeviceTime);
    EXPECT_EQ(c.date, "12192026");
    EXPECT_EQ(c.time, "235958");
    EXPECT_TRUE(c.hasNtpMode);
    EXPECT_TRUE(c.ntpOn);
    EXPECT_EQ(c.ntpServer, "pool.ntp.invalid");
}

TEST(WizardDeviceConfig, ADeviceNotSetUpKeepsThePagesDefaultsAndIsSetByHand) {
    // Tags 35 and 33 are sent on purpose. With flag 0 they have to be ignored, which leaving them
    // out would not show.
    const WizardDeviceConfig c = Answer()
                                     .SetUp(0)
                                     .Text(35, "950")
                                     .Text(33, "Europe/Berlin")
                                     .Text(3, "01012020")
                                     .Text(4, "000000")
                                     .Decode();
    EXPECT_FALSE(c.setUp);
    EXPECT_FALSE(c.hasCodePage);
    EXPECT_FALSE(c.hasZoneName);
    EXPECT_TRUE(c.deviceTimeValid);
    EXPECT_FALSE(c.giveDeviceTime);  // its clock is of no use
    // No tag 42 was sent here. Flag 0 together with a real date and time is what makes the mode
    // known, and it is then off.
    EXPECT_TRUE(c.hasNtpMode);
    EXPECT_FALSE(c.ntpOn);

    // Tag 42 decides over the by-hand default.
    const WizardDeviceConfig ntp =
        Answer().SetUp(0).Text(3, "01012020").Text(4, "000000").Text(42, "1").Decode();
    EXPECT_TRUE(ntp.hasNtpMode);
    EXPECT_TRUE(ntp.ntpOn);
    // Without a real time nothing is said about the mode.
    const WizardDeviceConfig none = Answer().SetUp(0).Decode();
    EXPECT_FALSE(none.hasNtpMode);
    EXPECT_FALSE(none.setUp);
}

TEST(WizardDeviceConfig, DatesAndTimesThatAreNoRealOnesCountAsAbsent) {
    struct Case {
        const char* date;  // null: tag left out
        const char* time;
        bool valid;
        const char* usedTime;
    };
    const Case cases[] = {
        {"02292024", "120000", true, "120000"},  // a leap day
        {"12192026", nullptr, true, "000000"},   // a date alone: midnight
        {nullptr, "120000", false, ""},          // a time alone
        {nullptr, nullptr, false, ""},          {"00000000", "000000", false, ""},  // never set
        {"13012026", "120000", false, ""},                                          // month 13
        {"02302026", "120000", false, ""},                                          // 30 February
        {"02292025", "120000", false, ""},                                          // no leap year
        {"1219202", "120000", false, ""},                                           // short date
        {"12a92026", "120000", false, ""},      {"12192026", "240000", false, ""},  // hour 24
        {"12192026", "126000", false, ""},                                          // minute 60
        {"12192026", "120060", false, ""},                                          // second 60
        {"12192026", "12000", false, ""},  // short time sent
        {"12192026", "1200x0", false, ""},      {"", "", false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.date ? k.date : "-") + " " + (k.time ? k.time : "-"));
        Answer a;
        a.SetUp(1);
        if (k.date) a.Text(3, k.date);
        if (k.time) a.Text(4, k.time);
        const WizardDeviceConfig c = a.Decode();
        EXPECT_EQ(c.deviceTimeValid, k.valid);
        EXPECT_EQ(c.giveDeviceTime, k.valid);
        if (k.valid) {
            EXPECT_EQ(c.time, k.usedTime);
        }
        EXPECT_FALSE(c.hasNtpMode);
    }
}

TEST(WizardDeviceConfig, AddressesOnlyAsWholeFourByteValues) {
    const WizardDeviceConfig c = Answer()
                                     .SetUp(1)
                                     .Bytes(8, {1})
                                     .Bytes(5, {10, 99, 0, 10})
                                     .Bytes(7, {255, 255})         // cut short
                                     .Bytes(6, {10, 99, 0, 1, 7})  // too long
                                     .Bytes(43, {8, 8, 4, 4})
                                     .Decode();
    EXPECT_TRUE(c.hasDhcp);
    EXPECT_TRUE(c.dhcp);
    EXPECT_TRUE(c.hasAddress[WIZARD_ADDR_IP]);
    EXPECT_EQ(std::vector<uint8_t>(c.address[WIZARD_ADDR_IP], c.address[WIZARD_ADDR_IP] + 4),
              (std::vector<uint8_t>{10, 99, 0, 10}));
    EXPECT_FALSE(c.hasAddress[WIZARD_ADDR_MASK]);
    EXPECT_FALSE(c.hasAddress[WIZARD_ADDR_GATEWAY]);
    EXPECT_TRUE(c.hasAddress[WIZARD_ADDR_DNS1]);
    EXPECT_FALSE(c.hasAddress[WIZARD_ADDR_DNS2]);
    const uint8_t zero[4] = {};
    EXPECT_EQ(std::memcmp(c.address[WIZARD_ADDR_MASK], zero, 4), 0);
}

TEST(WizardDeviceConfig, SlotCountOfTheAboveFourBaysPageIsClamped) {
    struct Case {
        bool sent;
        int32_t tag13;
        int slots;
        int texts;
    };
    const Case cases[] = {
        {false, 0, 4, 4},  {true, 0, 4, 4},   {true, 6, 6, 5},           {true, 5, 5, 5},
        {true, 3, 3, 4},   {true, -1, 4, 4},  {true, 0x7FFFFFFF, 32, 5}, {true, 16, 16, 5},
        {true, 32, 32, 5}, {true, 33, 32, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag13);
        Answer a;
        if (k.sent) a.Int(13, k.tag13);
        const WizardDeviceConfig c = a.Decode();
        EXPECT_EQ(WizardAbove4Slots(c), k.slots);
        EXPECT_EQ(WizardConfigDiskTexts(DiskPage::RaidAbove4Bays, WizardAbove4Slots(c)), k.texts);
    }
    EXPECT_EQ(WizardConfigDiskTexts(DiskPage::Raid, 2), 2);
    EXPECT_EQ(WizardConfigDiskTexts(DiskPage::Single, 1), 0);
}

// Tags 38 and 39 fill the first slot and tag 62 the model at index 4. The count of 2 comes from
// tag 37 alone and is not derived from the slots that have texts.
TEST(WizardDeviceConfig, DiskTextsCountAndModelsIntoTheRecord) {
    const WizardDeviceConfig c = Answer()
                                     .Text(37, "2")
                                     .Text(38, "KD-4000")
                                     .Text(39, "4000 GB")
                                     .Text(62, "KD-2000")
                                     .Text(41, "PL4400")
                                     .Decode();
    EXPECT_TRUE(c.hasDiskCount);
    EXPECT_EQ(c.diskCount, 2);
    EXPECT_STREQ(c.disks.model[0], "KD-4000");
    EXPECT_STREQ(c.disks.capacity[0], "4000 GB");
    EXPECT_STREQ(c.disks.model[1], "");
    EXPECT_STREQ(c.disks.model[4], "KD-2000");

    // Both fields are filled beforehand so that an overwritten one can be told from one that was
    // kept.
    WizardSettings record;
    SetSettingsText(record.internalModel, "PL2200");
    SetSettingsText(record.displayModel, "HR-219");
    StoreDeviceConfigModels(c, record);
    EXPECT_STREQ(record.internalModel, "PL4400");
    EXPECT_STREQ(record.displayModel, "HR-219");  // no tag 73: kept
}

TEST(WizardDeviceConfig, OverlongTextsAreCutAndShortAnswersRefused) {
    const std::string longName(40, 'n');
    const WizardDeviceConfig c =
        Answer().Text(1, longName.c_str()).Text(41, longName.c_str()).Decode();
    EXPECT_EQ(c.name.length(), 15u);
    EXPECT_EQ(c.internalModel.size(), 15u);

    WizardDeviceConfig untouched;
    const uint8_t shortAnswer[8] = {};
    EXPECT_FALSE(DecodeWizardDeviceConfig(shortAnswer, int(sizeof shortAnswer), untouched));
    EXPECT_FALSE(DecodeWizardDeviceConfig(nullptr, 0, untouched));
    EXPECT_FALSE(untouched.setUp);
}

}  // namespace
}  // namespace tavori::test
