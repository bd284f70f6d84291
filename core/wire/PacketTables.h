// Vocabulary of the management protocol: command codes, tag numbers, and the two fixed
// records that travel inside tag values (the 48-byte interface record and the 13-byte per-port
// IP setting). Records are encoded and decoded byte by byte; no struct is ever cast onto wire
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Command field of the header. A device answers with the same command.
enum PACKET_COMMAND : uint16_t {
    CMD_DISCOVERY = 1,  // also the device's own announcement
    CMD_READ_CONFIG = 2,
    CMD_LOGIN_CHECK = 3,
    CMD_DETAILS = 5,
    CMD_ANNOUNCE_HOST = 17,     // announce this computer (host name)
    CMD_INITIALIZED_FLAG = 18,  // initialized flag; disk status
    CMD_SET_SERVER_NAME = 19,
    CMD_SET_ADMIN_ACCOUNT = 20,
    CMD_SET_DATE_TIME = 21,  // date, time, zone and time server
    CMD_SET_CODE_PAGE = 22,
    CMD_SET_NETWORK = 23,
    CMD_INIT_DISKS = 24,
    CMD_RESTART = 25,            // restart, or shut down with tag 50
    CMD_FIRMWARE_RECEIVER = 27,  // open ("8099") or close ("0") the firmware receiver
    CMD_SET_TEMP_ADDRESS = 33,
    CMD_UPDATE_PROGRESS = 34,
    CMD_QUERY_ADDRESS = 35,
    CMD_FILE_UPLOAD_RECEIVER = 41,
    CMD_TIME_ZONE_LIST = 44,
    CMD_SHELL_COMMAND = 200,
};

// First time-out (ms) of a waited request: 3 tries, 2500 ms more per try after the first.
// 0 for discovery (never waited for) and for unknown codes.
int PacketFirstTimeoutMs(uint16_t command);
constexpr int PACKET_TRIES = 3;
constexpr int PACKET_TIMEOUT_STEP_MS = 2500;

// Tag numbers. Several numbers mean different things by command and direction (see the notes).
enum PACKET_TAG : uint32_t {
    TAG_SERVER_NAME = 1,       // text
    TAG_FIRMWARE_VERSION = 2,  // 2 or 8 bytes
    TAG_DATE = 3,              // text MMDDYYYY
    TAG_TIME = 4,              // text hhmmss
    TAG_IP_ADDRESS = 5,        // address (23 request, 2/5/35 answers)
    TAG_HOST_NAME = 5,         // text (17 request)
    TAG_TEMP_ADDRESS = 5,      // dotted text (33 request)
    TAG_GATEWAY = 6,           // address, LAN port 1
    TAG_SUBNET_MASK = 7,       // address, LAN port 1
    TAG_ADDRESS_MODE = 8,      // byte: 1 DHCP, 2 fixed
    TAG_SERVER_TYPE = 9,       // text, read up to 64 bytes
    TAG_PASSWORD = 10,         // text, up to 127 characters
    TAG_USER_NAME = 11,        // text, up to 127 characters
    TAG_MAC_ADDRESS = 12,      // MAC slot, LAN port 1
    TAG_DISK_SLOTS = 13,       // int
    TAG_WAN_PRESENT = 17,      // details dialog
    TAG_LAN2_IP_ADDRESS = 23,
    TAG_LAN2_GATEWAY = 24,
    TAG_LAN2_SUBNET_MASK = 25,
    TAG_LAN2_ADDRESS_MODE = 26,
    TAG_LAN2_MAC_ADDRESS = 27,
    TAG_INITIALIZED = 32,     // byte in answers; int in 18 and 25 requests
    TAG_TIME_ZONE = 33,       // int index (21 request); text name (2 answer)
    TAG_DISK_INIT_MODE = 34,  // int
    TAG_CODE_PAGE = 35,       // decimal text
    TAG_DISK_COUNT = 37,      // decimal text (2/5 answers)
    TAG_DISK_STATUS = 37,     // 32-bit ints, one per slot (18 answer)
    TAG_DISK1_MODEL = 38,
    TAG_DISK1_CAPACITY = 39,
    TAG_MODEL_NAME = 40,      // text
    TAG_INTERNAL_MODEL = 41,  // text (platform)
    TAG_TIME_SERVER_ON = 42,  // "TRUE"/"FALSE" in 21; decimal text in 2 answer
    TAG_DNS1 = 43,
    TAG_DNS2 = 44,
    TAG_FIRMWARE_BUILD = 45,  // text
    TAG_DISK2_MODEL = 46,
    TAG_DISK2_CAPACITY = 47,
    TAG_TIME_SERVER = 49,        // text host name
    TAG_SHUTDOWN = 50,           // int 1
    TAG_OLD_USER_NAME = 51,      // text (20 request)
    TAG_OLD_PASSWORD = 52,       // text (20 request)
    TAG_PORT = 53,               // int web port (1 answer), int (41); decimal text (27)
    TAG_LAN_PORT_COUNT = 70,     // int
    TAG_PORT_MODE = 71,          // int: 0 standalone, 10..16 bonding
    TAG_FTP_PORT = 72,           // int, 0 means 21
    TAG_DISPLAY_MODEL = 73,      // text
    TAG_TRUNK_LAYOUT = 74,       // int
    TAG_GATEWAY_INTERFACE = 75,  // int
    TAG_SERIAL_NUMBER = 76,
    TAG_WIRELESS_COUNT = 77,
    TAG_UPLOAD_KIND = 103,   // int (41 request)
    TAG_PORT_IP_BASE = 150,  // + i: LAN port i + 3 address
    TAG_WIRELESS_IP_ADDRESS = 156,
    TAG_PORT_GATEWAY_BASE = 160,  // + i
    TAG_WIRELESS_GATEWAY = 166,
    TAG_PORT_MASK_BASE = 170,  // + i
    TAG_WIRELESS_SUBNET_MASK = 176,
    TAG_PORT_ADDRESS_MODE_BASE = 180,  // + i
    TAG_WIRELESS_ADDRESS_MODE = 186,
    TAG_PORT_MAC_BASE = 190,  // 190..195: MAC of LAN ports 3..8
    TAG_WIRELESS_MAC_ADDRESS = 196,
    TAG_COMMAND_LINE = 200,           // text up to 127 characters
    TAG_PROTOCOL_LEVEL = 201,         // unsigned int
    TAG_PORT_VALUE_BASE = 220,        // 220..223: per-port value of ports 1..4
    TAG_RESULT = 255,                 // int: 0 success, -2 authentication failed; percent in 34
    TAG_INTERFACE_RECORDS = 400,      // ext int: 1 = records form
    TAG_INTERFACE_COUNT = 401,        // ext int
    TAG_INTERFACE_RECORD_BASE = 402,  // ext + i: NETWORK_INTERFACE
    TAG_DNS_MODE = 452,               // ext int: 1 automatic
    TAG_BOND_COUNT = 453,             // ext int
    TAG_PORT_VALUE_EXT_BASE = 455,    // ext + i (i < 8)
    TAG_DETAILS_DNS1 = 481,           // ext
    TAG_DETAILS_DNS2 = 482,           // ext
    TAG_CLOUD_HOST = 552,             // ext text
    TAG_MYANMAR_FLAG = 561,           // ext int
    TAG_TIME_ZONE_NAME = 565,         // ext text, repeated
    TAG_TIME_ZONE_COUNT = 566,        // ext int
};

