// Discovery: the broadcast, the intake of every datagram, and the parsing of discovery and
// details answers into the device list.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "AnswerReader.h"
#include "HelpersIpAddress.h"
#include "HelpersVersion.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll_Internal.h"

namespace {
// Sequence numbers wrap here: the number after 9999 is 0.
constexpr int kSequenceModulo = 10000;
constexpr int kTagBufferSize = 256;  // a tag value is at most 255 bytes

// Returns an empty string when the tag is missing or has no bytes. Both parsers rely on that:
// discovery then marks the answer incomplete, and details keeps the version already stored.
std::string VersionFromTag(const AnswerReader& answer, bool plain) {
    uint8_t value[kTagBufferSize] = {};
    const int n = answer.TagBytes(TAG_FIRMWARE_VERSION, value, sizeof value);
    if (n <= 0) return {};
    return FormatVersionText(value, n, plain);
}

// Trailer word 1: the 8-byte version reads with a "w".
bool HeaderIsPlain(const PACKET_HEADER& header) { return header.trailer != 1; }
}  // namespace

// Empties the list first, so passwords kept from earlier logins go with it. It then sends the same
// request three times, pausing 200 ms and 400 ms in between, and blocks the caller meanwhile. The
// lock is released before the first send so that answers can enter the list during the pauses.
void Ravlo_NAS_Dll::Refresh() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_servers.Clear();
    }
    if (!EnsureSockets()) return;
    uint8_t request[PACKET_HEADER_SIZE];
    const int length = BuildDiscoveryRequest(request, sizeof request);
    SendToSockets(request, length, -1);
    ProtocolSleepMs(200);
    SendToSockets(request, length, -1);
    ProtocolSleepMs(400);
    SendToSockets(request, length, -1);
}

// A single send that leaves the list as it is. Unlike Refresh it opens no sockets, so nothing goes
// out while there are no endpoints.
void Ravlo_NAS_Dll::BroadcastDiscovery() {
    uint8_t request[PACKET_HEADER_SIZE];
    const int length = BuildDiscoveryRequest(request, sizeof request);
    SendToSockets(request, length, -1);
}

void Ravlo_NAS_Dll::OnDatagram(uint32_t senderIp, const uint8_t* d, int length) {
    if (!d || length < PACKET_HEADER_SIZE) return;
    if (IsClientRequest(d, length)) return;  // another client's request, or our own echo
    PACKET_HEADER header;
    ReadPacketHeader(d, length, header);
    Deferred work;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (header.command != CMD_DISCOVERY) {
            // Only the answer to a request still pending for that device is taken.
            const int index = m_servers.Find(FormatMacText(header.mac).c_str());
            SERVER_NODE* node = index >= 0 ? m_servers.Item(size_t(index)) : nullptr;
            if (!node || !node->pending || std::memcmp(node->headerMac, header.mac, 6) != 0) return;
            if (int(header.command) != node->pendingCommand) return;
            if (header.sequence == (node->sequence + 2) % kSequenceModulo)
                node->sequence = header.sequence;
            node->pending = 0;
        }
        // Every open wait for this command and MAC gets its own copy.
        bool matched = false;
        for (WaitRegistration* wait : m_waits) {
            if (wait->answered || wait->command != header.command ||
                std::memcmp(wait->mac, header.mac, 6) != 0)
                continue;
            const int kept = length < LAST_ANSWER_SIZE ? length : LAST_ANSWER_SIZE;
            wait->answer.bytes.assign(d, d + kept);
            wait->answer.senderIp = senderIp;
            wait->answered = true;
            wait->signal->NotifyAnswer();
            matched = true;
        }
        if (matched && header.command != CMD_DISCOVERY) return;  // left to its requester
        if (header.command == CMD_DETAILS)
            ParseDetailLocked(senderIp, d, length, work);
        else if (header.command == CMD_DISCOVERY)
            ParseDiscoveryLocked(senderIp, d, length, work);
    }
    RunDeferred(work);
}

// Runs a parser under m_lock and its collected work after the release, in the same order as
// OnDatagram. The pending check and the waits are not consulted on this path.
int Ravlo_NAS_Dll::ParseThenRunDeferred(LockedParser parse, uint32_t senderIp, const uint8_t* d,
                                        int length) {
    Deferred work;
    int result;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        result = (this->*parse)(senderIp, d, length, work);
    }
    RunDeferred(work);
    return result;
}

// Returns -1 for an unreadable header or an all-zero MAC, 1 when the device was stored, and 2 when
// a details request was also sent out for it.
int Ravlo_NAS_Dll::ParseDiscoveryAnswer(uint32_t senderIp, const uint8_t* d, int length) {
    return ParseThenRunDeferred(&Ravlo_NAS_Dll::ParseDiscoveryLocked, senderIp, d, length);
}

