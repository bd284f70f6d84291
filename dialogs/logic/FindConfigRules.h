// The rules of the name, address and time dialog that need no window: what a device-information
// answer fills in, which address text a box keeps, and what OK decides. Messages are returned
// untranslated; the dialog translates them.
#pragma once

#include <cstdint>

#include <wx/string.h>

// What the dialog shows, read from a device-information answer.
struct FindConfigValues {
    wxString name;
    wxString month, day, year, hour, minute, second;
    bool dhcp = false;
    uint32_t address = 0, mask = 0, gateway = 0;  // host order, first dotted number highest
};

// Tag 1 the name, tag 3 "MMDDYYYY", tag 4 "HHMMSS", tag 8 DHCP (first byte not 0), tags 5, 7
// and 6 the address, mask and gateway as four bytes in network order. Absent or short tags
// leave their fields empty (or false, or 0).
FindConfigValues ReadFindConfigAnswer(const void* answer, int length);

// "%d.%d.%d.%d" of a host-order address.
wxString DottedAddress(uint32_t address);

// A valid dotted address other than "0.0.0.0".
bool IsUsableAddressText(const wxString& text);

// What an address box does when it loses the focus.
enum class AddressLeaveAction {
    Keep,               // its text stays
    RestoreAndRefocus,  // it gets back `initial` and, afterwards, the focus
};
// An unusable text that differs from the box's initial text is put back; an unusable initial
// text left unchanged stays, so two boxes that both start at 0.0.0.0 never pull the focus
// back and forth.
AddressLeaveAction OnAddressLeft(const wxString& text, const wxString& initial);

// Whether the name holds one of " , ; / \ : | + = * ? < > ' ` [ ] %.
bool HasSpecialCharacter(const wxString& name);

enum class FindConfigField {
    None,
    Name,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Address,
    Mask,
    Gateway
};

// The boxes' texts when OK is pressed.
struct FindConfigTexts {
    bool hasNameBox = true;
    wxString name;
    wxString year, month, day, hour, minute, second;
    wxString address, mask, gateway;
    bool dhcp = false;
};

// The state after initialisation: the answer's values with the boxes' texts.
using FindConfigInitial = FindConfigValues;

// The initial state from the boxes' texts after initialisation and the answer's values.
FindConfigInitial InitialFrom(const FindConfigTexts& boxes, const FindConfigValues& values);

enum class FindConfigOutcome {
    Close,         // end the dialog with OK
    NameMessage,   // information box with `message` (none when empty), then focus the name
    FieldMessage,  // error box with `message`; `field` (unless None) restores, selects, focuses
    AddressUndo,   // `field` restores its last text and takes the focus, no message
};

struct FindConfigVerdict {
    FindConfigOutcome outcome = FindConfigOutcome::Close;
    wxString message;
    FindConfigField field = FindConfigField::None;
    bool modified = false;
    bool settingsChanged = false;
    bool dateTimeChanged = false;
    uint32_t address = 0, mask = 0, gateway = 0;  // the values to keep (initial ones under DHCP)
};

// The OK rules in their order: the name, empty date and time fields (year, month, day, hour,
// minute, second), their ranges (year 1971 to 2036, the day within its month), then, for a
// fixed address, the three address boxes.
FindConfigVerdict CheckFindConfigOk(const FindConfigTexts& texts, const FindConfigInitial& initial);
