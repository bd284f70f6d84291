// Requests and answers: the send step, the wait, send-and-wait with its tries and endpoint
// rotation, the judgement of answers, the last answer and the details query.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>

#include <wx/socket.h>

#include "HelpersIpAddress.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll_Internal.h"

namespace {
constexpr int kSequenceModulo = 10000;
constexpr int kSliceMs = 100;
constexpr int kBusyPollMs = 500;
constexpr int kFlagWatchMs = 50;

// A process-wide busy flag taken by one atomic test-and-set. The thread that holds it may take
// it again (a request nested in its own wait dialog's event loop) instead of waiting forever.
class BusyFlag {
public:
    // 0 when taken; -2 when the caller's cancel flag was set while it waited.
    int Take(PROGRESS_INFO* progress) {
        while (!TryTake()) {
            ProtocolSleepMs(kBusyPollMs);
            if (progress && progress->cancel && progress->cancel->load()) return DEVICE_CANCELLED;
        }
        return 0;
    }
    bool TryTake() {
        const std::thread::id me = std::this_thread::get_id();
        if (m_owner.load() == me) {
            ++m_depth;
            return true;
        }
        if (m_held.exchange(true, std::memory_order_acquire)) return false;
        m_owner.store(me);
        m_depth = 1;
        return true;
    }
    bool Held() const { return m_held.load(std::memory_order_acquire); }
    void Release() {
        if (--m_depth > 0) return;
        m_owner.store(std::thread::id());
        m_held.store(false, std::memory_order_release);
    }

private:
    std::atomic<bool> m_held{false};
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // touched only by the owner
};

// Shared by all core objects in the process: SendAndWait holds it through all its tries, so
// requests from different threads run one after another.
BusyFlag g_requestBusy;
BusyFlag g_detailsBusy;

struct BusyHold {
    BusyFlag& flag;
    ~BusyHold() { flag.Release(); }
};

// Takes `flag` like BusyFlag::Take. On the GUI thread without a PROGRESS_INFO, a flag held by
// a worker is waited for inside the wait dialog (no time limit) rather than by sleeping: the
// windows keep painting, the worker's answers keep coming, and Cancel ends the wait (-2).
int TakeRequestFlag(BusyFlag& flag, PROGRESS_INFO* progress, UiBridge* ui, wxWindow* parent) {
    if (progress || !ui || !ui->IsGuiThread()) return flag.Take(progress);
    while (!flag.TryTake()) {
        auto signal = std::make_shared<WaitDialogSignal>();
        std::atomic<bool> shown{true};
        std::thread watcher([&flag, &shown, signal] {
            while (shown.load() && flag.Held())
                std::this_thread::sleep_for(std::chrono::milliseconds(kFlagWatchMs));
            signal->NotifyAnswer();  // ends the dialog; nothing once it has ended
        });
        const int result = ui->ShowWaitDialog(parent, 0, signal);
        shown.store(false);
        watcher.join();
        if (result == WAIT_RESULT_CANCEL) return DEVICE_CANCELLED;
    }
    return 0;
}
}  // namespace

// The serialised tags of a request; false when the request must not be sent.
static bool BuildRequestPayload(const PACKET_TAG_LIST* tags, std::vector<uint8_t>& payload) {
    payload.clear();
    // No tag list is a valid request: it goes out as a header without payload, as the details
    // query does.
    if (!tags) return true;
    // A request without one of its entries means something else to the device (no password,
    // a setting left out): it is not sent at all.
    if (!TagListComplete(*tags)) return false;
    if (tags->count < 0 || tags->count > PACKET_TAG_MAX_ENTRIES) return false;
    if (tags->count == 0) return true;
    payload.resize(PACKET_BUFFER_SIZE);
    const int n = SerializeTags(*tags, payload.data(), PACKET_BUFFER_SIZE);
    // 0: a broken entry or no room; the header must fit in the same buffer as well.
    if (n <= 0 || n > PACKET_BUFFER_SIZE - PACKET_HEADER_SIZE) return false;
    payload.resize(size_t(n));
    return true;
}

// Passes no MAC, so the index alone picks the device and must still be right when the lock is
// taken.
int Ravlo_NAS_Dll::SendRequest(int deviceIndex, uint16_t command, const PACKET_TAG_LIST* tags,
                               bool rotate) {
    return SendRequestTo(deviceIndex, nullptr, command, tags, rotate);
}

