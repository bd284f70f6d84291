#pragma once
// Rules of the single-port network panel that need no window.
#include <cstdint>
#include <string>

// The DNS choice and boxes are shown from firmware 4.1.0 on. Versions compare part by part as
// numbers ("10.0.0" is newer than "4.1.0"); a part reads its leading digits (none: 0), missing
// parts count as 0 and the text ends at the first blank or '('. The empty text is older.
bool ShowsDnsControls(const std::string& versionText);

// The values the panel edits and sends with the single-port network command.
struct SinglePortNetwork {
    bool dhcp = true;
    int dnsMode = -1;  // 1 automatic, 0 given; -1 unset
    uint8_t address[4] = {};
    uint8_t mask[4] = {};
    uint8_t gateway[4] = {};
    uint8_t dns1[4] = {};
    uint8_t dns2[4] = {};
};
