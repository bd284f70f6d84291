// The settings panels' rules without a window: the wizard record's fields, server-name
// messages, password rules, code-page and time-zone defaults by system language (also with
// real generated locales), the zone lists by firmware and device list, the device's own zone
// list answer (command 44), device dates, the
// running clock (injected time, and a zone with daylight saving) and the time-server texts
// that may reach the device and the ping utility.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/language.h>

#include "CodePageTable.h"
#include "DeviceDatagram.h"
#include "DeviceZoneList.h"
#include "PasswordRules.h"
#include "ServerNameRules.h"
#include "TimeServerRules.h"
#include "TimeZoneTables.h"
#include "WallClock.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

TEST(WizardRecord, FieldsStayTerminatedAndPathsAreWhole) {
    WizardSettings record;
    // The return value reports a cut, but the part that fits is stored all the same: 15
    // characters, then the terminator in byte 15.
    EXPECT_FALSE(SetSettingsText(record.serverName, "a-name-longer-than-its-field"));
    EXPECT_EQ(GetSettingsText(record.serverName), "a-name-longer-t");
    EXPECT_EQ(record.serverName[15], '\0');
    // A UTF-8 character that does not fit whole is left out whole.
    EXPECT_FALSE(SetSettingsText(record.date, "1234567\xC3\xA4"));
    // The seven digits and the two-byte character need nine bytes of text. A cut between those two
    // bytes would leave invalid UTF-8, so the text ends after the digits.
    EXPECT_EQ(GetSettingsText(record.date), "1234567");
    // Unlike the fixed character fields, the path has no length limit of its own, so 600
    // characters must survive both the assignment and the copy of the record.
    record.firmwarePath = std::string(600, 'p');
    WizardSettings copy = record;
    EXPECT_EQ(copy.firmwarePath.size(), 600u);
    SetSettingsText(record.newPassword, "secret");
    record.Clear();
    EXPECT_EQ(record.newPassword[0], '\0');
    EXPECT_TRUE(record.firmwarePath.empty());
}

TEST(ServerNameRules, EachRefusalHasItsMessage) {
    // The rows fix the limits and what each code stands for: 15 letters give -2 and 14 are
    // accepted; an underscore and a non-ASCII letter both give -3; digits alone give -4, although
    // "nas-01" shows that digits and an inner hyphen are allowed.
    struct Case {
        const char* name;
        int code;
        const char* message;
    } cases[] = {
        {"", -1, "The server name cannot be empty."},
        {"abcdefghijklmno", -2, "The server name is too long."},
        {"my_nas", -3, "The server name contains invalid characters."},
        {"n\xC3\xA4s", -3, "The server name contains invalid characters."},
        {"12345", -4, "The server name cannot be pure number."},
        {"-nas", -5, "The server name cannot start with '-'."},
        {"nas-01", 0, ""},
        {"abcdefghijklmn", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = ServerNameCode(wxString::FromUTF8(c.name));
        EXPECT_EQ(code, c.code);
        // Code 0 must map to an empty message, so a caller can show the text without testing the
        // code first.
        EXPECT_EQ(ServerNameMessage(code), wxString::FromUTF8(c.message));
    }
    WizardSettings record;
    // Filling the field with 'x' first means that a zero found later was written by
    // StoreServerName and was not there from the start.
    std::memset(record.serverName, 'x', sizeof record.serverName);
    StoreServerName(record, "nas-01");
    EXPECT_STREQ(record.serverName, "nas-01");
    // "nas-01" takes bytes 0 to 5, so the check starts at the terminator and runs to the end of
    // the field: the whole rest is zeroed, not just one byte.
    for (size_t i = 6; i < sizeof record.serverName; ++i) EXPECT_EQ(record.serverName[i], 0);
}

TEST(PasswordRules, OnlyTwoEqualEntriesThatFitAreTaken) {
    // Equality alone is not enough: two empty entries match and are still refused. Length is
    // limited twice, by characters (16 pass, 17 do not) and by bytes. The euro-sign row has 11
    // characters, well under 16, but 33 bytes, which is more than the record's field holds. The
    // three umlauts need six bytes and pass.
    struct Case {
        const char* first;
        const char* second;
        bool ok;
    } cases[] = {
        {"secret", "secret", true},
        {"secret", "Secret", false},
        {"secret", "secret1", false},
        {"", "", false},
        {"abcdefghijklmnop", "abcdefghijklmnop", true},     // 16
        {"abcdefghijklmnopq", "abcdefghijklmnopq", false},  // 17
        // 16 characters of three bytes each would not fit the record's 32 bytes whole.
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         false},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6\xC3\xBC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The comparison respects letter case, as the "Secret" row shows.
        EXPECT_EQ(
            IsAcceptableNewPassword(wxString::FromUTF8(c.first), wxString::FromUTF8(c.second)),
            c.ok);
    }
}

