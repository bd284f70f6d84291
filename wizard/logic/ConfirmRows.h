// The confirmation page's report: one row per collected setting, built from the wizard's
// record. Every text is read within its field, address bytes print unsigned, and a manual
// date or time that does not parse shows as "" (it never reaches the toolkit's date type).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

struct WizardSettings;

struct ConfirmRow {
    wxString label;  // translated
    wxString value;
};

struct ConfirmReport {
    std::vector<ConfirmRow> rows;
    int clockRow = -1;  // row of the running manual date and time; -1 when there is none
};

// Name of a code page for the "Filename Encoding" row; "" for one it does not know.
using CodePageNamer = std::function<wxString(int codePage)>;

// The rows in the page's order. `nowMillis` is this computer's local time in milliseconds
// (for the manual clock); `codePageName` names the record's code page.
ConfirmReport BuildConfirmReport(const WizardSettings& settings, int64_t nowMillis,
                                 const CodePageNamer& codePageName);

// The manual date ("MMDDYYYY") and time ("HHMMSS") taken at `captureMillis`, advanced to
// `nowMillis`, as "YYYY-MM-DD HH:MM:SS". The device's wall clock is advanced as it is, with
// no daylight-saving shift of this computer. "" when a field is not all digits or not a real
// date and time of the years the time page takes.
wxString FormatManualTime(const char* date, size_t dateSize, const char* time, size_t timeSize,
                          int64_t captureMillis, int64_t nowMillis);

// "a.b.c.d" of four bytes, each 0 to 255.
wxString FormatAddressBytes(const uint8_t (&address)[4]);
