// The device record and the device list of the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int SERVER_TEXT_SIZE = 101;  // every text field, NUL included
constexpr int SERVER_MAC_SLOT_COUNT = 8;
constexpr int SERVER_MAC_SLOT_SIZE = 8;                     // 6 MAC bytes + 2 spare
constexpr uint32_t PROTOCOL_LEVEL_RESULT_ONLY = 0x2000000;  // discovery answer with tag 255 only
constexpr uint32_t PROTOCOL_LEVEL_FULL = 0x3000000;

// One discovered device. Only the core writes records; everybody else gets copies.
// Every text field is kept NUL-terminated.
struct SERVER_NODE {
    char name[SERVER_TEXT_SIZE];           // tag 1
    char cloudHostName[SERVER_TEXT_SIZE];  // tag 552, "--" when absent or empty
    char versionText[SERVER_TEXT_SIZE];    // tag 2 formatted, "--" when absent
    char buildText[SERVER_TEXT_SIZE];      // tag 45
    char model[SERVER_TEXT_SIZE];          // tag 40 ("Kestrum" by tag 9), "NAS" when absent
    char internalModel[SERVER_TEXT_SIZE];  // tag 41
    char displayModel[SERVER_TEXT_SIZE];   // tag 73
    char adminName[SERVER_TEXT_SIZE];      // tag 11; the login
    char adminPassword[SERVER_TEXT_SIZE];  // the login; survives rediscovery
    uint8_t macSlots[SERVER_MAC_SLOT_COUNT][SERVER_MAC_SLOT_SIZE];  // MACs of LAN ports 1..8
    uint8_t headerMac[8];                                           // answer header bytes 0..7
    char macText[SERVER_TEXT_SIZE];  // "%.2X-..." of the header MAC; the record's key
    uint32_t ipAddress;              // first octet in the most significant byte
    uint8_t initialized;             // tag 32; 0 = not set up
    int32_t webPort;                 // tag 53
    int32_t diskSlots;               // tag 13
    int32_t lanPortCount;            // tag 70
    uint32_t protocolLevel;          // tag 201 (0x2000000 with tag 255 only)
    uint8_t callbackDone;            // 1 once the found-device callback ran
    int32_t sequence;                // request sequence (see SendRequest)
    uint8_t pending;                 // 1 from sending a request until its answer
    int32_t pendingCommand;          // command of the request sent last
    int32_t endpointIndex;           // endpoint of the last request
    int32_t ftpPort;                 // tag 72
    int32_t myanmarFlag;             // tag 561
};

// Fills a record with zeros.
void ClearServerNode(SERVER_NODE& node);

// "%.2X-%.2X-%.2X-%.2X-%.2X-%.2X" of the first six bytes.
std::string FormatMacText(const uint8_t* mac6);
// Upper-case copy of a MAC text: the list's key, so lookups ignore case.
std::string MacTextKey(const char* macText);

// The devices in order of first discovery, each MAC text at most once, with an index by MAC
// text (compared without regard to case) so that a search of thousands of devices stays
// near-linear. Owns its records. Not locked: the core guards it with its own lock.
class SERVER_NODE_LIST {
public:
    size_t GetCount() const { return m_records.size(); }
    bool IsEmpty() const { return m_records.empty(); }
    SERVER_NODE* Item(size_t index) {
        return index < m_records.size() ? m_records[index].get() : nullptr;
    }
    const SERVER_NODE* Item(size_t index) const {
        return index < m_records.size() ? m_records[index].get() : nullptr;
    }
    // Index of the record with this MAC text (any case), or -1.
    int Find(const char* macText) const;
    // Appends a copy; returns its index. A record whose MAC text is already listed replaces
    // that record instead (one MAC text occurs at most once).
    int Append(const SERVER_NODE& node);
    // Overwrites the record at `index` (false when out of range or when the new MAC text
    // belongs to another record).
    bool Replace(size_t index, const SERVER_NODE& node);
    void Clear();

private:
    std::vector<std::unique_ptr<SERVER_NODE>> m_records;
    std::unordered_map<std::string, int> m_index;
};