TEST(PasswordRules, RecordKeepsTheAccountTerminatedAndWipesTheSecret) {
    WizardSettings record;
    // The account name is cut from 40 to 31 characters to leave room for the terminator. With
    // false as the last argument the new password is stored and the flag set to 1.
    StorePassword(record, wxString('a', 40), "secret", false);
    EXPECT_EQ(GetSettingsText(record.accountName), std::string(31, 'a'));
    EXPECT_STREQ(record.newPassword, "secret");
    EXPECT_EQ(record.setNewPassword, 1);
    // Keeping the original clears the flag; an older text is not used.
    StorePassword(record, "admin", "secret", true);
    EXPECT_EQ(record.setNewPassword, 0);
    record.Clear();
    // The loop visits the whole array instead of stopping at the first zero; a Clear that only
    // shortened the text would leave the remaining letters of the secret in memory.
    for (char c : record.newPassword) EXPECT_EQ(c, 0);
}

TEST(CodePageTable, RowsNamesAndDefaultsByLanguage) {
    ASSERT_EQ(CODE_PAGE_ROWS, 10);
    // The order is part of the contract, since CodePageRowOf returns a row position. Moving a row
    // changes what such a number refers to.
    const int order[] = {437, 936, 950, 866, 737, 861, 932, 949, 852, 850};
    for (int i = 0; i < CODE_PAGE_ROWS; ++i) EXPECT_EQ(CodePageTable[i].codePage, order[i]);
    EXPECT_STREQ(CodePageTable[2].secondName, "Tranditional Chinese");
    wxString name;
    // The name comes back twice, as the return value and through the second argument; both must
    // agree.
    EXPECT_EQ(GetCodePageName(852, name), "Slavic / Latin 2");
    EXPECT_EQ(name, "Slavic / Latin 2");
    EXPECT_EQ(GetCodePageName(0, name), "");
    // 1252 has no row among the ten, and -1 says so. Test for it before using the result as an
    // index into the table.
    EXPECT_EQ(CodePageRowOf(1252), -1);

    // The default depends on the exact language id, not on the language family. Plain French and
    // French (France) give 850, but Canadian and Belgian French fall back to 437, as do Austrian
    // German and an unknown language.
    struct Case {
        int language;
        int codePage;
    } cases[] = {
        {wxLANGUAGE_CHINESE, 950},
        {wxLANGUAGE_CHINESE_TRADITIONAL, 950},
        {wxLANGUAGE_CHINESE_HONGKONG, 950},
        {wxLANGUAGE_CHINESE_TAIWAN, 950},
        {wxLANGUAGE_CHINESE_SIMPLIFIED, 936},
        {wxLANGUAGE_CHINESE_MACAU, 437},
        {wxLANGUAGE_CHINESE_SINGAPORE, 437},
        {wxLANGUAGE_FRENCH, 850},
        {wxLANGUAGE_FRENCH_CANADIAN, 437},
        {wxLANGUAGE_GERMAN, 850},
        {wxLANGUAGE_GERMAN_AUSTRIAN, 437},
        {wxLANGUAGE_ITALIAN, 850},
        {wxLANGUAGE_SPANISH, 850},
        {wxLANGUAGE_JAPANESE, 932},
        {wxLANGUAGE_KOREAN, 949},
        {wxLANGUAGE_RUSSIAN, 866},
        {wxLANGUAGE_ENGLISH_US, 437},
        {wxLANGUAGE_UNKNOWN, 437},
        // This toolkit reports the main country's own id for "fr_FR", "ja_JP", ...
        {wxLANGUAGE_FRENCH_FRANCE, 850},
        {wxLANGUAGE_JAPANESE_JAPAN, 932},
        {wxLANGUAGE_RUSSIAN_RUSSIA, 866},
        {wxLANGUAGE_FRENCH_BELGIAN, 437},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(DefaultCodePageFor(c.language), c.codePage);
    }
}

