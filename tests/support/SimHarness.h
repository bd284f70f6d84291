// Simulated devices for net/e2e tests: starts tools/sim/simulator.py in a device
// namespace of the test network, controls it at run time and reads its log.
// Plain C++ (no wx, no GUI). The config and every knob are JSON; the schema is in
// tools/sim/README.md.
//
//   SimulatedDevices sim(R"({"devices":[{"mac":"00:08:9B:AB:CD:EF","name":"alpha"}]})");
//   ASSERT_TRUE(sim.Ready()) << sim.Error();
//   sim.SetBehaviour("00:08:9B:AB:CD:EF", 2, {{"drop_first", 2}});
//   ... run Tavori's code ...
//   auto reqs = sim.WaitForRequests(2, 3, 10000);   // three command-2 requests
//   EXPECT_EQ(reqs[0].seq, 2);
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavori::test {

// The MAC text, as the core writes it, of the simulator's generated device `index` (0..255).
inline std::string GeneratedSimMac(int index) {
    char text[32];
    std::snprintf(text, sizeof text, "02-54-56-00-00-%02X", index);
    return text;
}

// One tag of a logged datagram, in datagram order.
struct SimTag {
    uint32_t tag = 0;
    bool ext = false;                 // travelled as an extended entry
    int len = 0;                      // value length
    std::vector<uint8_t> bytes;       // the value (empty when masked)
    bool masked = false;              // a password tag (10, 51, 52): value not logged
    std::optional<std::string> text;  // the value as a text when it is one (NUL removed)
    std::optional<int32_t> intValue;  // the value as an integer when it is 4 bytes
};

// One record of the simulator's log. For "rx" and decoded datagrams the header fields are
// filled; every record keeps its JSON in raw.
struct SimRecord {
    std::string event;    // "rx", "tx", "tx_burst", "upload", "wol", "state", "addr", ...
    double t = 0;         // wall clock (seconds)
    double mono = 0;      // CLOCK_MONOTONIC seconds (same clock as steady_clock here)
    std::string from;     // "A.B.C.D:port" of the sender
    std::string mac;      // header MAC as "00-08-9B-AB-CD-EF"
    bool client = false;  // header marker is "Cl"
    int seq = -1, cmd = -1, status = -1, trailer = -1;
    int length = 0;
    std::string error;                 // the decoder's note on a malformed rest
    std::vector<SimTag> tags;          // tx records: tag numbers only
    std::vector<std::string> devices;  // rx: the devices the request was for
    std::vector<std::string> actions;  // rx: what each did (answer, silent, drop_first, ...)
    nlohmann::json raw;

    const SimTag* Find(uint32_t tag) const;  // first occurrence
    std::vector<uint32_t> TagNumbers() const;
};

SimRecord SimRecordFromJson(const nlohmann::json& j);

struct SimOptions {
    int deviceIndex = 0;         // device namespace to run in (0 = the first)
    std::string ns;              // or a namespace by name (wins over deviceIndex)
    int readyTimeoutMs = 15000;  // bounded start-up wait

    static SimOptions InDevice(int index) {
        SimOptions o;
        o.deviceIndex = index;
        return o;
    }
    static SimOptions InNamespace(const std::string& name) {
        SimOptions o;
        o.ns = name;
        return o;
    }
};

class SimulatedDevices {
public:
    explicit SimulatedDevices(const std::string& configJson, SimOptions options = {});
    explicit SimulatedDevices(const char* configJson, SimOptions options = {})
        : SimulatedDevices(std::string(configJson), std::move(options)) {}
    explicit SimulatedDevices(const nlohmann::json& config, SimOptions options = {});
    ~SimulatedDevices();
    SimulatedDevices(const SimulatedDevices&) = delete;
    SimulatedDevices& operator=(const SimulatedDevices&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    const std::string& Namespace() const { return m_ns; }
    const std::string& Address() const { return m_address; }  // the namespace's address
    const std::string& LogPath() const { return m_logPath; }

    // One request on the control channel; the reply, or {"ok":false,"error":...}.
    nlohmann::json Control(const nlohmann::json& request);
    // mac: "00:08:9B:AB:CD:EF" (any separator or case), "*" for all, or "" for all.
    bool SetFields(const std::string& mac, const nlohmann::json& fields);
    // command -1 sets the "*" knobs that every command inherits; knobs null clears them.
    bool SetBehaviour(const std::string& mac, int command, const nlohmann::json& knobs);
    bool ClearBehaviour(const std::string& mac, int command);
    bool Sleep(const std::string& mac);
    bool Wake(const std::string& mac);
    bool Announce(const std::string& mac);
    bool Restart(const std::string& mac, double quietSeconds = -1);  // -1: the device's own
    // Unsolicited announcements from the devices, rounds times, intervalMs apart.
    bool Flood(const std::string& mac, int rounds, int intervalMs);
    bool ResetCounts(const std::string& mac);
    bool Mark(const std::string& text);            // writes a "mark" record into the log
    nlohmann::json State(const std::string& mac);  // {"profile":..,"counts":..,...}
    bool CheckAccount(const std::string& mac, const std::string& name, const std::string& password);

    std::vector<SimRecord> ReadLog() const;
    // Requests received ("rx" records with the client marker), of one command or all (-1).
    std::vector<SimRecord> Requests(int command = -1) const;
    std::vector<SimRecord> Events(const std::string& event) const;
    // Polls the log every 20 ms until pred holds or the time is up; the last log read.
    bool WaitFor(const std::function<bool(const std::vector<SimRecord>&)>& pred, int timeoutMs,
                 std::vector<SimRecord>* last = nullptr) const;
    // Waits until at least count requests of a command are logged; returns those seen.
    std::vector<SimRecord> WaitForRequests(int command, size_t count, int timeoutMs) const;
    std::vector<SimRecord> WaitForEvents(const std::string& event, size_t count,
                                         int timeoutMs) const;

    void Stop();

private:
    void Start(const std::string& configText, const SimOptions& options);
    bool Connect();

    std::string m_dir, m_configPath, m_controlPath, m_logPath, m_outPath;
    std::string m_ns, m_address, m_error;
    int m_pid = -1;
    int m_control = -1;
    bool m_ready = false;
    std::mutex m_controlMutex;
};

// Cross-check helpers: the simulator's own decoder and encoder (tools/sim/wire.py).
// Decode: a datagram -> header fields and tags as the simulator reads them (nothing masked).
std::optional<SimRecord> SimWireDecode(const uint8_t* data, size_t length);
// Encode: the JSON form of wire.encode -> the datagram bytes.
std::optional<std::vector<uint8_t>> SimWireEncode(const nlohmann::json& spec);

std::string MacToText(const std::string& anyForm);  // "00:08:9b:ab:cd:ef" -> "00-08-9B-AB-CD-EF"

}  // namespace tavori::test
