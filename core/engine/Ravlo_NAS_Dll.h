// The core engine: UDP endpoints, the device list and discovery, requests with their waits,
// the login. One instance, owned by the main dialog. The result codes and PROGRESS_INFO are in
// DeviceResult.h. The class is split by role:
//   engine/Ravlo_NAS_Dll.cpp            construction, wiring, the device list's accessors
//   engine/Ravlo_NAS_Dll_Endpoints.cpp  UDP endpoints and the receiver thread
//   engine/Ravlo_NAS_Dll_Discovery.cpp  discovery broadcast, datagram intake, answer parsing
//   engine/Ravlo_NAS_Dll_Requests.cpp   send-and-wait, last answers, judgement, details query
//   engine/Ravlo_NAS_Dll_Login.cpp      stored and interactive login, the setting report
//   settings/Settings.cpp               "Tavori.ini"
//   commands/DeviceServices.cpp         pages, FTP, set-up flag, user name, properties
//   commands/CommandFlags.cpp           the action mask
//   commands/DeviceCommands.cpp         the command frame and every device command
//   commands/PublicCommands.cpp         the main dialog's public commands
//   firmware/FirmwareUpload.cpp         firmware receiver and upload
//
// Threads: a receiver thread of the core reads every endpoint and hands each datagram to
// OnDatagram, which runs under the core's lock; found-device callbacks and the ending of a
// modal wait dialog are posted to the GUI thread through the UiBridge. Requests may come
// from the GUI thread (modal wait dialog, no PROGRESS_INFO) or from worker threads (with a
// PROGRESS_INFO); the request busy flag serialises them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "DeviceResult.h"
#include "IntakeLimits.h"
#include "Packet.h"
#include "PacketTables.h"
#include "ServerNode.h"
#include "UiBridge.h"

class wxWindow;
class wxIPV4address;
class CBroadcastSocket;
class DeviceDialogs;

constexpr int MANAGEMENT_PORT = 8097;
constexpr int LEGACY_WEB_PORT = 6000;  // web page of models without their own port
constexpr int MAX_ENDPOINTS = 20;
constexpr int LAST_ANSWER_SIZE = 23412;     // answer bytes kept, header included
constexpr int RECEIVE_BUFFER_SIZE = 65536;  // a larger datagram is truncated and dropped

// Found-device callback, run on the GUI thread for every accepted discovery or details answer.
// `node` points to a copy of the record made when the answer was handled; every text is
// NUL-terminated and valid only during the call. The result is not used.
typedef int (*SERVER_FOUND_CALLBACK)(SERVER_NODE* node, const char* ipText, const char* versionText,
                                     const char* modelText, const char* macText,
                                     const char* cloudHostName, void* userData, const char* empty);

// A matched answer, owned by the request that waited for it.
struct DEVICE_ANSWER {
    std::vector<uint8_t> bytes;  // at most LAST_ANSWER_SIZE, header included
    uint32_t senderIp = 0;       // first octet in the most significant byte
    const uint8_t* data() const { return bytes.data(); }
    int length() const { return int(bytes.size()); }
};

class Ravlo_NAS_Dll {
public:
    Ravlo_NAS_Dll();
    virtual ~Ravlo_NAS_Dll();
    Ravlo_NAS_Dll(const Ravlo_NAS_Dll&) = delete;
    Ravlo_NAS_Dll& operator=(const Ravlo_NAS_Dll&) = delete;

    // Wiring.
    // The user interface the core reaches (not owned; may be null for headless use, when
    // callbacks run on the receiver thread and waits poll without a dialog).
    void SetUiBridge(UiBridge* bridge);
    UiBridge* GetUiBridge() const { return m_ui; }
    // The device dialogs the public commands open (not owned; null: those commands give 0
    // where their dialog would open).
    void SetDeviceDialogs(DeviceDialogs* dialogs);
    // A null callback also closes every endpoint.
    void SetCallback(SERVER_FOUND_CALLBACK callback, int value, void* userData);
    void SetParentWindow(wxWindow* window);
    wxWindow* GetParentWindow() const;
    wxWindow* GetMainDialog() const;

    // UDP endpoints.
    bool EnsureSockets(int flag = 0);
    bool OpenSockets();
    bool SendToSockets(const uint8_t* bytes, int length, int endpointIndex);
    int CloseSockets();
    int CloseAllSockets();  // second entry; same as CloseSockets
    int GetEndpointCount() const;

