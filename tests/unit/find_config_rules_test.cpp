// The name, address and time dialog's rules: what an answer fills in, the address boxes'
// focus rule and the OK table.
#include <gtest/gtest.h>

#include "DeviceDatagram.h"
#include "FindConfigRules.h"

namespace tavori::test {
namespace {

// Exercises the dialog's rules on plain texts and numbers, without opening a window. One group
// reads an answer datagram into values, others judge single address and name texts, and the
// largest runs the check behind OK. Those OK tests start from Unchanged(), alter some fields and
// pass the result with the matching Initial() to CheckFindConfigOk. Because the two agree at the
// start, a refusal or a raised flag can only come from the altered fields.
const uint8_t kMac[6] = {0x00, 0x11, 0x32, 0xaa, 0xbb, 0xcc};

FindConfigTexts Unchanged() {
    FindConfigTexts t;
    t.name = "nas1";
    t.year = "2024";
    t.month = "02";
    t.day = "28";
    t.hour = "12";
    t.minute = "30";
    t.second = "45";
    t.address = "192.168.1.100";
    t.mask = "255.255.255.0";
    t.gateway = "192.168.1.1";
    t.dhcp = false;
    return t;
}

// The state those texts came from: a fixed 192.168.1.100/24 with gateway 192.168.1.1.
FindConfigInitial Initial() {
    FindConfigValues values;
    values.address = 0xC0A80164;
    values.mask = 0xFFFFFF00;
    values.gateway = 0xC0A80101;
    return InitialFrom(Unchanged(), values);
}

// The Date texts put the field name in double quotes and the Time texts in single quotes. Whole
// messages are compared, so that difference matters.
const char kYear[] = "The year in the \"Date\" field is invalid, please try again.";
const char kMonth[] = "The month in the \"Date\" field is invalid, please try again.";
const char kDay[] = "The day in the \"Date\" field is invalid, please try again.";
const char kHour[] = "The hour in the 'Time' field is invalid, please try again.";
const char kMinute[] = "The minute in the 'Time' field is invalid, please try again.";
const char kSecond[] = "The second in the 'Time' field is invalid, please try again.";
const char kEmptyAddress[] = "The IP address or subnet mask cannot be empty, please try again.";

TEST(FindConfigAnswer, FillsFieldsFromTags) {
    const uint8_t address[4] = {192, 168, 1, 100}, mask[4] = {255, 255, 255, 0},
                  gateway[4] = {192, 168, 1, 1}, dhcp[1] = {1};
    const auto answer = DeviceDatagram(kMac, 2)
                            .Text(1, "nas1")
                            .Text(3, "02282024")
                            .Text(4, "123045")
                            .Bytes(8, dhcp, 1)
                            .Bytes(5, address, 4)
                            .Bytes(7, mask, 4)
                            .Bytes(6, gateway, 4)
                            .Build();
    const FindConfigValues v = ReadFindConfigAnswer(answer.data(), int(answer.size()));
    EXPECT_EQ(v.name, "nas1");
    EXPECT_EQ(v.month, "02");
    EXPECT_EQ(v.day, "28");
    EXPECT_EQ(v.year, "2024");
    EXPECT_EQ(v.hour, "12");
    EXPECT_EQ(v.minute, "30");
    EXPECT_EQ(v.second, "45");
    EXPECT_TRUE(v.dhcp);
    EXPECT_EQ(DottedAddress(v.address), "192.168.1.100");
    EXPECT_EQ(DottedAddress(v.mask), "255.255.255.0");
    EXPECT_EQ(DottedAddress(v.gateway), "192.168.1.1");

    // Short date, time and address values are left out; no answer at all fills nothing.
    const uint8_t three[3] = {10, 0, 0};
    const auto shortAnswer =
        DeviceDatagram(kMac, 2).Text(3, "0228202").Text(4, "12304").Bytes(5, three, 3).Build();
    const FindConfigValues s = ReadFindConfigAnswer(shortAnswer.data(), int(shortAnswer.size()));
    EXPECT_TRUE(s.month.empty() && s.year.empty() && s.hour.empty() && s.second.empty());
    EXPECT_EQ(s.address, 0u);
    EXPECT_FALSE(s.dhcp);
    EXPECT_TRUE(ReadFindConfigAnswer(nullptr, 0).name.empty());
}

TEST(FindConfigAddress, LeavingABoxKeepsOrRestores) {
    const struct {
        const char* text;
        const char* initial;
        AddressLeaveAction action;
    } cases[] = {
        {"10.0.0.5", "192.168.1.100", AddressLeaveAction::Keep},
        {"0.0.0.0", "192.168.1.100", AddressLeaveAction::RestoreAndRefocus},
        {"1.2.3", "192.168.1.100", AddressLeaveAction::RestoreAndRefocus},
        {"", "192.168.1.100", AddressLeaveAction::RestoreAndRefocus},
        {"256.1.1.1", "0.0.0.0", AddressLeaveAction::RestoreAndRefocus},
        // A box still at its unusable initial text stays: nothing to put back, no refocus,
        // so two such boxes cannot pull the focus from each other.
        {"0.0.0.0", "0.0.0.0", AddressLeaveAction::Keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnAddressLeft(c.text, c.initial), c.action) << c.text << " / " << c.initial;
    EXPECT_FALSE(IsUsableAddressText("0.0.0.0"));
    EXPECT_TRUE(IsUsableAddressText("0.0.0.1"));
}

TEST(FindConfigName, SpecialCharacters) {
    for (const char* c : {"\"", ",", ";", "/", "\\", ":", "|", "+", "=", "*", "?", "<", ">", "'",
                          "`", "[", "]", "%"})
        EXPECT_TRUE(HasSpecialCharacter(wxString("nas") + c)) << c;
    EXPECT_FALSE(HasSpecialCharacter("nas-1_x.y (2)"));
}

TEST(FindConfigOk, DateAndTimeTable) {
    const struct {
        const char* year;
        const char* month;
        const char* day;
        const char* hour;
        const char* minute;
        const char* second;
        const char* message;  // null: accepted
    } cases[] = {
        {"1971", "01", "01", "00", "00", "00", nullptr},
        {"2036", "12", "31", "23", "59", "59", nullptr},
        {"1970", "01", "01", "00", "00", "00", kYear},
        {"2037", "01", "01", "00", "00", "00", kYear},
        {"2024", "02", "29", "12", "00", "00", nullptr},  // leap year
        {"2023", "02", "29", "12", "00", "00", kDay},
        {"2000", "02", "29", "12", "00", "00", nullptr},
        {"2024", "04", "31", "12", "00", "00", kDay},
        {"2024", "00", "10", "12", "00", "00", kMonth},
        {"2024", "13", "10", "12", "00", "00", kMonth},
        {"2024", "05", "00", "12", "00", "00", kDay},
        {"2024", "05", "10", "24", "00", "00", kHour},
        {"2024", "05", "10", "12", "60", "00", kMinute},
        {"2024", "05", "10", "12", "00", "60", kSecond},
        {"20x4", "05", "10", "12", "00", "00", kYear},
        {"2024", "+5", "10", "12", "00", "00", kMonth},
        {"2024", "05", "10", "-1", "00", "00", kHour},
        // Empty fields are reported in the order year, month, day, hour, minute, second.
        {"", "", "", "", "", "", kYear},
        {"2024", "", "", "", "", "", kMonth},
        {"2024", "05", "", "", "", "", kDay},
        {"2024", "05", "10", "", "", "", kHour},
        {"2024", "05", "10", "12", "", "", kMinute},
        {"2024", "05", "10", "12", "00", "", kSecond},
        {"2024", "13", "10", "12", "00", "", kSecond},  // emptiness before ranges
    };
    for (const auto& c : cases) {
        FindConfigTexts t = Unchanged();
        t.year = c.year;
        t.month = c.month;
        t.day = c.day;
        t.hour = c.hour;
        t.minute = c.minute;
        t.second = c.second;
        const FindConfigVerdict v = CheckFindConfigOk(t, Initial());
        const std::string row = std::string(c.year) + "-" + c.month + "-" + c.day + " " + c.hour +
                                ":" + c.minute + ":" + c.second;
        if (!c.message) {
            EXPECT_EQ(v.outcome, FindConfigOutcome::Close) << row;
            continue;
        }
        EXPECT_EQ(v.outcome, FindConfigOutcome::FieldMessage) << row;
        EXPECT_EQ(v.message, c.message) << row;
        EXPECT_NE(v.field, FindConfigField::None) << row;
    }
}

TEST(FindConfigOk, NameComesFirst) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "The server name cannot be empty."},
        {"abcdefghijklmno", "The server name is too long."},
        {"nas_1", "The server name contains invalid characters."},
        {"12345", "The server name cannot be pure number."},
        {"-nas", "The server name cannot start with '-'."},
    };
    for (const auto& c : cases) {
        FindConfigTexts t = Unchanged();
        t.name = c.name;
        t.year = "";  // a later rule would fail too
        const FindConfigVerdict v = CheckFindConfigOk(t, Initial());
        EXPECT_EQ(v.outcome, FindConfigOutcome::NameMessage) << c.name;
        EXPECT_EQ(v.message, c.message) << c.name;
        EXPECT_EQ(v.field, FindConfigField::Name);
    }
    FindConfigTexts noBox = Unchanged();
    noBox.hasNameBox = false;
    noBox.name = "";
    EXPECT_EQ(CheckFindConfigOk(noBox, Initial()).outcome, FindConfigOutcome::Close);
}

