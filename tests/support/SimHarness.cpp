/*
 * Runs the Python simulator as a child process in a network namespace and lets a test steer and
 * observe it. Start() writes the config, spawns the child and pings it until it answers. Commands
 * then go through Control() as one JSON line each way over a Unix socket, while observations come
 * from the log file, which ReadLog() parses afresh on each call. The waiting methods poll that
 * log, and Stop() ends the child and removes the files. The two functions at the end run the wire
 * script once per call and need no running simulator.
 */
#include "SimHarness.h"

#include "FileText.h"
#include "HexBytes.h"
#include "TestNet.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this; Start() passes it on so that the child gets the
// test's environment.
extern char** environ;

namespace tavori::test {
namespace {

using json = nlohmann::json;

// Uses the steady clock, so a change of the system time cannot stretch or cut the deadlines.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An empty address goes out as "*".
std::string MacArg(const std::string& mac) { return mac.empty() ? "*" : mac; }

std::string SimScript() { return TestNet::SourceDir() + "/tools/sim/simulator.py"; }
std::string WireScript() { return TestNet::SourceDir() + "/tools/sim/wire.py"; }

}  // namespace

std::string MacToText(const std::string& anyForm) {
    std::string hex;
    for (char c : anyForm)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string out;
    // Takes whole pairs from the first 12 hex digits, so "aa:bb:cc:dd:ee:ff" and "aabbccddeeff"
    // both give "AA-BB-CC-DD-EE-FF". A digit left without a partner is dropped: "abc" gives "AB".
    for (size_t i = 0; i + 1 < hex.size() && i < 12; i += 2) {
        if (!out.empty()) out += '-';
        out += hex.substr(i, 2);
    }
    return out;
}

// Returns the first match when a tag occurs twice. The pointer leads into this record's tags and
// is good only while they stay unchanged.
const SimTag* SimRecord::Find(uint32_t tag) const {
    for (const auto& t : tags)
        if (t.tag == tag) return &t;
    return nullptr;
}

std::vector<uint32_t> SimRecord::TagNumbers() const {
    std::vector<uint32_t> out;
    for (const auto& t : tags) out.push_back(t.tag);
    return out;
}

// A missing key gets the default given here, but a key with a value of the wrong type throws.
// ReadLog() and SimWireDecode() catch that, and other callers have to expect it.
SimRecord SimRecordFromJson(const json& j) {
    SimRecord r;
    r.raw = j;
    r.event = j.value("event", "");
    r.t = j.value("t", 0.0);
    r.mono = j.value("mono", 0.0);
    r.from = j.value("from", "");
    r.mac = j.value("mac", "");
    r.client = j.value("client", false);
    r.seq = j.value("seq", -1);
    // -1 stands for "not in the record", so a line without a command cannot be taken for command
    // 0.
    r.cmd = j.value("cmd", -1);
    r.status = j.value("status", -1);
    r.trailer = j.value("trailer", -1);
    r.length = j.value("len", 0);
    r.error = j.value("error", "");
    if (j.contains("devices") && j["devices"].is_array())
        for (const auto& d : j["devices"])
            if (d.is_string()) r.devices.push_back(d.get<std::string>());
    if (j.contains("actions") && j["actions"].is_array())
        for (const auto& a : j["actions"])
            if (a.is_string()) r.actions.push_back(a.get<std::string>());
    if (j.contains("tags") && j["tags"].is_array()) {
        for (const auto& t : j["tags"]) {
            if (t.is_number_unsigned()) {  // tx records list tag numbers only
                SimTag s;
                s.tag = t.get<uint32_t>();
                r.tags.push_back(std::move(s));
                continue;
            }
            if (!t.is_object()) continue;
            SimTag s;
            s.tag = t.value("tag", 0u);
            s.ext = t.value("ext", false);
            s.len = t.value("len", 0);
            s.masked = t.value("masked", false);
            if (t.contains("hex")) s.bytes = HexToBytes(t["hex"].get<std::string>());
            // Masked text is not copied, so a test sees the masked flag and an empty text.
            if (!s.masked && t.contains("text")) s.text = t["text"].get<std::string>();
            if (t.contains("int")) s.intValue = t["int"].get<int32_t>();
            r.tags.push_back(std::move(s));
        }
    }
    return r;
}

SimulatedDevices::SimulatedDevices(const std::string& configJson, SimOptions options) {
    Start(configJson, options);
}

SimulatedDevices::SimulatedDevices(const json& config, SimOptions options) {
    Start(config.dump(), options);
}

SimulatedDevices::~SimulatedDevices() { Stop(); }

// Leaves either m_ready set or a reason in m_error. It does not throw for a bad index or a
// malformed config, so a test has to check readiness before it uses the object.
void SimulatedDevices::Start(const std::string& configText, const SimOptions& options) {
    const auto& info = TestNet::Info();
    m_ns = options.ns;
    // A namespace named by the caller skips the index check and leaves m_address empty; the ping
    // reply fills it in later.
    if (m_ns.empty()) {
        if (options.deviceIndex < 0 ||
            options.deviceIndex >= static_cast<int>(info.deviceNs.size())) {
            m_error = "no device namespace " + std::to_string(options.deviceIndex) +
                      " (run the test under tools/netrun)";
            return;
        }
        m_ns = info.deviceNs[options.deviceIndex];
        m_address = info.deviceIps[options.deviceIndex];
    }
    // Checked before anything is created, so a bad config leaves no folder and no process behind.
    if (!json::accept(configText)) {
        m_error = "config is not JSON";
        return;
    }
    char tmpl[] = "/tmp/tavori-sim-XXXXXX";
    if (!mkdtemp(tmpl)) {
        m_error = "mkdtemp failed";
        return;
    }
    m_dir = tmpl;
    m_configPath = m_dir + "/config.json";
    m_controlPath = m_dir + "/control.sock";
    m_logPath = m_dir + "/log.jsonl";
    m_outPath = m_dir + "/output.txt";
    // The temporary stream closes at the end of this statement, so the config is completely
    // written before the child starts.
    std::ofstream(m_configPath) << configText;

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both output streams land in one file, whose text goes into m_error when the start fails.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<std::string> argv{"ip",        "netns",       "exec",     m_ns,
                                  "python3",   SimScript(),   "--config", m_configPath,
                                  "--control", m_controlPath, "--log",    m_logPath};
    std::vector<char*> args;
    // The pointers lead into the strings of argv, which must stay unchanged until the spawn call
    // returns. The list has to end with a null pointer.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int rc = posix_spawnp(&m_pid, "ip", &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawnp returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        m_pid = -1;
        m_error = std::string("cannot start the simulator: ") + std::strerror(rc);
        return;
    }
    const int64_t deadline = NowMs() + options.readyTimeoutMs;
    while (NowMs() < deadline) {
        int status = 0;
        // Notices an early exit at once instead of waiting for the deadline. This call also reaps
        // the child, so m_pid is cleared to keep Stop() from signalling a process id that may have
        // been reused.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "simulator ended at start-up: " + FileText(m_outPath);
            return;
        }
        // The socket appears some time after the spawn, so failed attempts are normal here. An
        // open connection is not enough; the simulator counts as ready when it answers the ping
        // with ok.
        if (Connect()) {
            json reply = Control({{"op", "ping"}});
            if (reply.value("ok", false)) {
                if (m_address.empty()) m_address = reply.value("address", "");
                m_ready = true;
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child is still running here and m_pid is kept, so that Stop() can end it.
    m_error = "simulator not ready in time: " + FileText(m_outPath);
}

bool SimulatedDevices::Connect() {
    // Keeps one connection for all requests. Control() calls this under m_controlMutex; Start()
    // calls it without the lock, but only while the object is being constructed.
    if (m_control >= 0) return true;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The path and its closing zero have to fit into sun_path, hence >= and not >.
    if (m_controlPath.size() >= sizeof a.sun_path) {
        close(fd);
        return false;
    }
    std::strncpy(a.sun_path, m_controlPath.c_str(), sizeof a.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return false;
    }
    m_control = fd;
    return true;
}

json SimulatedDevices::Control(const json& request) {
    // Held for the whole exchange, so that two threads cannot mix their lines or take each other's
    // replies.
    std::lock_guard<std::mutex> lock(m_controlMutex);
    // Failures in this method come back as an object with ok set to false, so callers read one
    // field for a refused and for a broken request alike.
    if (!Connect()) return {{"ok", false}, {"error", "no control channel"}};
    std::string line = request.dump() + "\n";
    size_t off = 0;
    while (off < line.size()) {
        // send may take only part of the line, so off tracks what has gone out. MSG_NOSIGNAL turns
        // a closed peer into an error return; without it SIGPIPE could end the test process.
        ssize_t n = send(m_control, line.data() + off, line.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(m_control);
            // Marks the channel as closed, so the next request connects again.
            m_control = -1;
            return {{"ok", false}, {"error", "control channel closed"}};
        }
        off += static_cast<size_t>(n);
    }
    std::string reply;
    const int64_t deadline = NowMs() + 10000;
    char buf[4096];
    while (reply.find('\n') == std::string::npos) {
        // The time left is worked out on each pass, so a reply arriving in pieces or an
        // interrupted poll cannot extend the 10 seconds.
        int left = static_cast<int>(deadline - NowMs());
        if (left <= 0) return {{"ok", false}, {"error", "control reply timed out"}};
        pollfd p{m_control, POLLIN, 0};
        int pr = poll(&p, 1, left);
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) continue;
        ssize_t n = recv(m_control, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(m_control);
            m_control = -1;
            return {{"ok", false}, {"error", "control channel closed"}};
        }
        reply.append(buf, static_cast<size_t>(n));
    }
    try {
        // A reply may take several reads; the loop ends once a newline is in, and the text before
        // the first one is parsed.
        return json::parse(reply.substr(0, reply.find('\n')));
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", std::string("bad reply: ") + e.what()}};
    }
}

bool SimulatedDevices::SetFields(const std::string& mac, const json& fields) {
    return Control({{"op", "set"}, {"mac", MacArg(mac)}, {"fields", fields}}).value("ok", false);
}

bool SimulatedDevices::SetBehaviour(const std::string& mac, int command, const json& knobs) {
    // Commands are sent as text, 7 as "7", and a negative number becomes "*".
    json cmd = command < 0 ? json("*") : json(std::to_string(command));
    return Control({{"op", "behaviour"}, {"mac", MacArg(mac)}, {"command", cmd}, {"knobs", knobs}})
        .value("ok", false);
}

bool SimulatedDevices::ClearBehaviour(const std::string& mac, int command) {
    // A null in place of the knobs is what asks for the clearing.
    return SetBehaviour(mac, command, nullptr);
}

bool SimulatedDevices::Sleep(const std::string& mac) {
    return Control({{"op", "sleep"}, {"mac", MacArg(mac)}}).value("ok", false);
}
bool SimulatedDevices::Wake(const std::string& mac) {
    return Control({{"op", "wake"}, {"mac", MacArg(mac)}}).value("ok", false);
}
bool SimulatedDevices::Announce(const std::string& mac) {
    return Control({{"op", "announce"}, {"mac", MacArg(mac)}}).value("ok", false);
}
bool SimulatedDevices::Restart(const std::string& mac, double quietSeconds) {
    json req{{"op", "restart"}, {"mac", MacArg(mac)}};
    // A negative time leaves the field out of the request; 0 is sent as a real value.
    if (quietSeconds >= 0) req["quiet_s"] = quietSeconds;
    return Control(req).value("ok", false);
}
bool SimulatedDevices::Flood(const std::string& mac, int rounds, int intervalMs) {
    return Control({{"op", "flood"},
                    {"mac", MacArg(mac)},
                    {"rounds", rounds},
                    {"interval_ms", intervalMs}})
        .value("ok", false);
}
bool SimulatedDevices::ResetCounts(const std::string& mac) {
    return Control({{"op", "reset_counts"}, {"mac", MacArg(mac)}}).value("ok", false);
}
bool SimulatedDevices::Mark(const std::string& text) {
    return Control({{"op", "mark"}, {"text", text}}).value("ok", false);
}

json SimulatedDevices::State(const std::string& mac) {
    json r = Control({{"op", "state"}, {"mac", MacArg(mac)}});
    // Returns a null JSON value on failure, so check is_null() before reading fields. With an
    // empty mac the reply may list several devices, and the first one is returned.
    if (!r.value("ok", false) || !r.contains("devices") || r["devices"].empty()) return json();
    return r["devices"][0];
}

bool SimulatedDevices::CheckAccount(const std::string& mac, const std::string& name,
                                    const std::string& password) {
    json r = Control(
        {{"op", "check_account"}, {"mac", MacArg(mac)}, {"name", name}, {"password", password}});
    // False means either that the account did not match or that the request failed.
    return r.value("ok", false) && r.value("match", false);
}

std::vector<SimRecord> SimulatedDevices::ReadLog() const {
    std::vector<SimRecord> out;
    // No log path is set if Start() gave up early. After Stop() the path remains but the file is
    // normally gone, and the result is empty too, so read the log before stopping.
    if (m_logPath.empty()) return out;
    std::ifstream in(m_logPath);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A line still being written has no end yet: it is read on the next call.
        if (in.eof()) break;
        try {
            // A line that is not valid JSON or has a field of the wrong type is skipped, and the
            // reading goes on.
            out.push_back(SimRecordFromJson(json::parse(line)));
        } catch (const std::exception&) {
        }
    }
    return out;
}

