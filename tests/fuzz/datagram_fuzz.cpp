// Fuzz target over the core's intake of datagrams: arbitrary sender and bytes go through
// OnDatagram (acceptance, matching, discovery and details parsing) and the answer judges.
// Input: 4 bytes sender address, 1 byte choosing the seeded device's pending command and
// whether the datagram is redirected to that device's MAC, then the datagram.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Packet.h"
#include "PacketTables.h"
#include "Ravlo_NAS_Dll.h"

namespace {
const uint8_t kSeedMac[6] = {0x00, 0x08, 0x9B, 0x11, 0x22, 0x33};
const uint16_t kCommands[8] = {
    CMD_READ_CONFIG, CMD_LOGIN_CHECK,     CMD_DETAILS,       CMD_SET_NETWORK,
    CMD_RESTART,     CMD_UPDATE_PROGRESS, CMD_SHELL_COMMAND, 0};

int Found(SERVER_NODE* node, const char* ip, const char* version, const char* model,
          const char* mac, const char* cloud, void*, const char* empty) {
    // Touch every text so an unterminated one would be caught.
    size_t total = std::strlen(ip) + std::strlen(version) + std::strlen(model) + std::strlen(mac) +
                   std::strlen(cloud) + std::strlen(empty);
    for (const char* field :
         {node->name, node->model, node->versionText, node->buildText, node->internalModel,
          node->displayModel, node->adminName, node->cloudHostName, node->macText})
        total += std::strlen(field);
    return int(total & 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint32_t sender =
        uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
    const uint8_t choice = data[4];
    std::vector<uint8_t> datagram(data + 5, data + size);

    Ravlo_NAS_Dll core;  // no UI bridge, no endpoint: nothing leaves the process
    core.SetCallback(&Found, 0, nullptr);
    uint8_t seed[PACKET_HEADER_SIZE];
    BuildDiscoveryRequest(seed, sizeof seed);
    std::memcpy(seed, kSeedMac, 6);
    seed[6] = seed[7] = 0;  // a device's answer, not a client's request
    core.OnDatagram(0x0A000002, seed, sizeof seed);
    const uint16_t pending = kCommands[choice & 7];
    if (pending) core.SendRequest(0, pending, nullptr, false);

    core.OnDatagram(sender, datagram.data(), int(datagram.size()));
    if ((choice & 8) && datagram.size() >= 6) {
        std::memcpy(datagram.data(), kSeedMac, 6);
        core.OnDatagram(sender, datagram.data(), int(datagram.size()));
    }
    core.ParseDetailAnswer(sender, datagram.data(), int(datagram.size()));
    for (ANSWER_JUDGEMENT form : {JUDGE_NONE, JUDGE_S0, JUDGE_S1, JUDGE_T})
        core.JudgeAnswer(datagram.data(), int(datagram.size()), form);
    int status = 0;
    core.GetAnswerStatus(datagram.data(), int(datagram.size()), &status);
    SERVER_NODE node;
    for (int i = 0; i < core.GetServerCount(); ++i) core.GetServerAt(i, &node);
    core.SetCallback(nullptr, 0, nullptr);
    return 0;
}
