#pragma once
// A device's date and time as wall-clock fields. The device keeps its own zone; this computer's
// zone and its daylight-saving rules never touch these values: they are counted as seconds
// since 1970-01-01 00:00:00 as if that were UTC, so adding elapsed time never shifts them by an
// hour and no wall time is "missing" or "doubled". Every parser here refuses what is not a real
// date (month 13, day 32, hour 24, non-digits), so nothing invalid reaches a date type.
#include <cstdint>
#include <string>

#include <wx/string.h>

constexpr int WALL_CLOCK_MIN_YEAR = 1970;
constexpr int WALL_CLOCK_MAX_YEAR = 2037;

struct WallTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

bool IsValidWallTime(const WallTime& t);  // 1970..2037 and a real day of its month
int64_t WallTimeToSeconds(const WallTime& t);
WallTime WallTimeFromSeconds(int64_t seconds);
// This computer's wall clock at `epochMs` (ms since 1970 UTC, as wxGetLocalTimeMillis gives),
// in its own zone (TZ). Years outside the range are clamped into it.
WallTime LocalWallTime(int64_t epochMs);

// The device's texts: date "MMDDYYYY", time "HHMMSS", digits only. False for anything else,
// including a date that was never set (empty, "00000000").
bool ParseDeviceDateTime(const wxString& date8, const wxString& time6, WallTime* out);
std::string FormatDeviceDate(const WallTime& t);  // MMDDYYYY
std::string FormatDeviceTime(const WallTime& t);  // HHMMSS

// The boxes' texts: "YYYY-MM-DD" (exactly two hyphens, a four-digit year) and "HH:MM:SS"
// (exactly two colons; one or two digits per field). On success only the box's own fields
// of `inout` change.
bool ParseBoxDate(const wxString& text, WallTime* inout);
bool ParseBoxTime(const wxString& text, WallTime* inout);
wxString FormatBoxDate(const WallTime& t);  // YYYY-MM-DD
wxString FormatBoxTime(const WallTime& t);  // HH:MM:SS

// The running clock: a device time that was valid at `readAtMs` of this computer's clock.
struct RunningClock {
    WallTime base;
    int64_t readAtMs = 0;  // 0: not yet known

    // The wall time at `nowMs`: base plus the whole seconds elapsed. When the computer's clock
    // went back (now before readAt) or readAt is 0, it restarts from now and shows base.
    WallTime ShownAt(int64_t nowMs);
    // base := t, readAt := nowMs.
    void Accept(const WallTime& t, int64_t nowMs) {
        base = t;
        readAtMs = nowMs;
    }
};