// The toolkit's view of real locales, generated into a private folder; each probe runs in a
// child process so the environment of this one stays untouched.
class SystemLocale : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // CreateTempFileName reserves the name by creating a file, which has to go before a folder
        // can be made under the same name.
        m_dir = wxFileName::CreateTempFileName(wxS("tavori-locales"));
        wxRemoveFile(m_dir);
        wxMkdir(m_dir);
        for (const char* name : {"fr_CA", "fr_FR", "ja_JP", "zh_TW", "de_DE"}) {
            const std::string cmd = std::string("localedef -i ") + name + " -f UTF-8 '" +
                                    std::string(m_dir.utf8_str()) + "/" + name +
                                    ".UTF-8' >/dev/null 2>&1";
            // The command stands on the left of && so that it runs for each name even after an
            // earlier failure, while one failure keeps the flag false for the rest of the suite.
            m_generated = (std::system(cmd.c_str()) == 0) && m_generated;
        }
    }
    static void TearDownTestSuite() { wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE); }

    // The system language a process started with LANG=<locale>.UTF-8 sees.
    static int LanguageUnder(const std::string& locale) {
        int pipeFd[2];
        // -2 stands for "no pipe" and -3 below for "no answer from the child"; both are negative
        // so they can be told apart from a language id read from the pipe.
        if (pipe(pipeFd) != 0) return -2;
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFd[0]);
            // LOCPATH makes the C library look for locales in the generated folder, so the locales
            // need not be installed on the machine.
            setenv("LOCPATH", m_dir.utf8_str(), 1);
            // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can change the choice
            // too. Left set, they would hide the locale under test.
            unsetenv("LC_ALL");
            unsetenv("LC_MESSAGES");
            unsetenv("LANGUAGE");
            setenv("LANG", (locale + ".UTF-8").c_str(), 1);
            const int language = wxLocale::GetSystemLanguage();
            (void)!write(pipeFd[1], &language, sizeof language);
            // _exit skips the exit handlers, static destructors and buffered output copied from
            // the parent. A plain exit could print the test output twice.
            _exit(0);
        }
        // The parent must give up its own copy of the write end. Otherwise a child that dies
        // without writing would leave the read below waiting forever instead of seeing the end of
        // the data.
        close(pipeFd[1]);
        int language = -3;
        // Anything but a full int, including the end of the pipe, counts as no answer.
        if (read(pipeFd[0], &language, sizeof language) != sizeof language) language = -3;
        close(pipeFd[0]);
        int status = 0;
        // Collecting the child keeps it from staying behind as a zombie; its exit status is not
        // used, because the answer came through the pipe.
        waitpid(pid, &status, 0);
        return language;
    }

    static wxString m_dir;
    static bool m_generated;
};
wxString SystemLocale::m_dir;
// It must start as true: SetUpTestSuite only ever combines it with further results by &&.
bool SystemLocale::m_generated = true;