    // The device list and discovery.
    // Clears the list, opens the endpoints and broadcasts the discovery request three times,
    // 200 ms and 400 ms apart. Answers arrive later on the receiver thread.
    void Refresh();
    // One discovery request through every open endpoint; no clearing, no opening.
    void BroadcastDiscovery();
    // Every datagram not sent by this computer (receiver thread; callable from tests).
    void OnDatagram(uint32_t senderIp, const uint8_t* bytes, int length);
    // -1, 1 or 2 (2: a details request went out). Take the core's lock themselves.
    int ParseDiscoveryAnswer(uint32_t senderIp, const uint8_t* bytes, int length);
    int ParseDetailAnswer(uint32_t senderIp, const uint8_t* bytes, int length);

    // Index of the record with this MAC text (any case) and a copy of it in `node`, or -1.
    int GetServerByMac(const wxString& macText, SERVER_NODE* node) const;
    int GetServerByMac(const char* macText, SERVER_NODE* node) const;
    // Copy of the record at `index`; false when the index is not below the count.
    bool GetServerAt(int index, SERVER_NODE* node) const;
    int GetServerCount() const;
    // Answers from new MACs dropped because the list was full, and details requests left out
    // beyond their rate (IntakeLimits.h), since the core was made.
    uint64_t GetDroppedDeviceCount() const;
    uint64_t GetSkippedDetailsRequestCount() const;
    // Copies name and password into the record; index or -1.
    int SetServerAccount(const wxString& macText, const char* name, const char* password);
    // Held without callers: append a record (its index), overwrite the record at an index.
    int AppendServer(const SERVER_NODE& node);
    bool SetServerAt(int index, const SERVER_NODE& node);
    int ReturnZero() const { return 0; }
    // Held without callers: the model text replaced by its class when it has one.
    wxString& ReplaceModelByClass(wxString& model) const;

    // Requests and answers.
    // Sends `command` to the device at `deviceIndex` through its endpoint (the next one when
    // `rotate`); marks the record pending. Returns 2; -1 (nothing sent, record untouched) when
    // the tag list refused an entry or does not fit one datagram.
    int SendRequest(int deviceIndex, uint16_t command, const PACKET_TAG_LIST* tags, bool rotate);
    // The same, but only to the device with this header MAC: when the list changed since the
    // caller looked the index up, the record is found again by MAC (nothing is sent when the
    // device is no longer listed).
    int SendRequestTo(int deviceIndex, const uint8_t* mac6, uint16_t command,
                      const PACKET_TAG_LIST* tags, bool rotate);
    // Waits for the answer with this command from this MAC. 1, -2 or -3. The matched answer
    // goes to `answer` when given and becomes the calling thread's last answer.
    int WaitForAnswer(int timeoutMs, uint16_t command, const uint8_t* mac6, PROGRESS_INFO* progress,
                      DEVICE_ANSWER* answer = nullptr);
    // Takes the request busy flag, then tries `tries` times per open endpoint with growing
    // time-outs; 1, -2 or -3. A cancelled worker that waited for the busy flag sends nothing.
    // A tag list that refused an entry or does not fit one datagram gives -1 before anything
    // is sent or waited for.
    int SendAndWait(const uint8_t* mac6, int deviceIndex, uint16_t command,
                    const PACKET_TAG_LIST* tags, PROGRESS_INFO* progress, int firstTimeoutMs,
                    int tries, int stepMs, DEVICE_ANSWER* answer = nullptr);
    // The last answer of a request made by the calling thread (length 0 while its current wait
    // has none). Valid until this thread's next wait.
    const uint8_t* GetLastAnswer(wxIPV4address* sender, int* length);
    const uint8_t* GetLastAnswer(uint32_t* senderIp, int* length);
    // -1 when shorter than 16 bytes or from no listed device, else 1.
    int CheckAnswerSource(uint32_t senderIp, const uint8_t* answer, int length) const;
    // The judgement forms of the device commands (see ANSWER_JUDGEMENT).
    int JudgeAnswer(const uint8_t* answer, int length, ANSWER_JUDGEMENT form) const;
    int JudgeAnswer(const DEVICE_ANSWER& answer, ANSWER_JUDGEMENT form) const {
        return JudgeAnswer(answer.data(), answer.length(), form);
    }
    // Details query (command 5) under the details busy flag; copies the answer into `buffer`.
    int GetServerDetail(const wxString& macText, uint8_t* buffer, int capacity, int* length,
                        PROGRESS_INFO* progress);
    int CheckStoredLogin(const wxString& macText);
    int LoginCheck(const wxString& macText);