// Returns -1 for an unreadable header or a device not in the list, otherwise 1.
int Ravlo_NAS_Dll::ParseDetailAnswer(uint32_t senderIp, const uint8_t* d, int length) {
    return ParseThenRunDeferred(&Ravlo_NAS_Dll::ParseDetailLocked, senderIp, d, length);
}

// Copies everything the callback needs, since the list may change between the release of m_lock
// and the call. The caller must hold m_lock.
void Ravlo_NAS_Dll::QueueCallbackLocked(const SERVER_NODE& node, uint32_t senderIp,
                                        bool detailsForm, Deferred& out) {
    if (!m_callback) return;
    auto call = std::make_shared<PendingCallback>();
    call->callback = m_callback;
    call->userData = m_callbackUserData;
    // The shared counter is kept beside its value at this moment, so a later comparison shows
    // whether the registration has changed since.
    call->currentGeneration = m_callbackGeneration;
    call->generation = m_callbackGeneration->load();
    call->node = node;
    call->ipText = FormatIPv4Text(senderIp);
    call->versionText = node.versionText;
    // Version "5.13" with build "77" reads "5.13 (77)".
    if (node.buildText[0]) call->versionText += std::string(" (") + node.buildText + ")";
    call->modelText = node.displayModel[0] ? node.displayModel : node.model;
    call->macText = node.macText;
    call->cloudHostName = node.cloudHostName;
    if (detailsForm && call->cloudHostName.empty()) call->cloudHostName = "--";
    out.callbacks.push_back(std::move(call));
}

int Ravlo_NAS_Dll::ParseDiscoveryLocked(uint32_t senderIp, const uint8_t* d, int length,
                                        Deferred& out) {
    AnswerReader answer(d, length);
    PACKET_HEADER header;
    if (!answer.ReadHeader(header)) return -1;
    const std::string macText = FormatMacText(header.mac);
    if (macText == "00-00-00-00-00-00") return -1;

    SERVER_NODE node;
    ClearServerNode(node);
    node.ipAddress = senderIp;
    node.sequence = 1;
    std::memcpy(node.headerMac, d, 8);
    CopyFixedText(node.macText, macText.c_str());
    node.initialized = 1;
    node.lanPortCount = 1;
    std::memcpy(node.macSlots[0], d, 8);

    answer.TagText(TAG_SERVER_NAME, node.name);
    answer.TagText(TAG_MODEL_NAME, node.model);
    answer.TagText(TAG_INTERNAL_MODEL, node.internalModel);
    answer.TagText(TAG_DISPLAY_MODEL, node.displayModel);
    CopyFixedText(node.versionText, VersionFromTag(answer, HeaderIsPlain(header)).c_str());
    answer.TagText(TAG_FIRMWARE_BUILD, node.buildText);
    char serverType[64] = {};
    if (answer.TagText(TAG_SERVER_TYPE, serverType) && strcasecmp(serverType, "Kestrum") == 0)
        CopyFixedText(node.model, "Kestrum");
    answer.TagBytes(TAG_INITIALIZED, &node.initialized, 1);
    answer.TagInt(TAG_DISK_SLOTS, node.diskSlots);
    answer.TagInt(TAG_LAN_PORT_COUNT, node.lanPortCount);
    answer.TagBytes(TAG_MAC_ADDRESS, node.macSlots[0], SERVER_MAC_SLOT_SIZE);
    if (!answer.TagText(TAG_CLOUD_HOST, node.cloudHostName) || !node.cloudHostName[0])
        CopyFixedText(node.cloudHostName, "--");
    answer.TagBytes(TAG_LAN2_MAC_ADDRESS, node.macSlots[1], SERVER_MAC_SLOT_SIZE);
    if (node.lanPortCount >= 3) {
        const int last =
            node.lanPortCount < SERVER_MAC_SLOT_COUNT ? node.lanPortCount : SERVER_MAC_SLOT_COUNT;
        for (int port = 3; port <= last; ++port)
            answer.TagBytes(TAG_PORT_MAC_BASE + uint32_t(port - 3), node.macSlots[port - 1],
                            SERVER_MAC_SLOT_SIZE);
    }
    bool incomplete = false;
    if (!node.model[0]) {
        CopyFixedText(node.model, "NAS");
        incomplete = true;
    }
    if (!node.versionText[0]) {
        CopyFixedText(node.versionText, "--");
        incomplete = true;
    }
    answer.TagText(TAG_USER_NAME, node.adminName);
    answer.TagInt(TAG_PORT, node.webPort);
    answer.TagInt(TAG_FTP_PORT, node.ftpPort);
    if (answer.TagUInt(TAG_PROTOCOL_LEVEL, node.protocolLevel) <= 0) {
        int32_t result = 0;
        if (answer.TagInt(TAG_RESULT, result) > 0) node.protocolLevel = PROTOCOL_LEVEL_RESULT_ONLY;
    }
    answer.TagInt(TAG_MYANMAR_FLAG, node.myanmarFlag);

    // A rediscovered device keeps the password of an earlier login; everything else is new,
    // except a request still waiting for its answer: it keeps its pending command and its
    // endpoint, or its answer (sent before this announcement, arriving after it) would be
    // dropped and the request would only succeed on a retry.
    int index = m_servers.Find(node.macText);
    if (index >= 0) {
        const SERVER_NODE& old = *m_servers.Item(size_t(index));
        CopyFixedText(node.adminPassword, old.adminPassword);
        if (old.pending) {
            node.pending = old.pending;
            node.pendingCommand = old.pendingCommand;
            node.endpointIndex = old.endpointIndex;
        }
        m_servers.Replace(size_t(index), node);
    } else if (m_servers.GetCount() >= MAX_LISTED_DEVICES) {
        ++m_droppedDevices;
        return -1;
    } else {
        index = m_servers.Append(node);
    }
    SERVER_NODE* stored = m_servers.Item(size_t(index));
    stored->callbackDone = 0;
    QueueCallbackLocked(*stored, senderIp, false, out);
    stored->callbackDone = 1;

    if (!incomplete) return 1;
    // The details request would take the pending slot from a request that is waiting for its
    // answer; the device's next discovery answer asks again.
    if (RequestInFlightLocked(stored->headerMac)) return 1;
    // A flood of made-up answers must not become a flood of broadcasts; a device left out
    // here is asked again at its next answer.
    if (!m_detailsBudget.Take()) {
        ++m_skippedDetailsRequests;
        return 1;
    }
    // One details request per incomplete answer, through every endpoint, without account.
    stored->pendingCommand = CMD_DETAILS;
    stored->pending = 1;
    uint8_t prefix[8];
    MakeRequestPrefix(stored->headerMac, prefix);
    std::vector<uint8_t> request(PACKET_HEADER_SIZE);
    BuildPacket(request.data(), int(request.size()), prefix, CMD_DETAILS,
                uint16_t((stored->sequence + 1) % kSequenceModulo), 0, nullptr, 0);
    out.broadcasts.push_back(std::move(request));
    return 2;
}