TEST_F(SystemLocale, DefaultsFollowTheInstalledLanguage) {
    // Without localedef or its locale sources the test says nothing about the tables, so it is
    // skipped and does not fail.
    if (!m_generated) GTEST_SKIP() << "localedef could not generate the locales";
    struct Case {
        const char* locale;
        int codePage;
        const char* zone;
    } cases[] = {
        {"fr_CA", 437, "(GMT-05:00) Eastern Time(US & Canada)"},
        {"fr_FR", 850, "(GMT+01:00) Brussels, Copenhagen, Madrid, Paris, Vilnius"},
        {"ja_JP", 932, "(GMT+09:00) Osaka, Sapporo, Tokyo"},
        {"zh_TW", 950, "(GMT+08:00) Taipei"},
        {"de_DE", 850, "(GMT+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const int language = LanguageUnder(c.locale);
        // fr_CA expects 437, the same page an unknown language gets. Without this check a locale
        // that was not recognised would still pass the code-page line.
        ASSERT_NE(language, wxLANGUAGE_UNKNOWN);
        EXPECT_EQ(DefaultCodePageFor(language), c.codePage);
        EXPECT_EQ(DefaultZoneTextFor(language), c.zone);
    }
}

TEST(TimeZoneLists, TableChoiceByFirmwareAndDeviceList) {
    const std::vector<wxString> none;
    std::vector<wxString> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(wxString::Format("zone %d", i));
    // The rows give the order of the decisions. Versions before 3.8.3 take the 63-row table even
    // when the device sent a list. After that a positive device count selects the device's texts,
    // cut to those present: 500 announced with 20 texts gives 20. Failing both, the built-in table
    // has 64 rows, or 65 for "4.0.5" with the flag at 0, where Myanmar is inserted at row 46; with
    // the flag at 1 row 46 is Bangkok again.
    struct Case {
        const char* version;
        const std::vector<wxString>* device;
        int count;
        int myanmar;
        size_t rows;
        int at34Row;  // -1: no check
        const char* at34;
    } cases[] = {
        {"3.8.2", &none, 0, 0, 63, 34, "(GMT+03:00) Nairobi"},
        {"3.8.3", &none, 0, 0, 64, 34, "(GMT+03:00) Minsk"},
        {"3.7.9", &none, 0, 0, 63, 34, "(GMT+03:00) Nairobi"},
        {"2.9.9", &none, 0, 0, 63, -1, ""},
        {"3.8.10", &none, 0, 0, 64, -1, ""},  // numbers, not characters
        {"3.10.1", &none, 0, 0, 64, -1, ""},
        {"4.0.5", &none, 0, 0, 65, 46, "(GMT+06:30) Myanmar"},
        {"4.0.5", &none, 0, 1, 64, 46, "(GMT+07:00) Bangkok, Hanoi, Jakarta"},
        {"405", &none, 0, 0, 64, -1, ""},  // no full stop: not old, no "4.0.5"
        {"", &none, 0, 0, 64, -1, ""},
        {"3.8.0", &twenty, 20, 0, 63, -1, ""},  // the firmware test comes first
        {"4.1.0", &twenty, 20, 0, 20, 0, "zone 0"},
        {"4.1.0", &twenty, 500, 0, 20, -1, ""},  // the count is cut to the texts
        {"4.1.0", &twenty, 5, 0, 5, -1, ""},
        {"4.1.0", &twenty, 0, 0, 64, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s count %d flag %d", c.version, c.count, c.myanmar)
                         .utf8_str()
                         .data());
        const std::vector<wxString> list = BuildZoneList(c.version, *c.device, c.count, c.myanmar);
        EXPECT_EQ(list.size(), c.rows);
        // A wrong size only records a failure and the test goes on, so this guard keeps the index
        // inside the list.
        if (c.at34Row >= 0 && size_t(c.at34Row) < list.size()) {
            EXPECT_EQ(list[c.at34Row], c.at34);
        }
    }
    // The same position is expected below for the Taiwanese default in the list for "3.8.2".
    EXPECT_STREQ(TimeZoneTableOld[49], "(GMT+08:00) Taipei");
}

// The count is clamped to the texts present; texts are decoded once (UTF-8, else Latin-1).
TEST(DeviceZoneList, CountIsClampedToTheTextsAndTextsAreDecoded) {
    const uint8_t mac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
    // count is what the device claims and texts is how many names it really sends; expected is the
    // smaller of the two, and never below 0.
    struct Case {
        int32_t count;
        size_t texts;
        int32_t expected;
    };
    const Case cases[] = {{3, 3, 3}, {1000000, 2, 2}, {-4, 2, 0}, {1, 3, 1}, {5, 0, 0}};
    for (const Case& c : cases) {
        DeviceDatagram d(mac, CMD_TIME_ZONE_LIST);
        // The claimed count goes into field 566, while each name is its own entry of field 565, so
        // the two can disagree.
        d.Int(566, c.count);
        for (size_t i = 0; i < c.texts; ++i) d.Text(565, ("zone " + std::to_string(i)).c_str());
        const std::vector<uint8_t> bytes = d.Build();
        const ZoneList z = ParseZoneList(bytes.data(), int(bytes.size()));
        EXPECT_EQ(z.count, c.expected) << c.count;
        // Only the count is clamped. With a claim of 1 and three texts, count is 1 but names still
        // holds all three.
        ASSERT_EQ(z.names.size(), c.texts);
        // back() on an empty vector is undefined, and the last row sends no texts.
        if (c.texts) {
            EXPECT_EQ(z.names.back(), "zone " + std::to_string(c.texts - 1));
        }
    }
    // A lone 0xFC byte is not valid UTF-8, so the first name is read as Latin-1; the second is
    // proper UTF-8. Both must end as the same text, which also shows that valid UTF-8 is not
    // decoded a second time.
    const std::vector<uint8_t> latin1 = DeviceDatagram(mac, CMD_TIME_ZONE_LIST)
                                            .Int(566, 2)
                                            .Text(565, "Z\xfcrich")
                                            .Text(565, "Z\xc3\xbcrich")
                                            .Build();
    const std::vector<wxString> texts = ZoneTexts(ParseZoneList(latin1.data(), int(latin1.size())));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], wxString::FromUTF8("Z\xc3\xbcrich"));
    EXPECT_EQ(texts[1], texts[0]);
    // Eight bytes that do not begin with a message header, and no buffer at all, both give an
    // empty result and no failure.
    const uint8_t headerless[8] = {};
    EXPECT_EQ(ParseZoneList(headerless, 8).count, 0);
    EXPECT_TRUE(ParseZoneList(nullptr, 0).names.empty());
}

