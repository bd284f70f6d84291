#include "TimeZoneTables.h"

#include <utility>

#include <wx/intl.h>
#include <wx/language.h>

#include "PanelLanguage.h"

namespace {

// The order is part of the data: kMinskRow, MYANMAR_ROW and the rows in DefaultZoneTextFor are all
// positions in this table, so adding, removing or moving a row means recounting them.
constexpr std::array<const char*, TIME_ZONE_ROWS_NEW> kNewRows = {{
    "(GMT-12:00) Eniwetok,Kwajalein",
    "(GMT-11:00) MidwayIsland,Samoa",
    "(GMT-10:00) Hawaii",
    "(GMT-09:00) Alaska",
    "(GMT-08:00) Pacific Time(US & Canada); Tijuana",
    "(GMT-07:00) Arizona",
    "(GMT-07:00) Mountain Time(US & Canada)",
    "(GMT-06:00) Central Time(US & Canada)",
    "(GMT-06:00) Mexico City, Tegucigalpa",
    "(GMT-06:00) Saskatchewan",
    "(GMT-05:00) Bogota, Lima, Quito",
    "(GMT-05:00) Eastern Time(US & Canada)",
    "(GMT-05:00) Indiana(East)",
    "(GMT-04:00) Atlantic Time(Canada)",
    "(GMT-04:00) Caracas, La Paz",
    "(GMT-04:00) Santiago",
    "(GMT-03:30) Newfoundland",
    "(GMT-03:00) Brasilia",
    "(GMT-03:00) Buenos Aires, Georgetown",
    "(GMT-02:00) Mid-Atlantic",
    "(GMT-01:00) Azores, Cape Verde Is.",
    "(GMT) Casablanca, Monrovia",
    "(GMT) Greenwich Mean Time : Dublin, Edinburgh, Lisbon, London",
    "(GMT+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna",
    "(GMT+01:00) Belgrade, Bratislava, Budapest, Ljubljana, Prague",
    "(GMT+01:00) Brussels, Copenhagen, Madrid, Paris, Vilnius",
    "(GMT+01:00) Sarajevo, Skopje, Sofija, Warsaw, Zagreb",
    "(GMT+02:00) Athens, Istanbul, Minsk",
    "(GMT+02:00) Bucharest",
    "(GMT+02:00) Cairo",
    "(GMT+02:00) Harare, Pretoria",
    "(GMT+02:00) Helsinki, Riga, Tallinn",
    "(GMT+02:00) Israel",
    "(GMT+03:00) Baghdad, Kuwait, Riyadh",
    "(GMT+03:00) Minsk",
    "(GMT+03:00) Nairobi",
    "(GMT+03:30) Tehran",
    "(GMT+04:00) Abu Dhabi, Muscat",
    "(GMT+04:00) Baku, Tbilisi",
    "(GMT+04:00) Moscow, St. Peterburg, Volgograd",
    "(GMT+04:30) Kabul",
    "(GMT+05:00) Islamabad, Karachi, Tashkent",
    "(GMT+05:30) Bombay, Calcutta, Madras, New Delhi",
    "(GMT+05:30) Colombo",
    "(GMT+06:00) Almaty, Dhaka",
    "(GMT+06:00) Yekaterinburg",
    "(GMT+07:00) Bangkok, Hanoi, Jakarta",
    "(GMT+08:00) Beijing, Chongqing, Hong Kong, Urumqi",
    "(GMT+08:00) Perth",
    "(GMT+08:00) Singapore",
    "(GMT+08:00) Taipei",
    "(GMT+09:00) Osaka, Sapporo, Tokyo",
    "(GMT+09:00) Seoul",
    "(GMT+09:30) Adelaide",
    "(GMT+09:30) Darwin",
    "(GMT+10:00) Brisbane",
    "(GMT+10:00) Canberra, Melbourne, Sydney",
    "(GMT+10:00) Guam, Port Moresby",
    "(GMT+10:00) Hobart",
    "(GMT+10:00) Yakutsk",
    "(GMT+11:00) Vladivostok, Solomon Is., New Caledonia",
    "(GMT+12:00) Auckland, Wellington",
    "(GMT+12:00) Fiji, Kamchatka, Marshall Is.",
    "(GMT+12:00) Magadan",
}};

constexpr size_t kMinskRow = 34;  // the only row the old firmware does not know

// Builds the shorter table at compile time by skipping one index: 0 to 33 map to themselves and 34
// to 62 to the row after, so old row 34 is Nairobi. The other row naming Minsk, 27, stays.
template <size_t... I>
constexpr std::array<const char*, sizeof...(I)> WithoutMinsk(std::index_sequence<I...>) {
    return {{kNewRows[I < kMinskRow ? I : I + 1]...}};
}

}  // namespace

