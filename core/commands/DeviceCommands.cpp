// Device setting and maintenance commands: each builds its tags in the protocol's order, sends
// and waits (3 tries, growing time-outs) and judges the answer.
#include <cstdio>
#include <cstring>
#include <memory>

#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"

namespace {

void AddExtInt(PACKET_TAG_LIST& tags, uint32_t tag, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    AddExtTagBytes(tags, tag, bytes, 4);
}

void AddAddress(PACKET_TAG_LIST& tags, uint8_t tag, const uint8_t* address) {
    static const uint8_t kZero[4] = {0, 0, 0, 0};
    AddTagBytes(tags, tag, address ? address : kZero, 4);
}

// The DNS mode, then the two servers when they are set by hand (mode 0).
void AddDnsTags(PACKET_TAG_LIST& tags, int32_t dnsMode, const uint8_t* dns1, const uint8_t* dns2) {
    AddExtInt(tags, TAG_DNS_MODE, dnsMode);
    if (dnsMode == 0) {
        AddAddress(tags, TAG_DNS1, dns1);
        AddAddress(tags, TAG_DNS2, dns2);
    }
}

void AddModeByte(PACKET_TAG_LIST& tags, uint8_t tag, bool dhcp) {
    const uint8_t mode = dhcp ? ADDRESS_MODE_DHCP : ADDRESS_MODE_FIXED;
    AddTagBytes(tags, tag, &mode, 1);
}

bool HasResultTag(const DEVICE_ANSWER& answer, int32_t* value = nullptr) {
    int32_t v = 0;
    if (FindTagInt(answer.data(), answer.length(), TAG_RESULT, v) <= 0) return false;
    if (value) *value = v;
    return true;
}

}  // namespace

int Ravlo_NAS_Dll::SendDeviceCommand(const wxString& macText, uint16_t command,
                                     const TagBuilder& build, PROGRESS_INFO* progress,
                                     DEVICE_ANSWER& answer, SERVER_NODE* nodeOut,
                                     int firstTimeoutMs) {
    SERVER_NODE node;
    const int index = GetServerByMac(macText, &node);
    if (index < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    auto tags = std::make_unique<PACKET_TAG_LIST>();
    // A request that would lack one of its entries is not sent at all.
    if (build && !build(node, *tags)) return DEVICE_UNUSABLE;
    if (!TagListComplete(*tags)) return DEVICE_UNUSABLE;
    if (nodeOut) *nodeOut = node;
    const int firstTimeout = firstTimeoutMs > 0 ? firstTimeoutMs : PacketFirstTimeoutMs(command);
    return SendAndWait(node.headerMac, index, command, tags.get(), progress, firstTimeout,
                       PACKET_TRIES, PACKET_TIMEOUT_STEP_MS, &answer);
}

int Ravlo_NAS_Dll::SendJudgedCommand(const wxString& macText, uint16_t command,
                                     const TagBuilder& build, ANSWER_JUDGEMENT form,
                                     PROGRESS_INFO* progress) {
    DEVICE_ANSWER answer;
    const int r = SendDeviceCommand(macText, command, build, progress, answer, nullptr);
    return r == DEVICE_SUCCESS ? JudgeAnswer(answer, form) : r;
}

int Ravlo_NAS_Dll::SendAccountAndText(const wxString& macText, uint16_t command, uint8_t tag,
                                      const char* text, ANSWER_JUDGEMENT form,
                                      PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, command,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddAccountTags(tags, node);
            // A text cut short or left out would mean something else: the request is refused.
            return AddTagString(tags, tag, text ? text : "") == 1;
        },
        form, progress);
}

int Ravlo_NAS_Dll::QueryWithAccount(const wxString& macText, uint16_t command,
                                    PROGRESS_INFO* progress, DEVICE_ANSWER& answer) {
    const int r = SendDeviceCommand(
        macText, command,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddAccountTags(tags, node);
            return true;
        },
        progress, answer, nullptr);
    if (r != DEVICE_SUCCESS) return r;
    return CheckAnswerSource(answer.senderIp, answer.data(), answer.length()) == 1
               ? DEVICE_SUCCESS
               : DEVICE_UNUSABLE;
}