TEST(FindConfigOk, AddressesUnderFixedAndDhcp) {
    const struct {
        bool dhcp;
        const char* address;
        const char* mask;
        const char* gateway;
        FindConfigOutcome outcome;
        FindConfigField field;
    } cases[] = {
        {false, "0.0.0.0", "255.255.255.0", "192.168.1.1", FindConfigOutcome::AddressUndo,
         FindConfigField::Address},
        {false, "192.168.1.7", "1.2.3", "bad", FindConfigOutcome::AddressUndo,
         FindConfigField::Mask},
        {false, "192.168.1.7", "255.255.255.0", "0.0.0.0", FindConfigOutcome::AddressUndo,
         FindConfigField::Gateway},
        {false, "00.0.0.0", "255.255.255.0", "192.168.1.1", FindConfigOutcome::FieldMessage,
         FindConfigField::None},
        {false, "192.168.1.7", "255.255.255.0", "192.168.1.1", FindConfigOutcome::Close,
         FindConfigField::None},
        // Under DHCP the boxes are not looked at.
        {true, "0.0.0.0", "garbage", "", FindConfigOutcome::Close, FindConfigField::None},
    };
    for (const auto& c : cases) {
        FindConfigTexts t = Unchanged();
        t.dhcp = c.dhcp;
        t.address = c.address;
        t.mask = c.mask;
        t.gateway = c.gateway;
        const FindConfigVerdict v = CheckFindConfigOk(t, Initial());
        EXPECT_EQ(v.outcome, c.outcome) << c.address << " " << c.mask << " " << c.gateway;
        EXPECT_EQ(v.field, c.field) << c.address << " " << c.mask << " " << c.gateway;
        if (c.outcome == FindConfigOutcome::FieldMessage) {
            EXPECT_EQ(v.message, kEmptyAddress);
        }
        if (c.outcome == FindConfigOutcome::AddressUndo) {
            EXPECT_TRUE(v.message.empty());
        }
    }
    FindConfigTexts fixed = Unchanged();
    fixed.address = "10.1.2.3";
    const FindConfigVerdict v = CheckFindConfigOk(fixed, Initial());
    EXPECT_EQ(DottedAddress(v.address), "10.1.2.3");
    EXPECT_EQ(v.mask, Initial().mask);
}