    // A device command through the one command frame (SendDeviceCommand) with the given first
    // time-out, then the judgement of a delivered answer. `buildTags` may be empty. The answer
    // goes to `answer` when given. A list that refused an entry (or does not fit) is not
    // sent: -1.
    int RunDeviceCommand(const wxString& macText, uint16_t command,
                         const std::function<void(const SERVER_NODE&, PACKET_TAG_LIST&)>& buildTags,
                         PROGRESS_INFO* progress, int firstTimeoutMs, ANSWER_JUDGEMENT form,
                         DEVICE_ANSWER* answer = nullptr);
    // Tag 11 = stored administrator name, tag 10 = stored password.
    static void AddAccountTags(PACKET_TAG_LIST& tags, const SERVER_NODE& node);
    // One read (3000 ms first time-out) with the device record's account; true only for an
    // answer that came from a listed device.
    bool ReadWithAccount(const wxString& macText, uint16_t command, DEVICE_ANSWER& answer);

    // Held without callers: the answer's header status (-1 unusable, else 1).
    int GetAnswerStatus(const uint8_t* answer, int length, int* status) const;
    int ReturnDeviceFailure() const { return DEVICE_FAILURE; }
    // Message box by the answer's status; 1 for status 0, else -1.
    int ReportSettingResult(const uint8_t* answer, int length, const wxString& deviceName);

    // Settings read from "Tavori.ini".
    int m_noBrand = 0;                        // "No Brand"
    bool m_noOccupyNetworkPort = false;       // "No Occupy Network Port"
    bool m_showSystemLanguageString = false;  // "Show System Language String"
    bool m_skipPasswordCheck = false;         // "Skip Password Check"
    bool m_allowLmxReinstall = false;         // "Allow LMX Reinstall"
    bool m_ignoreProtocolVersion = false;     // "Ignore Protocol Version"
    bool m_allowSkipFormatDisk = false;       // "Allow Skip Format Disk"

    // Device commands, the settings file and device services.
    // Settings file: "Tavori.ini" next to the executable, read once, never written. A missing
    // file or key gives the defaults. ReadSettingsFrom reads the same keys from a given file.
    void ReadSettings();
    void ReadSettingsFrom(const wxString& iniPath);

    // Where URLs go (the application's browser launcher; a recorder in tests). Not owned.
    void SetUrlOpener(class UrlOpener* opener);

    // Services without network traffic. Unlisted devices give -1 (null for the user name).
    int OpenWebPage(const wxString& macText);              // 1 when a page was handed on
    int OpenAdminPage(const wxString& macText, int mode);  // mode is not used
    int OpenDevicePage(const wxString& macText, const char* suffix = nullptr);
    void OpenFtp(const wxString& macText);
    int GetInitializedFlag(const wxString& macText, uint8_t* flag);
    int GetCommandFlags(const wxString& macText, uint32_t* mask);  // the action mask
    // The stored administrator name in a buffer shared by all calls (valid until the next).
    const char* GetServerUserName(const wxString& macText);
    // "MacAddress1".."MacAddress4", "InternalModel", "DisplayModel", "ModelName".
    int GetServerProperty(const wxString& macText, const char* property, char* buffer, int size);
    int MapNetworkDrive() { return -1; }

