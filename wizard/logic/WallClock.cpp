/*
 * Converts between calendar fields, seconds and the device's and boxes' texts, and keeps a device
 * clock running between readings. Parsers fill a temporary WallTime and hand it over only after
 * IsValidWallTime accepts it, so a refused text leaves the caller's value alone. RunningClock goes
 * through seconds to add elapsed time, letting the day arithmetic carry over midnight, month ends
 * and leap days. Apart from RunningClock's two fields no state is kept.
 */
#include "WallClock.h"

#include <cstdio>
#include <ctime>

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, since it indexes the table; IsValidWallTime therefore tests the month
// before the day.
int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 falls in era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year: 1 March gives 0, 1 April gives (153 + 2) / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
    // so the result is 0.
    return era * 146097 + doe - 719468;
}

// Digits only, exactly `count` of them, from `pos`; -1 otherwise.
int Digits(const wxString& text, size_t pos, size_t count) {
    if (pos + count > text.length()) return -1;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + int(c - '0');
    }
    return v;
}

// Splits `text` at `sep` into exactly three numbers: the first of exactly `firstLen` digits
// (1..maxLen when firstLen is 0), the others of 1..maxLen digits.
bool ThreeNumbers(const wxString& text, wxUniChar sep, size_t firstLen, size_t maxLen, int out[3]) {
    // With exactly two separators present, both searches below succeed and `end` is never npos.
    if (text.Freq(sep) != 2) return false;
    size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t end = part < 2 ? text.find(sep, start) : text.length();
        const size_t len = end - start;
        if (part == 0 && firstLen) {
            if (len != firstLen) return false;
        } else if (len == 0 || len > maxLen) {
            return false;
        }
        out[part] = Digits(text, start, len);
        if (out[part] < 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool IsValidWallTime(const WallTime& t) {
    if (t.year < WALL_CLOCK_MIN_YEAR || t.year > WALL_CLOCK_MAX_YEAR) return false;
    if (t.month < 1 || t.month > 12) return false;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

int64_t WallTimeToSeconds(const WallTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

WallTime WallTimeFromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds left, 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil from days (inverse of DaysFromCivil).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives 145999
    // / 365 = 399 and not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 306 of the year gives 10, which becomes January, and the
    // year below goes up by one.
    const int64_t mp = (5 * doy + 2) / 153;
    WallTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(yoe + era * 400 + (t.month <= 2));
    t.hour = int(rest / 3600);
    t.minute = int(rest % 3600 / 60);
    t.second = int(rest % 60);
    return t;
}

WallTime LocalWallTime(int64_t epochMs) {
    const time_t seconds = time_t(epochMs / 1000);
    struct tm local {};
    WallTime t;
    // A failed conversion returns the default, 1970-01-01 00:00:00.
    if (!localtime_r(&seconds, &local)) return t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
    if (t.year < WALL_CLOCK_MIN_YEAR) t = WallTime();
    // The whole value is replaced, not just the year, so the result is the last second of the
    // range.
    if (t.year > WALL_CLOCK_MAX_YEAR) t = WallTime{WALL_CLOCK_MAX_YEAR, 12, 31, 23, 59, 59};
    return t;
}

bool ParseDeviceDateTime(const wxString& date8, const wxString& time6, WallTime* out) {
    if (date8.length() != 8 || time6.length() != 6) return false;
    WallTime t;
    t.month = Digits(date8, 0, 2);
    t.day = Digits(date8, 2, 2);
    t.year = Digits(date8, 4, 4);
    t.hour = Digits(time6, 0, 2);
    t.minute = Digits(time6, 2, 2);
    t.second = Digits(time6, 4, 2);
    // Digits returns -1 for a non-digit, which lies outside every field's range and is refused
    // here.
    if (!IsValidWallTime(t)) return false;
    if (out) *out = t;
    return true;
}

std::string FormatDeviceDate(const WallTime& t) {
    char text[16];
    // The remainders hold each field to its width, so the text is always eight characters for
    // non-negative fields.
    std::snprintf(text, sizeof text, "%.2d%.2d%.4d", t.month % 100, t.day % 100, t.year % 10000);
    return text;
}

std::string FormatDeviceTime(const WallTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d%.2d%.2d", t.hour % 100, t.minute % 100, t.second % 100);
    return text;
}

bool ParseBoxDate(const wxString& text, WallTime* inout) {
    int n[3];
    if (!ThreeNumbers(text, '-', 4, 2, n)) return false;
    WallTime t = inout ? *inout : WallTime();
    t.year = n[0];
    t.month = n[1];
    t.day = n[2];
    // This covers the time already in `*inout` too: an hour of 24 there refuses a good date.
    if (!IsValidWallTime(t)) return false;
    if (inout) *inout = t;
    return true;
}

bool ParseBoxTime(const wxString& text, WallTime* inout) {
    int n[3];
    // A first length of 0 lets the hour have one digit as well, so "7:5:0" is accepted.
    if (!ThreeNumbers(text, ':', 0, 2, n)) return false;
    WallTime t = inout ? *inout : WallTime();
    t.hour = n[0];
    t.minute = n[1];
    t.second = n[2];
    // The date part may not be valid yet when only the time is checked.
    WallTime probe = t;
    probe.year = WALL_CLOCK_MIN_YEAR;
    probe.month = probe.day = 1;
    if (!IsValidWallTime(probe)) return false;
    if (inout) *inout = t;
    return true;
}

wxString FormatBoxDate(const WallTime& t) {
    return wxString::Format(wxS("%04d-%02d-%02d"), t.year, t.month, t.day);
}

wxString FormatBoxTime(const WallTime& t) {
    return wxString::Format(wxS("%02d:%02d:%02d"), t.hour, t.minute, t.second);
}

WallTime RunningClock::ShownAt(int64_t nowMs) {
    if (readAtMs == 0 || nowMs < readAtMs) {
        readAtMs = nowMs;
        return base;
    }
    // Counted from the reading each time and not added to `base`, so frequent calls lose no
    // fractions: 1999 ms shows one second, 2000 ms two.
    const int64_t elapsed = (nowMs - readAtMs) / 1000;
    WallTime shown = WallTimeFromSeconds(WallTimeToSeconds(base) + elapsed);
    if (shown.year > WALL_CLOCK_MAX_YEAR) shown = WallTime{WALL_CLOCK_MAX_YEAR, 12, 31, 23, 59, 59};
    return shown;
}