TEST(TimeZoneLists, DefaultsAreZoneTextsFoundInTheShownList) {
    const std::vector<wxString> fresh = BuildZoneList("4.1.0", {}, 0, 0);
    const std::vector<wxString> old = BuildZoneList("3.8.2", {}, 0, 0);
    const std::vector<wxString> myanmar = BuildZoneList("4.0.5", {}, 0, 0);
    // The same zone stands at a different row in each list: 51 of 64, 50 of 63, and 52 of 65,
    // where the Myanmar row pushes it down by one. A default must therefore be looked up by its
    // text in the list on display; a fixed index would pick a neighbouring zone.
    EXPECT_EQ(DefaultZoneIndexIn(fresh, wxLANGUAGE_JAPANESE), 51);
    EXPECT_EQ(DefaultZoneIndexIn(old, wxLANGUAGE_JAPANESE), 50);
    EXPECT_EQ(DefaultZoneIndexIn(myanmar, wxLANGUAGE_JAPANESE), 52);
    EXPECT_EQ(DefaultZoneIndexIn(fresh, wxLANGUAGE_CHINESE_TAIWAN), 50);
    EXPECT_EQ(DefaultZoneIndexIn(old, wxLANGUAGE_CHINESE_TAIWAN), 49);
    EXPECT_EQ(DefaultZoneIndexIn(fresh, wxLANGUAGE_ENGLISH_US), 11);
    EXPECT_EQ(fresh[DefaultZoneIndexIn(fresh, wxLANGUAGE_RUSSIAN)],
              "(GMT+04:00) Moscow, St. Peterburg, Volgograd");
    // A device's own list may lack the default text. The result is then -1 and not some first row,
    // so check it before selecting.
    EXPECT_EQ(DefaultZoneIndexIn({"zone a", "zone b"}, wxLANGUAGE_GERMAN), -1);
    // The search ignores letter case.
    EXPECT_EQ(FindZone(fresh, "(gmt+09:00) SEOUL"), 52);
    EXPECT_EQ(FindZone(fresh, "Atlantis"), -1);
}