    // Device commands. Each takes the MAC text first and a PROGRESS_INFO last (null on the GUI
    // thread) and returns a DEVICE_RESULT. A request whose tag list refused an entry is not
    // sent: -1.
    int AnnounceHost(const wxString& macText, const char* hostName, PROGRESS_INFO* progress);
    int SendInitializedFlag(const wxString& macText, uint8_t flag, PROGRESS_INFO* progress);
    // Entries of `slots` (byte size `slotsBytes`) are preset to 255, then tag 37 is copied over.
    int GetDiskStatus(const wxString& macText, int32_t* status, int32_t* slots, int slotsBytes,
                      PROGRESS_INFO* progress);
    int SetServerName(const wxString& macText, const char* newName, PROGRESS_INFO* progress);
    int ChangePassword(const wxString& macText, const char* newName, const char* newPassword,
                       PROGRESS_INFO* progress);
    int SetDateTime(const wxString& macText, int zoneIndex, bool setByHand, const char* date,
                    const char* time, bool timeServerOn, const char* timeServer,
                    PROGRESS_INFO* progress);
    int SetCodePage(const wxString& macText, int codePage, PROGRESS_INFO* progress);
    // Addresses are 4 bytes, first octet first.
    int SetNetwork(const wxString& macText, bool dhcp, const uint8_t* address, const uint8_t* mask,
                   const uint8_t* gateway, int dnsMode, const uint8_t* dns1, const uint8_t* dns2,
                   PROGRESS_INFO* progress);
    // Needs at least two ports (-1 otherwise, nothing sent).
    int SetNetworkMulti(const wxString& macText, int portMode, int trunkLayout,
                        int gatewayInterface, const IP_SETTING_ARRAY& ports, const uint8_t* dns1,
                        const uint8_t* dns2, PROGRESS_INFO* progress);
    int SetNetworkInterfaces(const wxString& macText, int bondCount,
                             const std::vector<NETWORK_INTERFACE>& records, int gatewayInterface,
                             int dnsMode, const uint8_t* dns1, const uint8_t* dns2,
                             PROGRESS_INFO* progress);
    int InitializeDisks(const wxString& macText, int mode, PROGRESS_INFO* progress);
    // Restart, then wait up to `waitMs` for the device to announce itself again.
    int RestartAndWait(const wxString& macText, int waitMs, bool setUpFlag,
                       PROGRESS_INFO* progress);
    int SendShutdown(const wxString& macText, PROGRESS_INFO* progress);
    int SetTemporaryAddress(const wxString& macText, const char* dottedAddress,
                            PROGRESS_INFO* progress);
    int GetUpdateProgress(const wxString& macText, int32_t* percent, PROGRESS_INFO* progress);
    int GetDeviceAddress(const wxString& macText, uint8_t* address4, PROGRESS_INFO* progress);
    int PrepareFileUpload(const wxString& macText, int tcpPort, int fileKind,
                          PROGRESS_INFO* progress);
    // A command line of 128 characters or more does not fit its tag: -1, nothing sent.
    int ExecCommand(const wxString& macText, const char* commandLine, PROGRESS_INFO* progress);
    int SetEditionMarker(const wxString& macText, const char* edition, PROGRESS_INFO* progress);
    int SetCameraSetting() { return 1; }

    // Public commands of the main dialog (GUI thread). The networking ones run through
    // RunNetworkingCommand: endpoints opened first (-5), closed afterwards when
    // "No Occupy Network Port" is set.
    int RunNetworkingCommand(const std::function<int()>& body);
    // The configuration sheet after the login and the configuration query: 1 when it ended
    // with OK, else -2.
    int ConfigureServer(const wxString& macText);
    // The details dialog over a fresh details answer: 1 whatever the dialog returns.
    int ShowServerDetail(const wxString& macText);
    // First-time setup with the main dialog as the wizard's parent and the login asked.
    int RunQuickSetup(const wxString& macText);
    int RestartServer(const wxString& macText);
    int ShutdownServer(const wxString& macText);
    // The firmware update dialog's own result code.
    int UpdateFirmware(const wxString& macText);
    int DoConfigureServer(const wxString& macText);
    int DoShowServerDetail(const wxString& macText);
    // The wizard for devices set up here (LocalWizardModels), the device page for the others,
    // the legacy web page (port 6000) for devices without a protocol level. Wizard: 1 when it
    // finished and the device is still listed, -2 cancelled, else -1.
    int DoQuickSetup(const wxString& macText, wxWindow* wizardParent, bool askLogin);
    int DoRestartServer(const wxString& macText);
    int DoShutdownServer(const wxString& macText);
    int DoUpdateFirmware(const wxString& macText);

    // Restart waits: the wait time that the public restart passes (ms).
    static constexpr int PUBLIC_RESTART_WAIT_MS = 120000;