TEST(FindConfigOk, FlagCombinations) {
    const struct {
        const char* what;
        void (*change)(FindConfigTexts&);
        bool modified, settingsChanged, dateTimeChanged;
    } cases[] = {
        {"nothing", [](FindConfigTexts&) {}, false, false, false},
        {"seconds only", [](FindConfigTexts& t) { t.second = "46"; }, true, false, true},
        {"same value, other text", [](FindConfigTexts& t) { t.hour = "012"; }, true, false, true},
        {"name only", [](FindConfigTexts& t) { t.name = "nas2"; }, true, true, false},
        {"name case", [](FindConfigTexts& t) { t.name = "NAS1"; }, true, true, false},
        {"gateway", [](FindConfigTexts& t) { t.gateway = "192.168.1.254"; }, true, true, false},
        {"same address, other text", [](FindConfigTexts& t) { t.address = "192.168.001.100"; },
         false, false, false},
        {"to DHCP", [](FindConfigTexts& t) { t.dhcp = true; }, true, true, false},
        {"date and address",
         [](FindConfigTexts& t) {
             t.day = "27";
             t.address = "192.168.1.101";
         },
         true, true, true},
    };
    for (const auto& c : cases) {
        FindConfigTexts t = Unchanged();
        c.change(t);
        const FindConfigVerdict v = CheckFindConfigOk(t, Initial());
        ASSERT_EQ(v.outcome, FindConfigOutcome::Close) << c.what;
        EXPECT_EQ(v.modified, c.modified) << c.what;
        EXPECT_EQ(v.settingsChanged, c.settingsChanged) << c.what;
        EXPECT_EQ(v.dateTimeChanged, c.dateTimeChanged) << c.what;
    }
    // A device on DHCP left on DHCP: its fixed values stay the initial ones.
    FindConfigInitial dhcp = Initial();
    dhcp.dhcp = true;
    FindConfigTexts t = Unchanged();
    t.dhcp = true;
    t.address = "10.9.9.9";
    const FindConfigVerdict v = CheckFindConfigOk(t, dhcp);
    EXPECT_FALSE(v.settingsChanged);
    EXPECT_EQ(v.address, dhcp.address);
}

}  // namespace
}  // namespace tavori::test
