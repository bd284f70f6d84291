#include "DeviceZoneList.h"

#include <algorithm>

#include "AnswerReader.h"
#include "Packet.h"
#include "WireText.h"

ZoneList ParseZoneList(const uint8_t* answer, int length) {
    ZoneList zones;
    const AnswerReader r(answer, length);
    if (!r.HasHeader()) return zones;
    r.TagInt(566, zones.count);
    std::vector<std::string> raw;
    FindAllTags(answer, length, 565, raw);
    for (const std::string& name : raw)
        zones.names.push_back(WireTextToString(name).utf8_str().data());
    zones.count = std::clamp<int32_t>(zones.count, 0, int32_t(zones.names.size()));
    return zones;
}

std::vector<wxString> ZoneTexts(const ZoneList& zones) {
    std::vector<wxString> texts;
    texts.reserve(zones.names.size());
    for (const std::string& z : zones.names) texts.push_back(wxString::FromUTF8(z));
    return texts;
}