int Ravlo_NAS_Dll::ApplyMediaPlayerRule(const SERVER_NODE& node, int sendResult,
                                        const DEVICE_ANSWER& answer) {
    if (sendResult == DEVICE_SUCCESS) return JudgeAnswer(answer, JUDGE_S0);
    // A media player may restart before it answers: no answer is judged like an unusable one
    // (the main dialog stays silent for -1).
    const bool mediaPlayer =
        std::strcmp(node.model, FirstModelInGroup(ModelGroup::MediaPlayerModels)) == 0;
    if (mediaPlayer && (sendResult == DEVICE_NO_ANSWER || sendResult == DEVICE_CANCELLED))
        return DEVICE_UNUSABLE;
    return sendResult;
}

int Ravlo_NAS_Dll::SendRestartRequest(const wxString& macText, uint8_t flagTag,
                                      PROGRESS_INFO* progress, SERVER_NODE& node) {
    DEVICE_ANSWER answer;
    const int sent = SendDeviceCommand(
        macText, CMD_RESTART,
        [&](const SERVER_NODE& n, PACKET_TAG_LIST& tags) {
            AddAccountTags(tags, n);
            if (flagTag != 0) AddTagInt(tags, flagTag, 1);
            return true;
        },
        progress, answer, &node);
    if (sent == DEVICE_UNUSABLE || sent == DEVICE_NO_ENDPOINT) return sent;
    return ApplyMediaPlayerRule(node, sent, answer);
}

int Ravlo_NAS_Dll::AnnounceHost(const wxString& macText, const char* hostName,
                                PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, CMD_ANNOUNCE_HOST,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddTagString(tags, TAG_HOST_NAME, hostName ? hostName : "");
            AddAccountTags(tags, node);
            return true;
        },
        JUDGE_T, progress);
}

int Ravlo_NAS_Dll::SendInitializedFlag(const wxString& macText, uint8_t flag,
                                       PROGRESS_INFO* progress) {
    DEVICE_ANSWER answer;
    return SendDeviceCommand(
        macText, CMD_INITIALIZED_FLAG,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddAccountTags(tags, node);
            AddTagInt(tags, TAG_INITIALIZED, flag);
            return true;
        },
        progress, answer, nullptr);
}

int Ravlo_NAS_Dll::GetDiskStatus(const wxString& macText, int32_t* status, int32_t* slots,
                                 int slotsBytes, PROGRESS_INFO* progress) {
    DEVICE_ANSWER answer;
    const int r = QueryWithAccount(macText, CMD_INITIALIZED_FLAG, progress, answer);
    if (r != DEVICE_SUCCESS) return r;
    if (slots && slotsBytes > 0) {
        const int entries = slotsBytes / int(sizeof(int32_t));
        for (int i = 0; i < entries; ++i) slots[i] = 255;
        FindTag(answer.data(), answer.length(), TAG_DISK_STATUS, slots, slotsBytes);
    }
    if (status) {
        int32_t result = 0;
        if (HasResultTag(answer, &result)) {
            *status = result;
        } else {
            PACKET_HEADER header;
            ReadPacketHeader(answer.data(), answer.length(), header);
            *status = static_cast<int16_t>(header.status);
        }
    }
    return DEVICE_SUCCESS;
}

int Ravlo_NAS_Dll::SetServerName(const wxString& macText, const char* newName,
                                 PROGRESS_INFO* progress) {
    return SendAccountAndText(macText, CMD_SET_SERVER_NAME, TAG_SERVER_NAME, newName, JUDGE_S1,
                              progress);
}