    // Firmware upload.
    // Command 27: opens (port 8099) or closes (port 0) the device's firmware receiver. One model
    // that is not set up first gets a RAM disk for the image (two shell commands).
    int SetUpdateReceiver(const wxString& macText, int port, PROGRESS_INFO* progress);
    // Command 27 with port 0 as one short request (one try of RECEIVER_QUICK_CLOSE_MS per
    // endpoint): for a worker that is being stopped and must not hold its caller for the
    // command's full waits. The percent and cancel flag of `progress` are used as usual.
    int CloseUpdateReceiverQuickly(const wxString& macText, PROGRESS_INFO* progress);
    static constexpr int RECEIVER_QUICK_CLOSE_MS = 3000;
    // Finds an address at which the device accepts TCP `port`, streams the file (length, data)
    // and reads the reply byte. `presetAddress` is 4 bytes, first octet first; a first byte of 0
    // (or null) means none. The percent maps into progress->rangeStart..rangeEnd. `reply` may be
    // null. 1, -1 (no address, file or stream failure, other reply), -2 (cancelled), -5, or the
    // details query's result.
    int UploadFirmware(const wxString& macText, const wxString& filePath,
                       const uint8_t* presetAddress, int port, uint8_t* reply,
                       PROGRESS_INFO* progress);
    // The same with the percent running from 0 to 100 (the range is not read).
    int UploadFile(const wxString& macText, const wxString& filePath, const uint8_t* presetAddress,
                   int port, uint8_t* reply, PROGRESS_INFO* progress);

private:
    // Test hooks (tests/support/CoreTestAccess.h).
    friend struct CoreTestAccess;
    // The number of requests currently registered for an answer.
    int GetOpenWaitCount() const;
    // Appends an extra endpoint (owned from then on) after those that opened, so
    // the rotation over several endpoints can be observed; it is sent through, not read.
    bool AdoptEndpointForTest(CBroadcastSocket* socket);
    // Datagrams sent through the endpoint at an index (-1 when there is none).
    long GetEndpointSendCount(int index) const;
    // Datagrams the receiver has read since the endpoints opened.
    uint64_t GetReceivedCount() const { return m_received.load(); }

    // Fills a request's tags for the listed device; false refuses the request (nothing sent).
    using TagBuilder = std::function<bool(const SERVER_NODE&, PACKET_TAG_LIST&)>;
    // The command frame: lookup (-1), endpoints (-5), tags built from a copy of the record
    // and checked (-1, nothing sent), send-and-wait (3 tries, 2500 ms step, first time-out
    // `firstTimeoutMs` or, for 0, the command's own); the answer to `answer`, unjudged.
    int SendDeviceCommand(const wxString& macText, uint16_t command, const TagBuilder& build,
                          PROGRESS_INFO* progress, DEVICE_ANSWER& answer, SERVER_NODE* node,
                          int firstTimeoutMs = 0);
    // SendDeviceCommand, then a delivered answer judged by `form`; other results pass through.
    int SendJudgedCommand(const wxString& macText, uint16_t command, const TagBuilder& build,
                          ANSWER_JUDGEMENT form, PROGRESS_INFO* progress);
    // The account tags, then one text tag (null sends ""), judged by `form`.
    int SendAccountAndText(const wxString& macText, uint16_t command, uint8_t tag, const char* text,
                           ANSWER_JUDGEMENT form, PROGRESS_INFO* progress);
    // A query of the account tags alone whose answer must come from a listed device (-1 if not).
    int QueryWithAccount(const wxString& macText, uint16_t command, PROGRESS_INFO* progress,
                         DEVICE_ANSWER& answer);
    int ApplyMediaPlayerRule(const SERVER_NODE& node, int sendResult, const DEVICE_ANSWER& answer);
    // The restart request: the account tags, then `flagTag` as int 1 unless it is 0; the
    // result after the media-player rule. `node` gets the device's record once it is built.
    int SendRestartRequest(const wxString& macText, uint8_t flagTag, PROGRESS_INFO* progress,
                           SERVER_NODE& node);
    // The main dialog as parent, lookup (-1), the level (0 below the full level, unless
    // `levelIgnorable` and "Ignore Protocol Version"), then the login's result.
    int CheckLevelAndLogin(const wxString& macText, bool levelIgnorable);
    class UrlOpener* m_urlOpener = nullptr;
    DeviceDialogs* m_dialogs = nullptr;
    char m_userNameBuffer[104] = {};

