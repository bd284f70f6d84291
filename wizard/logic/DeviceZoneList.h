#pragma once
// The device's own time-zone list (command 44). A zone travels to the device as a position in
// the list shown, so the time page shows this list whenever the device sends one; the wizard
// and the configuration sheet both read it.
//
// The answer is untrusted: every tag 565 is one text in order, and the count of tag 566 is
// clamped to the texts present.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

struct ZoneList {
    int32_t count = 0;
    std::vector<std::string> names;  // UTF-8
};

// An empty list (count 0) for an answer without a header.
ZoneList ParseZoneList(const uint8_t* answer, int length);

// The texts as the time panel shows them.
std::vector<wxString> ZoneTexts(const ZoneList& zones);