int Ravlo_NAS_Dll::ChangePassword(const wxString& macText, const char* newName,
                                  const char* newPassword, PROGRESS_INFO* progress) {
    const char* name = newName ? newName : "";
    const char* password = newPassword ? newPassword : "";
    const int r = SendJudgedCommand(
        macText, CMD_SET_ADMIN_ACCOUNT,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddTagString(tags, TAG_USER_NAME, name);
            AddTagString(tags, TAG_PASSWORD, password);
            AddTagString(tags, TAG_OLD_USER_NAME, node.adminName);
            AddTagString(tags, TAG_OLD_PASSWORD, node.adminPassword);
            return true;
        },
        JUDGE_S1, progress);
    if (r != DEVICE_SUCCESS) return r;
    // Later commands log in with the new password, as long as the account kept its name.
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) >= 0 &&
        wxString::FromUTF8(node.adminName).CmpNoCase(wxString::FromUTF8(name)) == 0)
        SetServerAccount(macText, node.adminName, password);
    return r;
}

int Ravlo_NAS_Dll::SetDateTime(const wxString& macText, int zoneIndex, bool setByHand,
                               const char* date, const char* time, bool timeServerOn,
                               const char* timeServer, PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, CMD_SET_DATE_TIME,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddTagInt(tags, TAG_TIME_ZONE, zoneIndex);
            if (setByHand) {
                AddTagString(tags, TAG_DATE, date ? date : "");
                AddTagString(tags, TAG_TIME, time ? time : "");
            }
            if (timeServerOn) {
                AddTagString(tags, TAG_TIME_SERVER_ON, "TRUE");
                AddTagString(tags, TAG_TIME_SERVER, timeServer ? timeServer : "");
            } else {
                AddTagString(tags, TAG_TIME_SERVER_ON, "FALSE");
            }
            AddAccountTags(tags, node);
            return true;
        },
        JUDGE_S1, progress);
}

int Ravlo_NAS_Dll::SetCodePage(const wxString& macText, int codePage, PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, CMD_SET_CODE_PAGE,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddAccountTags(tags, node);
            char text[16];
            std::snprintf(text, sizeof(text), "%d", codePage);
            AddTagString(tags, TAG_CODE_PAGE, text);
            return true;
        },
        JUDGE_S1, progress);
}

int Ravlo_NAS_Dll::SetNetwork(const wxString& macText, bool dhcp, const uint8_t* address,
                              const uint8_t* mask, const uint8_t* gateway, int dnsMode,
                              const uint8_t* dns1, const uint8_t* dns2, PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, CMD_SET_NETWORK,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddModeByte(tags, TAG_ADDRESS_MODE, dhcp);
            if (!dhcp) {
                AddAddress(tags, TAG_IP_ADDRESS, address);
                AddAddress(tags, TAG_SUBNET_MASK, mask);
                AddAddress(tags, TAG_GATEWAY, gateway);
            }
            AddDnsTags(tags, dnsMode, dns1, dns2);
            AddAccountTags(tags, node);
            return true;
        },
        JUDGE_S1, progress);
}

