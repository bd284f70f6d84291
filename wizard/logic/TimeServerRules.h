#pragma once
// What the time-server box may hold. The name goes to the device in a text tag of at most
// 127 bytes and to this computer's ping utility as one argument, so only what is unsafe there
// is refused: a leading '-' (an option to ping), blanks and control characters, and more than
// 127 bytes. Whether the rest names a reachable server is for the ping and the user to decide.
#include <wx/string.h>

constexpr size_t TIME_SERVER_MAX_BYTES = 127;

enum TimeServerCheck {
    TIME_SERVER_OK = 0,
    TIME_SERVER_EMPTY = -1,
    TIME_SERVER_TOO_LONG = -2,  // more than 127 bytes once encoded
    TIME_SERVER_INVALID = -3,   // a leading '-', a blank or a control character
};

TimeServerCheck CheckTimeServerName(const wxString& text);

// The default time server of a new panel.
wxString DefaultTimeServer();