// Discovery and details waits don't count, since a details request does not disturb them. The
// caller must hold m_lock, which guards m_waits.
bool Ravlo_NAS_Dll::RequestInFlightLocked(const uint8_t* mac6) const {
    for (const WaitRegistration* wait : m_waits)
        if (wait->command != CMD_DISCOVERY && wait->command != CMD_DETAILS &&
            std::memcmp(wait->mac, mac6, 6) == 0)
            return true;
    return false;
}

// Updates a known device from a details answer and never adds one. The caller must hold m_lock.
int Ravlo_NAS_Dll::ParseDetailLocked(uint32_t senderIp, const uint8_t* d, int length,
                                     Deferred& out) {
    AnswerReader answer(d, length);
    PACKET_HEADER header;
    if (!answer.ReadHeader(header)) return -1;
    const int index = m_servers.Find(FormatMacText(header.mac).c_str());
    if (index < 0) return -1;
    // Working on a copy of the stored entry carries over what is not read here, such as the name,
    // the password and the ports.
    SERVER_NODE node = *m_servers.Item(size_t(index));

    const std::string version = VersionFromTag(answer, HeaderIsPlain(header));
    if (!version.empty()) CopyFixedText(node.versionText, version.c_str());
    answer.TagText(TAG_MODEL_NAME, node.model);
    answer.TagText(TAG_INTERNAL_MODEL, node.internalModel);
    answer.TagText(TAG_DISPLAY_MODEL, node.displayModel);
    answer.TagBytes(TAG_INITIALIZED, &node.initialized, 1);
    answer.TagInt(TAG_DISK_SLOTS, node.diskSlots);
    answer.TagInt(TAG_LAN_PORT_COUNT, node.lanPortCount);

    // Queued before the lines below, so the callback's node still shows the earlier sequence and
    // pending state.
    QueueCallbackLocked(node, senderIp, true, out);

    node.sequence = header.sequence;
    node.callbackDone = 1;
    node.pending = 0;
    m_servers.Replace(size_t(index), node);
    return 1;
}
