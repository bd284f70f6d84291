#include "ConfirmRows.h"

#include <algorithm>

#include <wx/intl.h>

#include "DiskChoices.h"
#include "DottedAddress.h"
#include "WallClock.h"
#include "WireText.h"
#include "WizardSettings.h"

namespace {

// N is deduced from the array, so the read limit follows the field's declared size.
template <size_t N>
wxString FieldText(const char (&field)[N]) {
    return WireTextToString(field, N);
}

// Rounds towards minus infinity where plain division rounds towards zero: -1500 over 1000 gives
// -2, not -1. A clock that went back is thus treated in whole seconds like one that went forward.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

wxString FormatManualTime(const char* date, size_t dateSize, const char* time, size_t timeSize,
                          int64_t captureMillis, int64_t nowMillis) {
    WallTime t;
    if (!date || !time ||
        !ParseDeviceDateTime(WireTextToString(date, dateSize), WireTextToString(time, timeSize),
                             &t))
        return wxString();
    // Keep the sum far from overflow: a century either way is more than any wizard run.
    const int64_t elapsed = std::clamp<int64_t>(nowMillis - captureMillis, -int64_t(3200000000000),
                                                int64_t(3200000000000));
    const WallTime shown = WallTimeFromSeconds(WallTimeToSeconds(t) + FloorDiv(elapsed, 1000));
    return FormatBoxDate(shown) + " " + FormatBoxTime(shown);
}

wxString FormatAddressBytes(const uint8_t (&address)[4]) {
    return wxString::FromAscii(FormatDottedAddress(address).c_str());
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
        // Must be taken before the add: the current size is the index the new row will get, here 3
        // after name, password and time zone.
        report.clockRow = int(report.rows.size());
        add(_("Date/Time"), FormatManualTime(s.date, sizeof s.date, s.time, sizeof s.time,
                                             s.captureTime, nowMillis));
    }
    if (s.ntpOn) add(_("NTP Server"), FieldText(s.ntpServer));
    // Code page 0 gets no row. An empty namer is tested first because calling an empty
    // std::function throws.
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
    // The count is clamped before it indexes the model and capacity arrays; a negative one gives
    // no disk rows.
    const int disks = std::clamp(s.diskCount, 0, WIZARD_MAX_DISKS);
    for (int i = 0; i < disks; ++i)
        add(wxString::Format(_("Disk %d"), i + 1),
            FieldText(s.diskModels[i]) + " " + FieldText(s.diskCapacities[i]));
    add(_("Disk Volume Configuration"), DiskModeText(s.diskInitMode));
    if (s.uploadFile) add(_("Upload the background video file"), WireTextToString(s.uploadPath));
    if (s.installFirmware) add(_("Install Firmware"), WireTextToString(s.firmwarePath));
    return report;
}