// Value kinds of the result tag.
constexpr int32_t PACKET_RESULT_SUCCESS = 0;
constexpr int32_t PACKET_RESULT_AUTH_FAILED = -2;

// Address mode values (tags 8, 26, 180 + i).
constexpr uint8_t ADDRESS_MODE_DHCP = 1;
constexpr uint8_t ADDRESS_MODE_FIXED = 2;

// Disk model/capacity tags of slots 1..16 (0 for a slot outside 1..16).
uint32_t DiskModelTag(int slot);
uint32_t DiskCapacityTag(int slot);

// ---- NETWORK_INTERFACE: 48 bytes ------------------------------------------------------------
constexpr int NETWORK_INTERFACE_SIZE = 48;
constexpr int NETWORK_INTERFACE_NAME_SIZE = 17;
constexpr int NETWORK_INTERFACE_MAX_MEMBERS = 8;

struct NETWORK_INTERFACE {
    char name[NETWORK_INTERFACE_NAME_SIZE] = {};  // "eth<n>" / "bond<n>", always terminated
    uint8_t mac[6] = {};
    uint8_t portByte = 0;     // offset 23: copied from the device's record, sent back unchanged
    uint8_t bondMode = 0;     // 10..16 for a bond, 0 for a single port
    uint8_t memberCount = 0;  // 1 = single port
    uint8_t members[NETWORK_INTERFACE_MAX_MEMBERS] = {};  // port numbers from 0
    uint8_t dhcp = 0;                                     // non-zero: DHCP
    uint8_t ip[4] = {};
    uint8_t mask[4] = {};
    uint8_t gateway[4] = {};
    uint8_t trunkGroup = 0;  // bond number, 0 for none
};

// Writes exactly 48 bytes. The name is cut to 16 bytes plus its terminator.
void EncodeNetworkInterface(const NETWORK_INTERFACE& record, uint8_t out[NETWORK_INTERFACE_SIZE]);
// Reads a tag value. Returns false (record reset to zero) when fewer than 48 bytes are given;
// the name comes out terminated even when the device sent 17 characters.
bool DecodeNetworkInterface(const void* data, int length, NETWORK_INTERFACE& record);

// ---- IP_SETTING: 13 bytes -------------------------------------------------------------------
constexpr int IP_SETTING_SIZE = 13;

struct IP_SETTING {
    uint8_t dhcp = 0;  // non-zero: DHCP
    uint8_t ip[4] = {};
    uint8_t mask[4] = {};
    uint8_t gateway[4] = {};
};

void EncodeIpSetting(const IP_SETTING& setting, uint8_t out[IP_SETTING_SIZE]);
bool DecodeIpSetting(const void* data, int length, IP_SETTING& setting);

// One IP_SETTING per port, in port order; each element a copy owned by the array.
class IP_SETTING_ARRAY {
public:
    void Add(const IP_SETTING& setting) { m_items.push_back(setting); }
    void Insert(const IP_SETTING& setting, size_t index) {
        m_items.insert(m_items.begin() + long(index < m_items.size() ? index : m_items.size()),
                       setting);
    }
    void RemoveAt(size_t index) {
        if (index < m_items.size()) m_items.erase(m_items.begin() + long(index));
    }
    void Clear() { m_items.clear(); }
    void Empty() { m_items.clear(); }
    size_t GetCount() const { return m_items.size(); }
    size_t size() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    // Position of the element at this address, or -1 (search by identity).
    int Index(const IP_SETTING& setting) const {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (&m_items[i] == &setting) return int(i);
        return -1;
    }
    IP_SETTING& Item(size_t index) { return m_items.at(index); }
    const IP_SETTING& Item(size_t index) const { return m_items.at(index); }
    IP_SETTING& operator[](size_t index) { return m_items.at(index); }
    const IP_SETTING& operator[](size_t index) const { return m_items.at(index); }

private:
    std::vector<IP_SETTING> m_items;
};