const std::array<const char*, TIME_ZONE_ROWS_NEW> TimeZoneTableNew = kNewRows;
const std::array<const char*, TIME_ZONE_ROWS_OLD> TimeZoneTableOld =
    WithoutMinsk(std::make_index_sequence<TIME_ZONE_ROWS_OLD>());

// wxTRANSLATE only marks the text for the catalog; the lookup happens in BuildZoneList, in the
// language active at that moment.
const char* const MyanmarZoneText = wxTRANSLATE("(GMT+06:30) Myanmar");

namespace {

// The decimal number at the start of `text` (0 without a digit); `rest` gets what follows it.
long LeadingNumber(const wxString& text, wxString* rest) {
    size_t i = 0;
    long value = 0;
    // Stopping once the value reaches 100000 keeps it at 999999 or less, so a long run of digits
    // cannot overflow.
    while (i < text.length() && text[i] >= '0' && text[i] <= '9' && value < 100000) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    // The caller may pass one string as both `text` and `rest`. Mid builds a new string before the
    // assignment, and `text` is not read afterwards.
    if (rest) *rest = text.Mid(i);
    return value;
}

}  // namespace

bool IsOldZoneFirmware(const wxString& version) {
    if (version.Find('.') == wxNOT_FOUND) return false;
    wxString rest;
    const long major = LeadingNumber(version, &rest);
    long minor = 0, patch = 0;
    // StartsWith removes the dot and changes `rest` only when it matches. In "3.8 build 5" the
    // minor is 8 and no dot follows, so patch stays 0 and the version counts as old.
    if (rest.StartsWith(wxS("."), &rest)) minor = LeadingNumber(rest, &rest);
    if (rest.StartsWith(wxS("."), &rest)) patch = LeadingNumber(rest, &rest);
    // A higher part settles the matter before a lower one is looked at: 3.10.0 is not old, since
    // 10 is above 8, although its patch is 0.
    if (major != 3) return major < 3;
    if (minor != 8) return minor < 8;
    return patch < 3;
}

std::vector<wxString> BuildZoneList(const wxString& version,
                                    const std::vector<wxString>& deviceZones, int deviceZoneCount,
                                    int myanmarFlag) {
    std::vector<wxString> list;
    if (IsOldZoneFirmware(version)) {
        for (const char* row : TimeZoneTableOld) list.push_back(wxString::FromUTF8(row));
        return list;
    }
    const int count =
        deviceZoneCount < int(deviceZones.size()) ? deviceZoneCount : int(deviceZones.size());
    if (count > 0) {
        list.assign(deviceZones.begin(), deviceZones.begin() + count);
        return list;
    }
    for (const char* row : TimeZoneTableNew) list.push_back(wxString::FromUTF8(row));
    if (version.Find(wxS("4.0.5")) != wxNOT_FOUND && myanmarFlag != 1)
        list.insert(list.begin() + MYANMAR_ROW, wxGetTranslation(MyanmarZoneText));
    return list;
}

int FindZone(const std::vector<wxString>& list, const wxString& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].CmpNoCase(name) == 0) return int(i);
    return -1;
}

wxString DefaultZoneTextFor(int language) {
    struct Entry {
        int language;
        int newRow;  // row of TimeZoneTableNew
    };
    static const Entry kTable[] = {
        {wxLANGUAGE_CHINESE, 50},              // Taipei
        {wxLANGUAGE_CHINESE_TRADITIONAL, 50},  // (= TAIWAN)
        {wxLANGUAGE_CHINESE_HONGKONG, 50},
        {wxLANGUAGE_CHINESE_SIMPLIFIED, 47},  // Beijing (= CHINA)
        {wxLANGUAGE_CHINESE_MACAU, 11},       // Eastern Time, as any other
        {wxLANGUAGE_CHINESE_SINGAPORE, 11},
        {wxLANGUAGE_FRENCH, 25},  // Brussels, Copenhagen, Madrid, Paris
        {wxLANGUAGE_SPANISH, 25},
        {wxLANGUAGE_GERMAN, 23},  // Amsterdam, Berlin, Bern, Rome
        {wxLANGUAGE_ITALIAN, 23},
        {wxLANGUAGE_JAPANESE, 51},  // Osaka, Sapporo, Tokyo
        {wxLANGUAGE_KOREAN, 52},    // Seoul
        {wxLANGUAGE_RUSSIAN, 39},   // Moscow, St. Peterburg, Volgograd
    };
    int row = 11;  // Eastern Time(US & Canada)
    const int plain = PanelLanguageOf(language);
    for (const Entry& e : kTable)
        if (e.language == plain) {
            row = e.newRow;
            break;
        }
    return wxString::FromUTF8(TimeZoneTableNew[row]);
}

int DefaultZoneIndexIn(const std::vector<wxString>& list, int language) {
    // The row number itself would not do: Moscow is row 39 in the new table but 38 in the old one.
    return FindZone(list, DefaultZoneTextFor(language));
}
