#include "PacketTables.h"

#include "FixedText.h"

#include <cstring>

int PacketFirstTimeoutMs(uint16_t command) {
    switch (command) {
        case CMD_READ_CONFIG:
        case CMD_LOGIN_CHECK:
        case CMD_DETAILS:
        case CMD_INITIALIZED_FLAG:
        case CMD_UPDATE_PROGRESS:
        case CMD_TIME_ZONE_LIST:
            return 3000;
        case CMD_SET_SERVER_NAME:
        case CMD_SET_ADMIN_ACCOUNT:
        case CMD_SET_CODE_PAGE:
        case CMD_INIT_DISKS:
        case CMD_RESTART:
        case CMD_FIRMWARE_RECEIVER:
        case CMD_SET_TEMP_ADDRESS:
        case CMD_QUERY_ADDRESS:
        case CMD_FILE_UPLOAD_RECEIVER:
        case CMD_SHELL_COMMAND:
            return 20000;
        case CMD_SET_DATE_TIME:
        case CMD_SET_NETWORK:
            return 30000;
        case CMD_ANNOUNCE_HOST:
            return 60000;
        default:
            return 0;
    }
}

namespace {
// Slots 1..16 in pairs: 38/39, 46/47, 58/59 ... 68/69, 230/231 ... 244/245.
uint32_t DiskTagPair(int slot) {
    if (slot < 1 || slot > 16) return 0;
    if (slot == 1) return 38;
    if (slot == 2) return 46;
    // Slot 3 gives 58 and slot 8 gives 68; the next line restarts at 230 for slot 9 and reaches
    // 244 for slot 16.
    if (slot <= 8) return uint32_t(58 + 2 * (slot - 3));
    return uint32_t(230 + 2 * (slot - 9));
}
}  // namespace

uint32_t DiskModelTag(int slot) { return DiskTagPair(slot); }

uint32_t DiskCapacityTag(int slot) {
    const uint32_t model = DiskTagPair(slot);
    // The 0 of an invalid slot must be passed on as it is, because 0 + 1 would be the tag of the
    // server name.
    return model ? model + 1 : 0;
}

void EncodeNetworkInterface(const NETWORK_INTERFACE& r, uint8_t out[NETWORK_INTERFACE_SIZE]) {
    // CopyFixedText writes only the text and one NUL, so this clears the rest of the name field:
    // for "eth0", bytes 5 to 16.
    std::memset(out, 0, NETWORK_INTERFACE_SIZE);
    // Bytes 0..16: the name, terminated within the field.
    CopyFixedText(reinterpret_cast<char*>(out), NETWORK_INTERFACE_NAME_SIZE, r.name);
    std::memcpy(out + 17, r.mac, 6);
    out[23] = r.portByte;
    out[24] = r.bondMode;
    out[25] = r.memberCount;
    std::memcpy(out + 26, r.members, NETWORK_INTERFACE_MAX_MEMBERS);
    out[34] = r.dhcp;
    std::memcpy(out + 35, r.ip, 4);
    std::memcpy(out + 39, r.mask, 4);
    std::memcpy(out + 43, r.gateway, 4);
    out[47] = r.trunkGroup;
}

bool DecodeNetworkInterface(const void* data, int length, NETWORK_INTERFACE& r) {
    // Resetting first means a failed decode leaves defaults, not values from an earlier record. A
    // value longer than 48 bytes is accepted and its tail ignored.
    r = NETWORK_INTERFACE{};
    if (!data || length < NETWORK_INTERFACE_SIZE) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    // Byte 16 of the field is not taken over; its place in the name is reserved for the
    // terminator.
    std::memcpy(r.name, in, NETWORK_INTERFACE_NAME_SIZE - 1);
    r.name[NETWORK_INTERFACE_NAME_SIZE - 1] = '\0';
    std::memcpy(r.mac, in + 17, 6);
    r.portByte = in[23];
    r.bondMode = in[24];
    r.memberCount = in[25];
    std::memcpy(r.members, in + 26, NETWORK_INTERFACE_MAX_MEMBERS);
    r.dhcp = in[34];
    std::memcpy(r.ip, in + 35, 4);
    std::memcpy(r.mask, in + 39, 4);
    std::memcpy(r.gateway, in + 43, 4);
    r.trunkGroup = in[47];
    return true;
}

void EncodeIpSetting(const IP_SETTING& s, uint8_t out[IP_SETTING_SIZE]) {
    // One byte and three 4-byte addresses cover all 13 bytes, so no clearing is needed beforehand.
    out[0] = s.dhcp;
    std::memcpy(out + 1, s.ip, 4);
    std::memcpy(out + 5, s.mask, 4);
    std::memcpy(out + 9, s.gateway, 4);
}

bool DecodeIpSetting(const void* data, int length, IP_SETTING& s) {
    s = IP_SETTING{};
    if (!data || length < IP_SETTING_SIZE) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    s.dhcp = in[0];
    std::memcpy(s.ip, in + 1, 4);
    std::memcpy(s.mask, in + 5, 4);
    std::memcpy(s.gateway, in + 9, 4);
    return true;
}
