#pragma once
// The rows of the details dialog, worked out from one details answer (command 5) without a
// window: the name and version, the network interfaces (interface records or the older
// per-port tags), the DNS servers, the drives and the serial number.
//
// The answer is untrusted: every read is bounded by its length, and every count the device
// gives (interface records, ports, wireless blocks, members of a record) is clamped, so a
// hostile answer yields a short table quickly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DetailRow {
    std::string label;  // UTF-8, already translated; empty for a blank row
    std::string value;  // UTF-8
    bool operator==(const DetailRow& other) const {
        return label == other.label && value == other.value;
    }
};

// Turns an English catalog key into the text to show (UTF-8). Tests pass the identity.
using DetailTranslate = std::function<std::string(const char* key)>;

// Bounds on the device's counts.
constexpr int DETAIL_MAX_PORTS = 8;        // tag 70: the older layout names ports 1 to 8
constexpr int DETAIL_MAX_WLAN_BLOCKS = 8;  // tag 77
constexpr int DETAIL_MAX_DRIVES = 16;

// Every row in the dialog's order. A null translator leaves the keys as they are.
std::vector<DetailRow> BuildDetailRows(const uint8_t* answer, int length,
                                       const DetailTranslate& translate = nullptr);

// The value texts shared by several rows (exposed for the tests' tables).
std::string DetailModeText(int32_t mode, const DetailTranslate& translate);        // tag 71
std::string DetailTrunkingText(int32_t layout, const DetailTranslate& translate);  // tag 74
std::string DetailConnectionText(int32_t kind, const DetailTranslate& translate);
std::string DetailRecordModeText(int members, int mode, const DetailTranslate& translate);