TEST(WallClock, DeviceDatesThatAreNotRealAreRefused) {
    // The date is month, day, year and the time hour, minute, second, all digits without
    // separators. Real calendar days are required: 29 February passes in 2024 and fails in 2023.
    // The years run from 1970 to 2037, so the last second of 2037 is taken and the first day of
    // 2038 is not. A text that is too short, as "12000" is, is refused and not padded.
    struct Case {
        const char* date;
        const char* time;
        bool ok;
    } cases[] = {
        {"02292024", "235959", true},  {"02292023", "120000", false},
        {"00000000", "000000", false}, {"", "", false},
        {"13012024", "120000", false}, {"01322024", "120000", false},
        {"01012024", "240000", false}, {"01012024", "126000", false},
        {"0101202a", "120000", false}, {"1-012024", "120000", false},
        {"01012024", "12000", false},  {"01011969", "120000", false},
        {"01012038", "120000", false}, {"12312037", "235959", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        WallTime t;
        EXPECT_EQ(ParseDeviceDateTime(c.date, c.time, &t), c.ok);
    }
    WallTime t;
    // 07042026 is 4 July: the device form puts the month first, the box form the year. Both are
    // written from the same WallTime, so neither direction may swap day and month.
    ASSERT_TRUE(ParseDeviceDateTime("07042026", "093005", &t));
    EXPECT_EQ(FormatDeviceDate(t), "07042026");
    EXPECT_EQ(FormatDeviceTime(t), "093005");
    EXPECT_EQ(FormatBoxDate(t), "2026-07-04");
    EXPECT_EQ(FormatBoxTime(t), "09:30:05");
}

TEST(WallClock, TypedTextsNeedTheirSeparatorsAndRealValues) {
    // One digit is enough for month, day, hour, minute and second, but the year needs four. Three
    // digits, an empty part, a doubled or trailing separator and a different separator are
    // refused. The year limits match those for device dates, so 1969 and 2040 both fail.
    struct Case {
        const char* text;
        bool date;
        bool ok;
    } cases[] = {
        {"12:3", false, false},       {"12:30:00", false, true},   {"1:2:3", false, true},
        {"24:00:00", false, false},   {"12:60:00", false, false},  {"12:30:", false, false},
        {"12::30:00", false, false},  {"123:0:0", false, false},   {"2026-07-04", true, true},
        {"2040-01-01", true, false},  {"1969-12-31", true, false}, {"2026-13-01", true, false},
        {"2026-02-30", true, false},  {"26-07-04", true, false},   {"2026-7-4", true, true},
        {"2026-07-04-", true, false}, {"2026/07/04", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WallTime t;
        EXPECT_EQ(c.date ? ParseBoxDate(c.text, &t) : ParseBoxTime(c.text, &t), c.ok);
    }
}

TEST(WallClock, RunningClockAdvancesByWholeSecondsFromItsBase) {
    RunningClock clock;
    WallTime base;
    ASSERT_TRUE(ParseDeviceDateTime("12312025", "235950", &base));
    // The second argument is this computer's time in milliseconds when the device's time was read.
    // ShownAt adds the whole seconds since then, so 999 ms later the display has not moved.
    clock.Accept(base, 1000000);
    EXPECT_EQ(FormatBoxTime(clock.ShownAt(1000999)), "23:59:50");
    // 90.7 s later: 90 s on, into the next year.
    const WallTime later = clock.ShownAt(1000000 + 90700);
    // 23:59:50 plus 90 seconds is 00:01:20 on the next day, which carries through day, month and
    // year.
    EXPECT_EQ(FormatDeviceDate(later), "01012026");
    EXPECT_EQ(FormatDeviceTime(later), "000120");
    EXPECT_EQ(FormatBoxTime(clock.base), "23:59:50") << "the base itself is not advanced";
    // This computer's clock went back: count again from now.
    EXPECT_EQ(FormatBoxTime(clock.ShownAt(500)), "23:59:50");
    // ShownAt changes the clock here: as 500 lies before the reading time, the reading time itself
    // is moved to 500. At 2500 two seconds have passed and 23:59:52 is shown. Without the move the
    // elapsed time would stay negative and the display would stand still or run backwards.
    EXPECT_EQ(clock.readAtMs, 500);
    EXPECT_EQ(FormatBoxTime(clock.ShownAt(2500)), "23:59:52");
}

// Under a zone with daylight saving the device's wall clock runs on evenly across the local
// change, and this computer's own time is read in its zone.
TEST(WallClock, DaylightSavingOfThisComputerDoesNotShiftTheDeviceTime) {
    if (!wxFileExists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "tzdata is not installed";
    const char* old = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // The C library takes up the new zone only when told to; the same call follows the restoring
    // step at the end.
    tzset();
    // 2026-03-29 00:59:30 UTC is 01:59:30 CET; one minute later it is 03:00:30 CEST.
    const int64_t beforeChange = int64_t(1774745970) * 1000;
    const WallTime local = LocalWallTime(beforeChange);
    EXPECT_EQ(FormatBoxDate(local) + " " + FormatBoxTime(local), "2026-03-29 01:59:30");
    const WallTime after = LocalWallTime(beforeChange + 60000);
    EXPECT_EQ(FormatBoxTime(after), "03:00:30");

    // A device in another zone said 02:30:00 on that day: a wall time this computer skips.
    RunningClock clock;
    WallTime device;
    // 01:59:30 plus one minute is 02:00:30, an hour that does not exist in Berlin on this day. The
    // clock must show it anyway, and 02:59:30 after an hour, so the sum must not pass through this
    // computer's local time, which would jump to 03:00:30.
    ASSERT_TRUE(ParseDeviceDateTime("03292026", "015930", &device));
    clock.Accept(device, beforeChange);
    EXPECT_EQ(FormatBoxTime(clock.ShownAt(beforeChange + 60000)), "02:00:30");
    EXPECT_EQ(FormatBoxTime(clock.ShownAt(beforeChange + 3600000)), "02:59:30");
    // An unset variable and an empty one differ: an empty TZ means UTC. So the variable is removed
    // if it was not there before, and later tests see the zone they started with.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TimeServerRules, OnlyWhatIsUnsafeIsRefused) {
    // A leading hyphen is refused because ping would read it as an option; spaces and control
    // characters are refused too, including the non-ASCII ones. The limit is 127 bytes, not
    // characters: 63 + 2 + 63 makes 128 bytes from 127 characters and is too long. The "b" after
    // some escapes is appended separately because it is a hex digit and would otherwise be read as
    // part of the escape.
    struct Case {
        std::string text;
        TimeServerCheck check;
    } cases[] = {
        {"pool.ntp.org", TIME_SERVER_OK},
        {"time-a.example.net.", TIME_SERVER_OK},
        {"192.168.1.10", TIME_SERVER_OK},
        // Not host-name syntax, yet harmless as one ping argument: the ping and the question
        // decide.
        {"ntp_1.lan", TIME_SERVER_OK},
        {std::string("n\xC3\xA4") + "s.example", TIME_SERVER_OK},
        {"1.2.3.999", TIME_SERVER_OK},
        {"a;reboot", TIME_SERVER_OK},
        {"a-b", TIME_SERVER_OK},
        {"", TIME_SERVER_EMPTY},
        {"-h", TIME_SERVER_INVALID},
        {"--help", TIME_SERVER_INVALID},
        {"host name", TIME_SERVER_INVALID},
        {" pool.ntp.org", TIME_SERVER_INVALID},
        {"pool\tntp", TIME_SERVER_INVALID},
        {"pool.ntp.org\n", TIME_SERVER_INVALID},
        {"a\x7F", TIME_SERVER_INVALID},
        {std::string("a\xC2\x85") + "b", TIME_SERVER_INVALID},      // C1 next line
        {std::string("a\xE3\x80\x80") + "b", TIME_SERVER_INVALID},  // ideographic space
        {std::string(127, 'a'), TIME_SERVER_OK},
        {std::string(128, 'a'), TIME_SERVER_TOO_LONG},
        // 128 bytes
        {std::string(63, 'a') + "\xC3\xA4" + std::string(63, 'b'), TIME_SERVER_TOO_LONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckTimeServerName(wxString::FromUTF8(c.text.c_str())), c.check);
    }
    // The built-in default goes through the same check as a typed name, so changing it to
    // something the rules refuse shows up here.
    EXPECT_EQ(CheckTimeServerName(DefaultTimeServer()), TIME_SERVER_OK);
}

}  // namespace
}  // namespace tavori::test