int Ravlo_NAS_Dll::SendRequestTo(int deviceIndex, const uint8_t* mac6, uint16_t command,
                                 const PACKET_TAG_LIST* tags, bool rotate) {
    std::vector<uint8_t> payload;
    if (!BuildRequestPayload(tags, payload)) return DEVICE_UNUSABLE;
    return SendPayloadTo(deviceIndex, mac6, command, payload, rotate);
}

int Ravlo_NAS_Dll::SendPayloadTo(int deviceIndex, const uint8_t* mac6, uint16_t command,
                                 const std::vector<uint8_t>& payload, bool rotate) {
    const int endpoints = GetEndpointCount();
    std::vector<uint8_t> packet(PACKET_BUFFER_SIZE);
    int endpoint = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        SERVER_NODE* node = deviceIndex >= 0 ? m_servers.Item(size_t(deviceIndex)) : nullptr;
        if (mac6 && (!node || std::memcmp(node->headerMac, mac6, 6) != 0)) {
            const int index = m_servers.Find(FormatMacText(mac6).c_str());
            node = index >= 0 ? m_servers.Item(size_t(index)) : nullptr;
        }
        if (!node) return 2;  // the device left the list: nothing to send to
        uint8_t prefix[8];
        MakeRequestPrefix(node->headerMac, prefix);
        const int length =
            BuildPacket(packet.data(), int(packet.size()), prefix, command,
                        uint16_t((node->sequence + 1) % kSequenceModulo), 0,
                        payload.empty() ? nullptr : payload.data(), int(payload.size()));
        if (length <= 0) return DEVICE_UNUSABLE;  // checked by the payload builder already
        packet.resize(size_t(length));
        endpoint = node->endpointIndex;
        if (rotate) endpoint = (endpoint + 1 < endpoints) ? endpoint + 1 : 0;
        node->pending = 1;
        node->pendingCommand = command;
        node->endpointIndex = endpoint;
    }
    SendToSockets(packet.data(), int(packet.size()), endpoint);
    return 2;
}

Ravlo_NAS_Dll::LastAnswer& Ravlo_NAS_Dll::ThreadLastAnswer() {
    // Each thread keeps the last answers of its own requests; nobody else writes them.
    thread_local std::unordered_map<uint64_t, std::unique_ptr<LastAnswer>> answers;
    // Keyed by m_instanceId, so core objects with different ids used on one thread keep separate
    // answers.
    auto& slot = answers[m_instanceId];
    if (!slot) slot = std::make_unique<LastAnswer>();
    return *slot;
}

// timeoutMs must be above 0, since the percentage divides by it; WaitRegistered checks that. A
// time-out of 250 is slept as 100, 100 and 50.
int Ravlo_NAS_Dll::WaitPolling(int timeoutMs, WaitRegistration& reg, PROGRESS_INFO* progress) {
    // Slices of 100 ms; the answer is looked for only after a slice has been slept.
    int left = timeoutMs;
    for (;;) {
        const int slice = std::min(left, kSliceMs);
        ProtocolSleepMs(slice);
        if (progress && progress->cancel && progress->cancel->load()) return DEVICE_CANCELLED;
        // Shows elapsed time, not work done: with 3000 ms the first slice leaves 2900, and 100 -
        // 290000 / 3000 gives 4. The last slice gives 100.
        if (progress && progress->percent)
            progress->percent->store(
                uint32_t(100 - uint32_t(left - slice) * 100u / uint32_t(timeoutMs)));
        // Leaves without looking at reg.answered. An answer that came during the last slice is not
        // lost, because WaitRegistered reads the flag again.
        if (left == slice) return DEVICE_NO_ANSWER;
        left -= slice;
        std::lock_guard<std::mutex> lock(m_lock);
        if (reg.answered) return DEVICE_SUCCESS;
    }
}

// Has to run before the request is sent, or a quick answer would find no registration. The list
// keeps a bare pointer, so reg must stay alive until WaitRegistered has taken it out.
void Ravlo_NAS_Dll::RegisterWait(WaitRegistration& reg, uint16_t command, const uint8_t* mac6) {
    // Filled in before the registration enters m_waits, because other threads can read it from
    // then on.
    reg.command = command;
    if (mac6) std::memcpy(reg.mac, mac6, 6);
    std::lock_guard<std::mutex> lock(m_lock);
    // Drops the previous answer, so after a request without answer GetLastAnswer reports length 0
    // and not old data.
    ThreadLastAnswer().length = 0;
    m_waits.push_back(&reg);
}