int Ravlo_NAS_Dll::SetNetworkMulti(const wxString& macText, int portMode, int trunkLayout,
                                   int gatewayInterface, const IP_SETTING_ARRAY& ports,
                                   const uint8_t* dns1, const uint8_t* dns2,
                                   PROGRESS_INFO* progress) {
    // The multi-port form always describes ports 1 and 2.
    if (ports.GetCount() < 2) return DEVICE_UNUSABLE;
    return SendJudgedCommand(
        macText, CMD_SET_NETWORK,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddTagInt(tags, TAG_PORT_MODE, portMode);
            if (portMode != 0) AddTagInt(tags, TAG_TRUNK_LAYOUT, trunkLayout);
            AddTagInt(tags, TAG_GATEWAY_INTERFACE, gatewayInterface);
            for (size_t i = 0; i < ports.GetCount(); ++i) {
                const IP_SETTING& port = ports[i];
                uint32_t modeTag, ipTag, maskTag, gatewayTag;
                if (i == 0) {
                    modeTag = TAG_ADDRESS_MODE, ipTag = TAG_IP_ADDRESS;
                    maskTag = TAG_SUBNET_MASK, gatewayTag = TAG_GATEWAY;
                } else if (i == 1) {
                    modeTag = TAG_LAN2_ADDRESS_MODE, ipTag = TAG_LAN2_IP_ADDRESS;
                    maskTag = TAG_LAN2_SUBNET_MASK, gatewayTag = TAG_LAN2_GATEWAY;
                } else {
                    const uint32_t k = uint32_t(i - 2);
                    modeTag = TAG_PORT_ADDRESS_MODE_BASE + k, ipTag = TAG_PORT_IP_BASE + k;
                    maskTag = TAG_PORT_MASK_BASE + k, gatewayTag = TAG_PORT_GATEWAY_BASE + k;
                }
                // Ports beyond the plain tag numbers' room cannot be described.
                if (gatewayTag > 255 || modeTag > 255) return false;
                AddModeByte(tags, uint8_t(modeTag), port.dhcp != 0);
                if (port.dhcp == 0) {
                    AddAddress(tags, uint8_t(ipTag), port.ip);
                    AddAddress(tags, uint8_t(maskTag), port.mask);
                    AddAddress(tags, uint8_t(gatewayTag), port.gateway);
                }
            }
            AddAddress(tags, TAG_DNS1, dns1);
            AddAddress(tags, TAG_DNS2, dns2);
            AddAccountTags(tags, node);
            return true;
        },
        JUDGE_S1, progress);
}

int Ravlo_NAS_Dll::SetNetworkInterfaces(const wxString& macText, int bondCount,
                                        const std::vector<NETWORK_INTERFACE>& records,
                                        int gatewayInterface, int dnsMode, const uint8_t* dns1,
                                        const uint8_t* dns2, PROGRESS_INFO* progress) {
    DEVICE_ANSWER answer;
    const int r = SendDeviceCommand(
        macText, CMD_SET_NETWORK,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddTagInt(tags, TAG_GATEWAY_INTERFACE, gatewayInterface);
            AddDnsTags(tags, dnsMode, dns1, dns2);
            AddAccountTags(tags, node);
            if (!records.empty()) {
                AddExtInt(tags, TAG_INTERFACE_RECORDS, 1);
                AddExtInt(tags, TAG_INTERFACE_COUNT, int32_t(records.size()));
                AddExtInt(tags, TAG_BOND_COUNT, bondCount);
                for (size_t i = 0; i < records.size(); ++i) {
                    uint8_t bytes[NETWORK_INTERFACE_SIZE];
                    EncodeNetworkInterface(records[i], bytes);
                    AddExtTagBytes(tags, TAG_INTERFACE_RECORD_BASE + uint32_t(i), bytes,
                                   NETWORK_INTERFACE_SIZE);
                }
            }
            return true;
        },
        progress, answer, nullptr);
    if (r != DEVICE_SUCCESS) return r;
    // Any answer of a listed device counts, unless it carries a result tag: then that decides.
    if (HasResultTag(answer)) return JudgeAnswer(answer, JUDGE_T);
    return CheckAnswerSource(answer.senderIp, answer.data(), answer.length()) == 1
               ? DEVICE_SUCCESS
               : DEVICE_UNUSABLE;
}

int Ravlo_NAS_Dll::InitializeDisks(const wxString& macText, int mode, PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, CMD_INIT_DISKS,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddTagInt(tags, TAG_DISK_INIT_MODE, mode);
            AddAccountTags(tags, node);
            return true;
        },
        JUDGE_S0, progress);
}

