#pragma once
// The two built-in time-zone lists and the rules that choose the list a device is shown and
// the zone preselected in it. A zone travels to the device as its position in the list shown,
// so the list must be exactly the one the device expects:
//   firmware below 3.8.3           -> TimeZoneTableOld (63 rows)
//   otherwise, no device list       -> TimeZoneTableNew (64 rows), and with firmware "4.0.5"
//                                      the Myanmar row at 46 unless the device's flag is 1
//   otherwise                       -> the device's own list
#include <array>
#include <vector>

#include <wx/string.h>

constexpr int TIME_ZONE_ROWS_NEW = 64;
constexpr int TIME_ZONE_ROWS_OLD = 63;
constexpr int MYANMAR_ROW = 46;

extern const std::array<const char*, TIME_ZONE_ROWS_NEW> TimeZoneTableNew;
// The new table without its row 34 ("(GMT+03:00) Minsk").
extern const std::array<const char*, TIME_ZONE_ROWS_OLD> TimeZoneTableOld;
// English catalog key of the Myanmar row (the only translated zone text).
extern const char* const MyanmarZoneText;

// True when the firmware version (e.g. "3.8.2", "3.7.9 build 1") is below 3.8.3, comparing
// major, minor and patch as numbers. A text without a full stop is not old.
bool IsOldZoneFirmware(const wxString& version);

// The list to show, in order. `deviceZoneCount` above the number of texts is cut to it.
std::vector<wxString> BuildZoneList(const wxString& version,
                                    const std::vector<wxString>& deviceZones, int deviceZoneCount,
                                    int myanmarFlag);

// First position whose text equals `name` without regard to case, or -1.
int FindZone(const std::vector<wxString>& list, const wxString& name);

// The zone preselected for a system language (wxLANGUAGE_* id), as zone text (a row of
// TimeZoneTableNew); looked up in whatever list is shown.
wxString DefaultZoneTextFor(int language);
// Its position in `list`, or -1 when the list lacks it.
int DefaultZoneIndexIn(const std::vector<wxString>& list, int language);