int Ravlo_NAS_Dll::WaitRegistered(WaitRegistration& reg, int timeoutMs, PROGRESS_INFO* progress,
                                  DEVICE_ANSWER* answer) {
    bool cancelled = false;
    // Only the GUI thread shows the wait dialog; a worker without a PROGRESS_INFO polls.
    if (!progress && m_ui && m_ui->IsGuiThread()) {
        const int code =
            m_ui->ShowWaitDialog(GetParentWindow(), int(ProtocolScaledMs(timeoutMs)), reg.signal);
        cancelled = code == WAIT_RESULT_CANCEL;
    } else if (timeoutMs > 0) {
        cancelled = WaitPolling(timeoutMs, reg, progress) == DEVICE_CANCELLED;
    }
    bool answered;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waits.erase(std::remove(m_waits.begin(), m_waits.end(), &reg), m_waits.end());
        answered = reg.answered;
        if (answered) {
            LastAnswer& last = ThreadLastAnswer();
            last.length = reg.answer.length();
            std::memcpy(last.data, reg.answer.data(), size_t(last.length));
            last.senderIp = reg.answer.senderIp;
        }
    }
    if (answered) {
        if (answer) *answer = std::move(reg.answer);
        return DEVICE_SUCCESS;
    }
    if (answer) *answer = DEVICE_ANSWER();
    return cancelled ? DEVICE_CANCELLED : DEVICE_NO_ANSWER;
}

int Ravlo_NAS_Dll::WaitForAnswer(int timeoutMs, uint16_t command, const uint8_t* mac6,
                                 PROGRESS_INFO* progress, DEVICE_ANSWER* answer) {
    WaitRegistration reg;
    RegisterWait(reg, command, mac6);
    return WaitRegistered(reg, timeoutMs, progress, answer);
}

int Ravlo_NAS_Dll::SendAndWait(const uint8_t* mac6, int deviceIndex, uint16_t command,
                               const PACKET_TAG_LIST* tags, PROGRESS_INFO* progress,
                               int firstTimeoutMs, int tries, int stepMs, DEVICE_ANSWER* answer) {
    // Checked once, before anything is sent or waited for.
    std::vector<uint8_t> payload;
    if (!BuildRequestPayload(tags, payload)) return DEVICE_UNUSABLE;
    if (TakeRequestFlag(g_requestBusy, progress, m_ui, GetParentWindow()) != 0)
        return DEVICE_CANCELLED;
    BusyHold hold{g_requestBusy};
    const int passes = GetEndpointCount();
    for (int pass = 0; pass < passes; ++pass) {
        int timeout = firstTimeoutMs;
        for (int attempt = 0; attempt < tries; ++attempt) {
            WaitRegistration reg;
            RegisterWait(reg, command, mac6);
            SendPayloadTo(deviceIndex, mac6, command, payload, pass > 0);
            const int result = WaitRegistered(reg, timeout, progress, answer);
            timeout += stepMs;
            if (result != DEVICE_NO_ANSWER) return result;
        }
    }
    return DEVICE_NO_ANSWER;
}

// The pointer leads into the calling thread's own slot. It is valid on that thread, but its
// contents change with the thread's next answered request, so copy what must last.
const uint8_t* Ravlo_NAS_Dll::GetLastAnswer(uint32_t* senderIp, int* length) {
    LastAnswer& last = ThreadLastAnswer();
    if (senderIp) *senderIp = last.senderIp;
    if (length) *length = last.length;
    return last.data;
}

const uint8_t* Ravlo_NAS_Dll::GetLastAnswer(wxIPV4address* sender, int* length) {
    uint32_t ip = 0;
    const uint8_t* data = GetLastAnswer(&ip, length);
    if (sender) sender->Hostname(wxString(FormatIPv4Text(ip)));
    return data;
}

// The sender address plays no part: a device is recognised by the MAC at the start of its answer.
// The length is checked first because those bytes are read.
int Ravlo_NAS_Dll::CheckAnswerSource(uint32_t /*senderIp*/, const uint8_t* answer,
                                     int length) const {
    if (!answer || length < PACKET_HEADER_SIZE) return DEVICE_UNUSABLE;
    std::lock_guard<std::mutex> lock(m_lock);
    return IsListedMacLocked(answer) ? DEVICE_SUCCESS : DEVICE_UNUSABLE;
}