    int SendReceiverPort(const wxString& macText, int port, PROGRESS_INFO* progress,
                         int firstTimeoutMs, int tries);
    int UploadToDevice(const wxString& macText, const wxString& filePath,
                       const uint8_t* presetAddress, int port, uint8_t* reply,
                       PROGRESS_INFO* progress, bool mapRange);

    struct WaitRegistration;
    struct LastAnswer {
        uint8_t data[LAST_ANSWER_SIZE];
        int length = 0;
        uint32_t senderIp = 0;
    };
    struct PendingCallback;

    // Everything OnDatagram decides under the lock and carries out after it.
    struct Deferred {
        std::vector<std::shared_ptr<PendingCallback>> callbacks;
        std::vector<std::vector<uint8_t>> broadcasts;  // through every endpoint
    };

    int ParseDiscoveryLocked(uint32_t senderIp, const uint8_t* bytes, int length, Deferred& out);
    int ParseDetailLocked(uint32_t senderIp, const uint8_t* bytes, int length, Deferred& out);
    // One of the two parsers above, under the lock; what it deferred runs after the lock.
    using LockedParser = int (Ravlo_NAS_Dll::*)(uint32_t, const uint8_t*, int, Deferred&);
    int ParseThenRunDeferred(LockedParser parse, uint32_t senderIp, const uint8_t* bytes,
                             int length);
    void QueueCallbackLocked(const SERVER_NODE& node, uint32_t senderIp, bool detailsForm,
                             Deferred& out);
    void RunDeferred(Deferred& work);
    bool IsListedMacLocked(const uint8_t* mac6) const;
    LastAnswer& ThreadLastAnswer();
    int WaitPolling(int timeoutMs, WaitRegistration& reg, PROGRESS_INFO* progress);
    // A wait is registered before its request leaves, so that an answer arriving at once is
    // not lost; WaitRegistered runs the wait and unregisters it.
    void RegisterWait(WaitRegistration& reg, uint16_t command, const uint8_t* mac6);
    int WaitRegistered(WaitRegistration& reg, int timeoutMs, PROGRESS_INFO* progress,
                       DEVICE_ANSWER* answer);
    // The send step with an already serialised payload: 2, or -1 when it does not fit.
    int SendPayloadTo(int deviceIndex, const uint8_t* mac6, uint16_t command,
                      const std::vector<uint8_t>& payload, bool rotate);
    // True while a request other than discovery or details waits for this device's answer.
    bool RequestInFlightLocked(const uint8_t* mac6) const;
    void ReceiverLoop(std::vector<CBroadcastSocket*> sockets, int wakeFd);

    UiBridge* m_ui = nullptr;

    // Guards the list, the callback and the wait registrations.
    mutable std::mutex m_lock;
    SERVER_FOUND_CALLBACK m_callback = nullptr;
    int m_callbackValue = 0;
    void* m_callbackUserData = nullptr;
    // Bumped whenever the callback changes or the core goes away: a found-device call posted
    // earlier runs only while its generation is still current.
    std::shared_ptr<std::atomic<uint64_t>> m_callbackGeneration;
    SERVER_NODE_LIST m_servers;
    std::vector<WaitRegistration*> m_waits;
    // Intake bounds (IntakeLimits.h), under m_lock.
    DetailsRequestBudget m_detailsBudget;
    uint64_t m_droppedDevices = 0;
    uint64_t m_skippedDetailsRequests = 0;
    // Key of this core's last answers in each thread's own store (freed when the thread
    // ends); unique per instance, so a new core never sees an old one's answer.
    const uint64_t m_instanceId;

    std::atomic<wxWindow*> m_parentWindow{nullptr};

    // Endpoints: m_openLock serialises opening and closing; m_sendLock guards the list that
    // senders read.
    std::mutex m_openLock;
    mutable std::mutex m_sendLock;
    CBroadcastSocket* m_endpoints[MAX_ENDPOINTS] = {};
    int m_endpointCount = 0;
    uint32_t m_localAddresses[MAX_ENDPOINTS] = {};
    int m_localAddressCount = 0;
    std::thread m_receiver;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<uint64_t> m_received{0};
    std::atomic<bool> m_stopReceiver{false};
};
