#pragma once
// What the time-server box may hold. The name goes to the device in a text tag of at most
// 127 bytes and to this computer's ping utility, so only a host name or an IPv4 address is
// taken: letters, digits, hyphens and dots, no leading '-', labels of 1 to 63 characters, and
// a text of digits and dots must be a real IPv4 address.
#include <wx/string.h>

constexpr size_t TIME_SERVER_MAX_BYTES = 127;

enum TimeServerCheck {
    TIME_SERVER_OK = 0,
    TIME_SERVER_EMPTY = -1,
    TIME_SERVER_TOO_LONG = -2,  // more than 127 bytes once encoded
    TIME_SERVER_INVALID = -3,   // not host-name or IPv4 syntax
};

TimeServerCheck CheckTimeServerName(const wxString& text);

// The default time server of a new panel.
wxString DefaultTimeServer();