int Ravlo_NAS_Dll::JudgeAnswer(const uint8_t* answer, int length, ANSWER_JUDGEMENT form) const {
    if (CheckAnswerSource(0, answer, length) != DEVICE_SUCCESS) return DEVICE_UNUSABLE;
    PACKET_HEADER header;
    ReadPacketHeader(answer, length, header);
    int32_t result = 0;
    if (FindTagInt(answer, length, TAG_RESULT, result) > 0) {
        if (result == PACKET_RESULT_SUCCESS) return DEVICE_SUCCESS;
        if (result == PACKET_RESULT_AUTH_FAILED) return DEVICE_LOGIN_REJECTED;
        return DEVICE_FAILURE;
    }
    switch (form) {
        case JUDGE_NONE:
            return DEVICE_SUCCESS;
        case JUDGE_S0:
            return header.status == 0 ? DEVICE_SUCCESS : DEVICE_FAILURE;
        case JUDGE_S1:
            return header.status != 0 ? DEVICE_SUCCESS : DEVICE_FAILURE;
        case JUDGE_T:
            return DEVICE_FAILURE;
    }
    return DEVICE_FAILURE;
}

int Ravlo_NAS_Dll::GetAnswerStatus(const uint8_t* answer, int length, int* status) const {
    if (CheckAnswerSource(0, answer, length) != DEVICE_SUCCESS) return DEVICE_UNUSABLE;
    PACKET_HEADER header;
    ReadPacketHeader(answer, length, header);
    if (status) *status = header.status;
    return DEVICE_SUCCESS;
}

void Ravlo_NAS_Dll::AddAccountTags(PACKET_TAG_LIST& tags, const SERVER_NODE& node) {
    AddTagString(tags, TAG_USER_NAME, node.adminName);
    AddTagString(tags, TAG_PASSWORD, node.adminPassword);
}

int Ravlo_NAS_Dll::RunDeviceCommand(
    const wxString& macText, uint16_t command,
    const std::function<void(const SERVER_NODE&, PACKET_TAG_LIST&)>& buildTags,
    PROGRESS_INFO* progress, int firstTimeoutMs, ANSWER_JUDGEMENT form, DEVICE_ANSWER* answer) {
    DEVICE_ANSWER local;
    // The answer goes straight into the caller's object when there is one, so it can be read even
    // when the judgement is a failure.
    DEVICE_ANSWER& got = answer ? *answer : local;
    const int result = SendDeviceCommand(
        macText, command,
        [&](const SERVER_NODE& node, PACKET_TAG_LIST& tags) {
            if (buildTags) buildTags(node, tags);
            return true;
        },
        progress, got, nullptr, firstTimeoutMs);
    return result == DEVICE_SUCCESS ? JudgeAnswer(got, form) : result;
}

bool Ravlo_NAS_Dll::ReadWithAccount(const wxString& macText, uint16_t command,
                                    DEVICE_ANSWER& answer) {
    const int read = RunDeviceCommand(
        macText, command,
        [](const SERVER_NODE& n, PACKET_TAG_LIST& tags) { AddAccountTags(tags, n); }, nullptr, 3000,
        JUDGE_NONE, &answer);
    if (read != DEVICE_SUCCESS) return false;
    return CheckAnswerSource(answer.senderIp, answer.data(), answer.length()) == 1;
}

int Ravlo_NAS_Dll::GetServerDetail(const wxString& macText, uint8_t* buffer, int capacity,
                                   int* length, PROGRESS_INFO* progress) {
    SERVER_NODE node;
    const int index = GetServerByMac(macText, &node);
    if (index < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    // The details flag comes before the request flag, never the other way round.
    if (TakeRequestFlag(g_detailsBusy, progress, m_ui, GetParentWindow()) != 0)
        return DEVICE_CANCELLED;
    BusyHold hold{g_detailsBusy};
    DEVICE_ANSWER answer;
    const int result = SendAndWait(node.headerMac, index, CMD_DETAILS, nullptr, progress, 3000,
                                   PACKET_TRIES, PACKET_TIMEOUT_STEP_MS, &answer);
    if (result == DEVICE_SUCCESS && buffer && capacity > 0) {
        const int n = std::min(capacity, answer.length());
        std::memcpy(buffer, answer.data(), size_t(n));
        if (length) *length = n;
    }
    return result;
}
