// The confirmation page's rows without a window: which rows each record gives and in which
// order, the manual clock running on (across a year end, with no daylight-saving shift),
// unsigned address bytes, and hostile texts kept within their fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ConfirmCodePage.h"
#include "ConfirmRows.h"
#include "WizardSettings.h"

namespace tavori::test {
namespace {

// Builds confirmation reports from hand-made settings records and checks their labels, values and
// order. Two helpers reduce a report to its label list and to the value under one label, so most
// checks are plain text comparisons. The current time and the code-page namer are passed in by the
// tests, which keeps the clock results fixed. The manual clock is also tested directly, under a
// zone with daylight-saving time, and the last test fills the text fields to the brim.
std::vector<std::string> Labels(const ConfirmReport& r) {
    std::vector<std::string> out;
    for (const ConfirmRow& row : r.rows) out.push_back(row.label.utf8_string());
    return out;
}

// The marker for a missing label differs from an empty text, so a row that is absent can be told
// from one that is there with nothing to show, such as an unknown code page.
wxString Value(const ConfirmReport& r, const char* label) {
    for (const ConfirmRow& row : r.rows)
        if (row.label == label) return row.value;
    return "<no row>";
}

// Stands for a table that knows no code page.
wxString NoName(int) { return wxString(); }

TEST(ConfirmRows, SmallestRecord) {
    WizardSettings s;
    s.dhcp = 1;
    const ConfirmReport r = BuildConfirmReport(s, 0, NoName);
    EXPECT_EQ(Labels(r),
              (std::vector<std::string>{"Server Name", "Password", "Time Zone",
                                        "Network Configuration", "Primary DNS Server",
                                        "Secondary DNS Server", "Disk Volume Configuration"}));
    EXPECT_EQ(r.clockRow, -1);
    EXPECT_EQ(Value(r, "Password"), "Unchanged");
    EXPECT_EQ(Value(r, "Network Configuration"), "Use DHCP to obtain IP address");
    EXPECT_EQ(Value(r, "Disk Volume Configuration"),
              "Keep current disk volume and do not initialize disks");
}

TEST(ConfirmRows, EverySetting) {
    WizardSettings s;
    SetSettingsText(s.serverName, "store-1");
    s.setNewPassword = 1;
    SetSettingsText(s.timeZoneName, "(GMT+01:00) Amsterdam, Berlin");
    s.manualTime = 1;
    SetSettingsText(s.date, "06152026");
    SetSettingsText(s.time, "083000");
    s.captureTime = 1000000;
    s.ntpOn = 1;
    SetSettingsText(s.ntpServer, "pool.time.invalid");
    s.codePage = 950;
    s.dhcp = 0;
    const uint8_t ip[4] = {192, 168, 200, 255}, mask[4] = {255, 255, 255, 0};
    std::memcpy(s.ipAddress, ip, 4);
    std::memcpy(s.subnetMask, mask, 4);
    const uint8_t gw[4] = {10, 0, 0, 254}, dns[4] = {172, 16, 128, 129};
    std::memcpy(s.gateway, gw, 4);
    std::memcpy(s.primaryDns, dns, 4);
    s.diskCount = 3;
    for (int i = 0; i < 3; ++i) {
        SetSettingsText(s.diskModels[i], i == 1 ? "--" : "KD-4000");
        SetSettingsText(s.diskCapacities[i], i == 1 ? "--" : "4000 GB");
    }
    s.diskInitMode = 5;
    s.uploadFile = 1;
    s.uploadPath = "/media/cd/demo.avi";
    s.installFirmware = 1;
    s.firmwarePath = "/home/user/" + std::string(300, 'f') + ".img";

    const ConfirmReport r =
        BuildConfirmReport(s, 1000000 + 1500, [](int cp) { return cp == 950 ? "Big5" : ""; });
    EXPECT_EQ(Labels(r), (std::vector<std::string>{
                             "Server Name", "Password", "Time Zone", "Date/Time", "NTP Server",
                             "Filename Encoding", "Network Configuration", "IP Address",
                             "Subnet Mask", "Gateway", "Primary DNS Server", "Secondary DNS Server",
                             "Disk 1", "Disk 2", "Disk 3", "Disk Volume Configuration",
                             "Upload the background video file", "Install Firmware"}));
    EXPECT_EQ(r.clockRow, 3);
    EXPECT_EQ(Value(r, "Server Name"), "store-1");
    EXPECT_EQ(Value(r, "Password"), "Set new password");
    EXPECT_EQ(Value(r, "Date/Time"), "2026-06-15 08:30:01");
    EXPECT_EQ(Value(r, "Filename Encoding"), "Big5");
    EXPECT_EQ(Value(r, "Network Configuration"), "Use static IP address");
    EXPECT_EQ(Value(r, "IP Address"), "192.168.200.255");  // bytes above 127 stay positive
    EXPECT_EQ(Value(r, "Subnet Mask"), "255.255.255.0");
    EXPECT_EQ(Value(r, "Gateway"), "10.0.0.254");
    EXPECT_EQ(Value(r, "Primary DNS Server"), "172.16.128.129");
    EXPECT_EQ(Value(r, "Secondary DNS Server"), "0.0.0.0");
    EXPECT_EQ(Value(r, "Disk 1"), "KD-4000 4000 GB");
    EXPECT_EQ(Value(r, "Disk 2"), "-- --");
    EXPECT_EQ(Value(r, "Disk Volume Configuration"), "Initialize as RAID-5 disk volume");
    EXPECT_EQ(Value(r, "Upload the background video file"), "/media/cd/demo.avi");
    EXPECT_EQ(Value(r, "Install Firmware").utf8_string(), s.firmwarePath);  // whole, not cut

    // A code page the table does not know shows an empty value.
    EXPECT_EQ(Value(BuildConfirmReport(s, 0, NoName), "Filename Encoding"), "");
    // The page's own namer is the code-page table.
    EXPECT_EQ(Value(BuildConfirmReport(s, 0, ConfirmCodePageName), "Filename Encoding"),
              "Traditional Chinese");
    s.codePage = 1252;
    EXPECT_EQ(Value(BuildConfirmReport(s, 0, ConfirmCodePageName), "Filename Encoding"), "");
}

TEST(ConfirmRows, ManualClock) {
    const struct {
        const char* date;
        const char* time;
        int64_t elapsedMs;
        const char* shown;
    } cases[] = {
        {"12312009", "235958", 0, "2009-12-31 23:59:58"},
        {"12312009", "235958", 999, "2009-12-31 23:59:58"},
        {"12312009", "235958", 2000, "2010-01-01 00:00:00"},  // across the year end
        {"02282024", "235959", 1000, "2024-02-29 00:00:00"},  // leap day
        {"02282023", "235959", 1000, "2023-03-01 00:00:00"},
        {"01012010", "000000", -1, "2009-12-31 23:59:59"},    // this computer's clock went back
        {"03292026", "015959", 1000, "2026-03-29 02:00:00"},  // no daylight-saving jump
        {"12319999", "235959", 1000, ""},                     // past year 9999
        {"13012010", "120000", 0, ""},                        // month 13
        {"02302010", "120000", 0, ""},                        // 30 February
        {"00002010", "120000", 0, ""},
        {"1231200x", "120000", 0, ""},
        {"12312010", "240000", 0, ""},  // hour 24
        {"12312010", "126000", 0, ""},
        {"12312010", "12", 0, ""},  // short time
        {"", "", 0, ""},
    };
    // The clock must not depend on this computer's zone.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        WizardSettings s;
        SetSettingsText(s.date, c.date);
        SetSettingsText(s.time, c.time);
        EXPECT_EQ(FormatManualTime(s.date, sizeof s.date, s.time, sizeof s.time, 5000,
                                   5000 + c.elapsedMs),
                  c.shown);
    }
    // Fields without their terminator are read within their widths only.
    const char date[8] = {'1', '2', '3', '1', '2', '0', '0', '9'};
    const char time[6] = {'2', '3', '5', '9', '5', '8'};
    EXPECT_EQ(FormatManualTime(date, 8, time, 6, 0, 2000), "2010-01-01 00:00:00");
    EXPECT_EQ(FormatManualTime(date, 7, time, 6, 0, 0), "");
    EXPECT_EQ(FormatManualTime(nullptr, 0, time, 6, 0, 0), "");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(ConfirmRows, HostileTextsStayInTheirFields) {
    WizardSettings s;
    s.dhcp = 1;
    // Every byte of the texts set, no terminator anywhere.
    std::memset(s.serverName, 'N', sizeof s.serverName);
    std::memset(s.timeZoneName, 'Z', sizeof s.timeZoneName);
    s.ntpOn = 1;
    std::memset(s.ntpServer, 'T', sizeof s.ntpServer);
    // The disk rows must stop at the record's capacity, whatever the count says: Disk 32 has a row
    // and Disk 33 has none.
    s.diskCount = 1000;  // more disks than the record holds
    for (int i = 0; i < WIZARD_MAX_DISKS; ++i) {
        std::memset(s.diskModels[i], 'M', sizeof s.diskModels[i]);
        // Bytes that are not UTF-8 are shown one character each, so the 64 bytes count as 64
        // characters in the length checked below.
        std::memset(s.diskCapacities[i], '\xFF', sizeof s.diskCapacities[i]);  // not UTF-8
    }
    // A negative mode has no text of its own and is shown as keeping the current volume.
    s.diskInitMode = -3;
    const ConfirmReport r = BuildConfirmReport(s, 0, NoName);
    EXPECT_EQ(Value(r, "Server Name"), wxString(std::string(16, 'N')));
    EXPECT_EQ(Value(r, "Time Zone").length(), 256u);
    EXPECT_EQ(Value(r, "NTP Server").length(), 256u);
    // 128 characters of model, one space and 64 of capacity: each text ends at its own width and
    // does not run on into the next field.
    EXPECT_EQ(Value(r, "Disk 32").length(), 128u + 1 + 64);
    EXPECT_EQ(Value(r, "Disk 33"), "<no row>");
    EXPECT_EQ(Value(r, "Disk Volume Configuration"),
              "Keep current disk volume and do not initialize disks");
    // Labels are never formats of the texts: a "%s" in a name is shown as it is.
    SetSettingsText(s.serverName, "%s%n%d");
    EXPECT_EQ(Value(BuildConfirmReport(s, 0, NoName), "Server Name"), "%s%n%d");
    // A negative count gives no disk rows at all.
    s.diskCount = -5;
    EXPECT_EQ(Value(BuildConfirmReport(s, 0, NoName), "Disk 1"), "<no row>");
}

}  // namespace
}  // namespace tavori::test