std::vector<SimRecord> SimulatedDevices::Requests(int command) const {
    std::vector<SimRecord> out;
    // The records belong to a temporary vector that lives until the loop ends, so they can be
    // moved out. A negative command accepts any command. WaitForRequests() repeats this condition,
    // so change both together.
    for (auto& r : ReadLog())
        if (r.event == "rx" && r.client && (command < 0 || r.cmd == command))
            out.push_back(std::move(r));
    return out;
}

std::vector<SimRecord> SimulatedDevices::Events(const std::string& event) const {
    std::vector<SimRecord> out;
    for (auto& r : ReadLog())
        if (r.event == event) out.push_back(std::move(r));
    return out;
}

bool SimulatedDevices::WaitFor(const std::function<bool(const std::vector<SimRecord>&)>& pred,
                               int timeoutMs, std::vector<SimRecord>* last) const {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        // The log is read before the time is checked, so the predicate runs at least once, even
        // with a timeout of 0. On return, last holds the very log that the predicate judged.
        auto log = ReadLog();
        bool ok = pred(log);
        if (ok || NowMs() >= deadline) {
            if (last) *last = std::move(log);
            return ok;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {

// Waits until `count` records of the log match; returns the matching records last read.
std::vector<SimRecord> WaitForMatching(const SimulatedDevices& sim,
                                       const std::function<bool(const SimRecord&)>& matches,
                                       size_t count, int timeoutMs) {
    std::vector<SimRecord> got;
    sim.WaitFor(
        [&](const std::vector<SimRecord>& log) {
            // Each pass sees the whole log from the start, so matches of the previous pass have to
            // go or they would count twice.
            got.clear();
            for (const auto& r : log)
                if (matches(r)) got.push_back(r);
            return got.size() >= count;
        },
        timeoutMs);
    // After a timeout this holds fewer than count records, so the caller has to check the size.
    return got;
}

}  // namespace

std::vector<SimRecord> SimulatedDevices::WaitForRequests(int command, size_t count,
                                                         int timeoutMs) const {
    return WaitForMatching(
        *this,
        [&](const SimRecord& r) {
            return r.event == "rx" && r.client && (command < 0 || r.cmd == command);
        },
        count, timeoutMs);
}

std::vector<SimRecord> SimulatedDevices::WaitForEvents(const std::string& event, size_t count,
                                                       int timeoutMs) const {
    return WaitForMatching(
        *this, [&](const SimRecord& r) { return r.event == event; }, count, timeoutMs);
}

void SimulatedDevices::Stop() {
    // Ends the child in steps: a quit request with 3 seconds to leave, then SIGTERM with 100 x 20
    // ms = 2 seconds, then SIGKILL. A second call finds the process id, socket and folder already
    // cleared and does nothing.
    if (m_pid > 0) {
        // Only a simulator that answered the ping is asked to quit.
        if (m_ready) Control({{"op", "quit"}});
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 150 && !ended; ++i) {  // 3 s for a clean exit
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                ended = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            kill(m_pid, SIGTERM);
            for (int i = 0; i < 100 && !ended; ++i) {
                if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                    ended = true;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!ended) {
            kill(m_pid, SIGKILL);
            // This wait can block, since SIGKILL cannot be caught or ignored. It also reaps the
            // child, so no zombie stays behind.
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    if (m_control >= 0) {
        close(m_control);
        m_control = -1;
    }
    m_ready = false;
    // The files stay if the variable is set, even to an empty value. rmdir removes only an empty
    // folder, so the files have to go first.
    if (!m_dir.empty() && !std::getenv("TAVORI_KEEP_SIM_LOGS")) {
        for (const auto& p : {m_configPath, m_controlPath, m_logPath, m_outPath}) unlink(p.c_str());
        rmdir(m_dir.c_str());
    }
    m_dir.clear();
}

std::optional<SimRecord> SimWireDecode(const uint8_t* data, size_t length) {
    // The bytes travel as a hex argument and the record comes back as JSON. A failed script and
    // unreadable output both give nullopt.
    CommandResult r = RunCommand({"python3", WireScript(), "decode", ToHex(data, length)});
    if (r.exitCode != 0) return std::nullopt;
    try {
        return SimRecordFromJson(json::parse(r.output));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> SimWireEncode(const json& spec) {
    CommandResult r = RunCommand({"python3", WireScript(), "encode", spec.dump()});
    if (r.exitCode != 0) return std::nullopt;
    std::string hex;
    for (char c : r.output)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    return HexToBytes(hex);
}

}  // namespace tavori::test
