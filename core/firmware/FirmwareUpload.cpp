// Firmware upload: opening the device's receiver (command 27), finding an address at which
// the device accepts the TCP connection, and streaming the image (UploadStream.cpp).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "HelpersLocalAddresses.h"
#include "HelpersNeighbour.h"
#include "HelpersPing.h"
#include "Ravlo_NAS_Dll.h"
#include "UploadStream.h"

namespace {

// The one model whose image goes to a RAM disk while it is not set up (exact name).
constexpr const char* kRamDiskUpdateModel = "HR-110";
constexpr uint32_t kRamDiskMaxLevel = 0x03010192;
constexpr uint32_t kOldDeviceMaxLevel = 0x02FFFFFF;

uint32_t AddressFromBytes(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

bool Cancelled(const PROGRESS_INFO* progress) {
    return progress && progress->cancel && progress->cancel->load();
}

// A 4-byte address tag of the details answer; false when absent or short.
bool ReadAddressTag(const std::vector<uint8_t>& answer, uint32_t tag, uint32_t& address) {
    uint8_t bytes[4];
    if (FindTag(answer.data(), int(answer.size()), tag, bytes, 4) != 4) return false;
    address = AddressFromBytes(bytes);
    return true;
}

// Finds an address at which the device accepts the upload connection, in the order of the
// seams below; each step leaves `socket` connected when it found one.
class AddressSearch {
public:
    AddressSearch(Ravlo_NAS_Dll& core, const wxString& macText, int port,
                  const PROGRESS_INFO* progress, PROGRESS_INFO* quiet, UploadSocket& socket)
        : m_core(core),
          m_macText(macText),
          m_port(port),
          m_progress(progress),
          m_quiet(quiet),
          m_socket(socket),
          m_timing(GetUploadTiming()) {
        // Never an address that reaches this computer (loopback, and its own addresses).
        if (!GetLocalIPv4Numbers(m_local, MAX_LOCAL_ADDRESSES, &m_localCount)) m_localCount = 0;
        m_own.insert(m_local, m_local + m_localCount);
    }

    // The addresses of the details answer: the interface records, or the legacy port tags.
    // False when a record or an address tag the answer promises is missing.
    bool TryReportedAddresses(const std::vector<uint8_t>& details) {
        int32_t recordsForm = 0;
        if (FindTagInt(details.data(), int(details.size()), TAG_INTERFACE_RECORDS, recordsForm) >
                0 &&
            recordsForm == 1)
            return TryInterfaceRecords(details);
        return TryPortTags(details);
    }

    // The device holds the chosen address only from now on: it is tried again even when the
    // device already reported it (its ping then went unanswered).
    void TryPresetAddress(uint32_t preset) {
        if (Reachable(preset) &&
            m_core.SetTemporaryAddress(m_macText, UploadAddressText(preset).utf8_str(), m_quiet) ==
                DEVICE_SUCCESS) {
            m_tried.insert(preset);
            TryAddress(preset);
        }
    }

    // A free address in one of this computer's subnets, from .254 down, given to the device.
    void TryFreeAddress() {
        uint8_t deviceAddress[4] = {};
        m_core.GetDeviceAddress(m_macText, deviceAddress, m_quiet);  // asked, not used
        for (int h = 254; h >= 1 && !m_socket.IsConnected() && !Cancelled(m_progress); --h) {
            for (int k = 0; k < m_localCount && !m_socket.IsConnected(); ++k) {
                if (int(m_local[k] & 0xFF) == h) continue;
                const uint32_t candidate = (m_local[k] & 0xFFFFFF00u) | uint32_t(h);
                if (!Reachable(candidate) || !m_tried.insert(candidate).second) continue;
                PING_RESULT ping{};
                if (PingHost(UploadAddressText(candidate), &ping)) continue;  // taken
                // A host that ignores ping still answered the ping's address resolution.
                if (NeighbourResolved(candidate)) continue;
                if (m_core.SetTemporaryAddress(m_macText, UploadAddressText(candidate).utf8_str(),
                                               m_quiet) == DEVICE_SUCCESS)
                    m_socket.Connect(candidate, m_port, m_timing.connectTimeoutMs);
                if (Cancelled(m_progress)) break;
            }
        }
    }

private:
    bool TryInterfaceRecords(const std::vector<uint8_t>& details) {
        int32_t count = 0;
        if (FindTagInt(details.data(), int(details.size()), TAG_INTERFACE_COUNT, count) <= 0 ||
            count == 0)
            count = 1;
        // No more records than the answer can hold.
        count = std::min<int32_t>(count, LAST_ANSWER_SIZE / NETWORK_INTERFACE_SIZE);
        for (int32_t i = 0; i < count && !m_socket.IsConnected() && !Cancelled(m_progress); ++i) {
            uint8_t raw[NETWORK_INTERFACE_SIZE];
            NETWORK_INTERFACE record;
            const int n = FindTag(details.data(), int(details.size()),
                                  TAG_INTERFACE_RECORD_BASE + uint32_t(i), raw, sizeof raw);
            if (!DecodeNetworkInterface(raw, n, record)) return false;
            PingAndConnect(AddressFromBytes(record.ip));
        }
        return true;
    }

    bool TryPortTags(const std::vector<uint8_t>& details) {
        int32_t ports = 0, portMode = -1;
        int32_t count = 1;
        if (FindTagInt(details.data(), int(details.size()), TAG_LAN_PORT_COUNT, ports) > 0 &&
            FindTagInt(details.data(), int(details.size()), TAG_PORT_MODE, portMode) > 0 &&
            portMode == 0)
            count = ports;
        // Ports after the second all name tag 23's address, which is tried once.
        count = std::min<int32_t>(count, 2);
        for (int32_t i = 0; i < count && !m_socket.IsConnected() && !Cancelled(m_progress); ++i) {
            uint32_t address = 0;
            if (!ReadAddressTag(details, i == 0 ? TAG_IP_ADDRESS : TAG_LAN2_IP_ADDRESS, address))
                return false;
            PingAndConnect(address);
        }
        return true;
    }

    bool Reachable(uint32_t address) const {
        return IsUsableUploadAddress(address) && m_own.count(address) == 0;
    }
    bool TryAddress(uint32_t address) {
        PING_RESULT ping{};
        if (!PingHost(UploadAddressText(address), &ping)) return false;
        return m_socket.Connect(address, m_port, m_timing.connectTimeoutMs);
    }
    // Each address the device reported is contacted at most once, and the free-address search
    // never gives the device one of them.
    bool PingAndConnect(uint32_t address) {
        if (!Reachable(address) || !m_tried.insert(address).second) return false;
        return TryAddress(address);
    }

    Ravlo_NAS_Dll& m_core;
    const wxString& m_macText;
    const int m_port;
    const PROGRESS_INFO* const m_progress;
    PROGRESS_INFO* const m_quiet;
    UploadSocket& m_socket;
    const UploadTiming m_timing;
    uint32_t m_local[MAX_LOCAL_ADDRESSES] = {};
    int m_localCount = 0;
    std::set<uint32_t> m_own;
    std::set<uint32_t> m_tried;
};

// The stream's view of the caller's progress record: its own percent, raising the caller's
// shown figure only, with the caller's cancel flag and range.
UploadProgress StreamProgress(const PROGRESS_INFO* progress, std::atomic<uint32_t>& streamPercent,
                              bool mapRange) {
    UploadProgress stream;
    if (progress) {
        stream.percent = &streamPercent;
        if (std::atomic<uint32_t>* shown = progress->percent) {
            stream.observer = [shown](uint32_t value) {
                uint32_t current = shown->load();
                while (value > current && !shown->compare_exchange_weak(current, value)) {
                }
            };
        }
        stream.cancel = progress->cancel;
        stream.rangeStart = progress->rangeStart;
        stream.rangeEnd = progress->rangeEnd;
    }
    stream.mapRange = mapRange;
    return stream;
}

}  // namespace

int Ravlo_NAS_Dll::SetUpdateReceiver(const wxString& macText, int port, PROGRESS_INFO* progress) {
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    if (port != 0 && node.initialized == 0 && std::strcmp(node.model, kRamDiskUpdateModel) == 0 &&
        node.protocolLevel <= kRamDiskMaxLevel) {
        // Results not looked at: the receiver request below tells whether the device is ready.
        ExecCommand(macText,
                    "/bin/mkdir -p /mnt/HDA_ROOT/update; /sbin/mke2fs /dev/ram2; "
                    "/bin/mount /dev/ram2 /mnt/HDA_ROOT/update",
                    progress);
        ExecCommand(macText, "/bin/ln -sf /mnt/HDA_ROOT/update /mnt/update", progress);
    }
    return SendReceiverPort(macText, port, progress, PacketFirstTimeoutMs(CMD_FIRMWARE_RECEIVER),
                            PACKET_TRIES);
}

int Ravlo_NAS_Dll::CloseUpdateReceiverQuickly(const wxString& macText, PROGRESS_INFO* progress) {
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    return SendReceiverPort(macText, 0, progress, RECEIVER_QUICK_CLOSE_MS, 1);
}

int Ravlo_NAS_Dll::SendReceiverPort(const wxString& macText, int port, PROGRESS_INFO* progress,
                                    int firstTimeoutMs, int tries) {
    // The record may have changed during the shell commands: look it up again.
    SERVER_NODE node;
    const int index = GetServerByMac(macText, &node);
    if (index < 0) return DEVICE_UNUSABLE;
    auto tags = std::make_unique<PACKET_TAG_LIST>();
    AddAccountTags(*tags, node);
    char portText[16];
    std::snprintf(portText, sizeof portText, "%d", port);
    AddTagString(*tags, TAG_PORT, portText);
    if (!TagListComplete(*tags)) return DEVICE_UNUSABLE;
    DEVICE_ANSWER answer;
    const int r = SendAndWait(node.headerMac, index, CMD_FIRMWARE_RECEIVER, tags.get(), progress,
                              firstTimeoutMs, tries, PACKET_TIMEOUT_STEP_MS, &answer);
    return r == DEVICE_SUCCESS ? JudgeAnswer(answer, JUDGE_S1) : r;
}

int Ravlo_NAS_Dll::UploadFirmware(const wxString& macText, const wxString& filePath,
                                  const uint8_t* presetAddress, int port, uint8_t* reply,
                                  PROGRESS_INFO* progress) {
    return UploadToDevice(macText, filePath, presetAddress, port, reply, progress, true);
}

int Ravlo_NAS_Dll::UploadFile(const wxString& macText, const wxString& filePath,
                              const uint8_t* presetAddress, int port, uint8_t* reply,
                              PROGRESS_INFO* progress) {
    return UploadToDevice(macText, filePath, presetAddress, port, reply, progress, false);
}

int Ravlo_NAS_Dll::UploadToDevice(const wxString& macText, const wxString& filePath,
                                  const uint8_t* presetAddress, int port, uint8_t* reply,
                                  PROGRESS_INFO* progress, bool mapRange) {
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    // The file is checked before any device is asked to change its address: a missing file,
    // a non-regular file or one of 4 GiB or more (the length field has 32 bits) ends here.
    UploadSourceFile file;
    if (!file.Open(filePath)) return DEVICE_UNUSABLE;

    // The caller's percent shows the stream: the waits of the address search (commands 5, 33
    // and 35) keep their elapsed share to themselves, and the stream only ever raises it, so
    // neither they nor a retried upload make the figure go back.
    std::atomic<uint32_t> waitShare{0};
    PROGRESS_INFO quietRecord;
    if (progress) {
        quietRecord = *progress;
        quietRecord.percent = &waitShare;
    }
    PROGRESS_INFO* const quiet = progress ? &quietRecord : nullptr;

    std::vector<uint8_t> details(LAST_ANSWER_SIZE);
    int detailsLength = 0;
    const int d =
        GetServerDetail(macText, details.data(), int(details.size()), &detailsLength, quiet);
    if (d != DEVICE_SUCCESS) return d;
    details.resize(size_t(std::max(0, std::min(detailsLength, LAST_ANSWER_SIZE))));

    UploadSocket socket;
    AddressSearch search(*this, macText, port, progress, quiet, socket);
    // 1. The addresses the device reports for its interfaces.
    if (!search.TryReportedAddresses(details)) return DEVICE_UNUSABLE;
    if (Cancelled(progress)) return DEVICE_CANCELLED;
    // 2. The address the caller chose for the device.
    if (!socket.IsConnected() && presetAddress && presetAddress[0] != 0)
        search.TryPresetAddress(AddressFromBytes(presetAddress));
    if (Cancelled(progress)) return DEVICE_CANCELLED;
    // 3. A free address in one of this computer's subnets.
    if (!socket.IsConnected()) search.TryFreeAddress();
    if (Cancelled(progress)) return DEVICE_CANCELLED;
    if (!socket.IsConnected()) return DEVICE_UNUSABLE;

    std::atomic<uint32_t> streamPercent{0};
    const UploadProgress stream = StreamProgress(progress, streamPercent, mapRange);
    return StreamUploadFile(socket, file, node.protocolLevel <= kOldDeviceMaxLevel, stream, reply);
}
