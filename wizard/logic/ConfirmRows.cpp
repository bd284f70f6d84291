#include "ConfirmRows.h"

#include <algorithm>
#include <cstring>

#include <wx/intl.h>

#include "DiskChoices.h"
#include "WireText.h"
#include "WizardSettings.h"

namespace {

template <size_t N>
wxString FieldText(const char (&field)[N]) {
    return WireTextToString(field, N);
}

// Digits [at, at + count) of a field of `size` bytes as a number; -1 when any is missing or
// not a digit.
int Digits(const char* field, size_t size, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= size || field[i] < '0' || field[i] > '9') return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

bool LeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

wxString FormatManualTime(const char* date, size_t dateSize, const char* time, size_t timeSize,
                          int64_t captureMillis, int64_t nowMillis) {
    if (!date || !time) return wxString();
    const int month = Digits(date, dateSize, 0, 2), day = Digits(date, dateSize, 2, 2);
    const int year = Digits(date, dateSize, 4, 4);
    const int hour = Digits(time, timeSize, 0, 2), minute = Digits(time, timeSize, 2, 2);
    const int second = Digits(time, timeSize, 4, 2);
    if (month < 1 || month > 12 || year < 1 || day < 1 || day > DaysInMonth(year, month))
        return wxString();
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return wxString();
    // Keep the sum far from overflow: a century either way is more than any wizard run.
    const int64_t elapsed = std::clamp<int64_t>(nowMillis - captureMillis,
                                                -int64_t(3200000000000), int64_t(3200000000000));
    const int64_t start = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    const int64_t t = start + FloorDiv(elapsed, 1000);
    const int64_t days = FloorDiv(t, 86400), rest = t - days * 86400;
    int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    if (y < 1 || y > 9999) return wxString();
    return wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", int(y), m, d, int(rest / 3600),
                            int(rest / 60 % 60), int(rest % 60));
}

wxString FormatAddressBytes(const uint8_t (&address)[4]) {
    return wxString::Format("%u.%u.%u.%u", unsigned(address[0]), unsigned(address[1]),
                            unsigned(address[2]), unsigned(address[3]));
}

ConfirmReport BuildConfirmReport(const WizardSettings& s, int64_t nowMillis,
                                 const CodePageNamer& codePageName) {
    ConfirmReport report;
    auto add = [&report](const wxString& label, const wxString& value) {
        report.rows.push_back({label, value});
    };
    add(_("Server Name"), FieldText(s.serverName));
    add(_("Password"), s.setNewPassword ? _("Set new password") : _("Unchanged"));
    add(_("Time Zone"), FieldText(s.timeZoneName));
    if (s.manualTime) {
        report.clockRow = int(report.rows.size());
        add(_("Date/Time"), FormatManualTime(s.date, sizeof s.date, s.time, sizeof s.time,
                                             s.captureTime, nowMillis));
    }
    if (s.ntpOn) add(_("NTP Server"), FieldText(s.ntpServer));
    if (s.codePage != 0)
        add(_("Filename Encoding"), codePageName ? codePageName(s.codePage) : wxString());
    add(_("Network Configuration"),
        s.dhcp ? _("Use DHCP to obtain IP address") : _("Use static IP address"));
    if (!s.dhcp) {
        add(_("IP Address"), FormatAddressBytes(s.ipAddress));
        add(_("Subnet Mask"), FormatAddressBytes(s.subnetMask));
        add(_("Gateway"), FormatAddressBytes(s.gateway));
    }
    add(_("Primary DNS Server"), FormatAddressBytes(s.primaryDns));
    add(_("Secondary DNS Server"), FormatAddressBytes(s.secondaryDns));
    const int disks = std::clamp(s.diskCount, 0, WIZARD_MAX_DISKS);
    for (int i = 0; i < disks; ++i)
        add(wxString::Format(_("Disk %d"), i + 1),
            FieldText(s.diskModels[i]) + " " + FieldText(s.diskCapacities[i]));
    add(_("Disk Volume Configuration"), DiskModeText(s.diskInitMode));
    if (s.uploadFile) add(_("Upload the background video file"), WireTextToString(s.uploadPath));
    if (s.installFirmware) add(_("Install Firmware"), WireTextToString(s.firmwarePath));
    return report;
}