int Ravlo_NAS_Dll::RestartAndWait(const wxString& macText, int waitMs, bool setUpFlag,
                                  PROGRESS_INFO* progress) {
    SERVER_NODE node;
    const uint8_t flagTag = setUpFlag ? uint8_t(TAG_INITIALIZED) : uint8_t(0);
    const int judged = SendRestartRequest(macText, flagTag, progress, node);
    if (judged != DEVICE_SUCCESS) return judged;
    if (waitMs <= 0) return DEVICE_SUCCESS;

    // The device announces itself (command 1) when it is up again. Each wait registers its
    // own MAC, so several devices may restart at once.
    const int slice = waitMs / 6;
    int last = DEVICE_NO_ANSWER;
    for (int i = 0; i < 6; ++i) {
        last = WaitForAnswer(slice, CMD_DISCOVERY, node.headerMac, progress);
        if (last == DEVICE_SUCCESS || last == DEVICE_CANCELLED) return last;
    }
    BroadcastDiscovery();
    std::vector<uint8_t> details(LAST_ANSWER_SIZE);
    int length = 0;
    if (GetServerDetail(macText, details.data(), int(details.size()), &length, progress) ==
        DEVICE_SUCCESS)
        return DEVICE_SUCCESS;
    return last;
}

int Ravlo_NAS_Dll::SendShutdown(const wxString& macText, PROGRESS_INFO* progress) {
    SERVER_NODE node;
    return SendRestartRequest(macText, TAG_SHUTDOWN, progress, node);
}

int Ravlo_NAS_Dll::SetTemporaryAddress(const wxString& macText, const char* dottedAddress,
                                       PROGRESS_INFO* progress) {
    return SendAccountAndText(macText, CMD_SET_TEMP_ADDRESS, TAG_TEMP_ADDRESS, dottedAddress,
                              JUDGE_S1, progress);
}

int Ravlo_NAS_Dll::GetUpdateProgress(const wxString& macText, int32_t* percent,
                                     PROGRESS_INFO* progress) {
    DEVICE_ANSWER answer;
    const int r = QueryWithAccount(macText, CMD_UPDATE_PROGRESS, progress, answer);
    if (r != DEVICE_SUCCESS) return r;
    if (!percent) return DEVICE_SUCCESS;
    int32_t value = 0;
    if (HasResultTag(answer, &value)) *percent = value;
    return value == PACKET_RESULT_AUTH_FAILED ? DEVICE_LOGIN_REJECTED : DEVICE_SUCCESS;
}

int Ravlo_NAS_Dll::GetDeviceAddress(const wxString& macText, uint8_t* address4,
                                    PROGRESS_INFO* progress) {
    DEVICE_ANSWER answer;
    int r = SendDeviceCommand(macText, CMD_QUERY_ADDRESS, nullptr, progress, answer, nullptr);
    if (r == DEVICE_SUCCESS) r = JudgeAnswer(answer, JUDGE_S1);
    if (r == DEVICE_SUCCESS && address4)
        FindTag(answer.data(), answer.length(), TAG_IP_ADDRESS, address4, 4);
    return r;
}

int Ravlo_NAS_Dll::PrepareFileUpload(const wxString& macText, int tcpPort, int fileKind,
                                     PROGRESS_INFO* progress) {
    return SendJudgedCommand(
        macText, CMD_FILE_UPLOAD_RECEIVER,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            AddAccountTags(tags, node);
            AddTagInt(tags, TAG_PORT, tcpPort);
            AddTagInt(tags, TAG_UPLOAD_KIND, fileKind);
            return true;
        },
        JUDGE_S1, progress);
}

int Ravlo_NAS_Dll::ExecCommand(const wxString& macText, const char* commandLine,
                               PROGRESS_INFO* progress) {
    return SendAccountAndText(macText, CMD_SHELL_COMMAND, TAG_COMMAND_LINE, commandLine, JUDGE_S1,
                              progress);
}

int Ravlo_NAS_Dll::SetEditionMarker(const wxString& macText, const char* edition,
                                    PROGRESS_INFO* progress) {
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    if (node.protocolLevel < PROTOCOL_LEVEL_FULL) return DEVICE_NOT_SUPPORTED;
    const bool standard =
        !edition || !*edition || wxString::FromUTF8(edition).CmpNoCase("std") == 0;
    return ExecCommand(macText,
                       standard ? "/bin/touch /mnt/HDA_ROOT/.std" : "/bin/rm /mnt/HDA_ROOT/.std",
                       progress);
}
