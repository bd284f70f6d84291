// Discovery figures.
//   1. Intake cost per answer, in process: N synthetic discovery answers handed to
//      OnDatagram (no network) for growing N; the cost per answer should not grow with N.
//   2. One search against N simulated devices in the test network (run under tools/netrun):
//      devices listed, time from the first broadcast to the last callback, how long after
//      the simulator's last burst the last callback ran, CPU time, peak RSS.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "Packet.h"
#include "PacketTables.h"
#include "Ravlo_NAS_Dll.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the simulator
// inherits the environment.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// Counts the CPU time of all threads of this process, the dispatcher included, but not that of the
// simulator, which is a separate process.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
// This clock is shared by the processes of the machine, which lets NetworkBench subtract the
// simulator's logged times from its own.
double MonoSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
// On Linux the value is in kilobytes. It is a high-water mark for the life of the process, so a
// later table row can't show less than an earlier one, and the intake run counts towards it.
long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Stands in for the GUI thread: posted callbacks run in order on one dispatcher thread.
class DispatcherUi : public UiBridge {
public:
    DispatcherUi() : m_thread([this] { Loop(); }) {}
    ~DispatcherUi() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void Post(std::function<void()> work) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(work));
        }
        m_cv.notify_all();
    }
    int ShowWaitDialog(wxWindow*, int, const std::shared_ptr<WaitDialogSignal>&) override {
        return 5101;
    }
    std::unique_ptr<LoginPrompt> CreateLoginPrompt(const wxString&, const wxString&) override {
        return nullptr;
    }
    int ShowMessage(const wxString&, const wxString&, long, wxWindow*) override { return 0; }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) return;
            auto w = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            w();
            lock.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

// The members are atomic because posted callbacks update them on the dispatcher thread while
// NetworkBench polls them from the main thread. Cb is static to fit a plain function pointer and
// finds its object through the user pointer.
struct Counter {
    std::atomic<long> calls{0};
    std::atomic<double> lastMono{0};
    static int Cb(SERVER_NODE*, const char*, const char*, const char*, const char*, const char*,
                  void* user, const char*) {
        auto* c = static_cast<Counter*>(user);
        c->calls.fetch_add(1);
        c->lastMono.store(MonoSeconds());
        return 0;
    }
};

std::vector<uint8_t> SyntheticAnswer(int k) {
    // The index fills the last four bytes, so each k gives a different device: 258 ends in 00 00
    // 01 02.
    uint8_t mac[6] = {0x02, 0x66, uint8_t(k >> 24), uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)};
    auto tags = std::make_unique<PACKET_TAG_LIST>();
    const uint8_t version[2] = {0x35, 0x02};
    AddTagString(*tags, TAG_SERVER_NAME, ("bench-" + std::to_string(k)).c_str());
    AddTagBytes(*tags, TAG_FIRMWARE_VERSION, version, 2);
    AddTagString(*tags, TAG_MODEL_NAME, "RV-420");
    AddTagString(*tags, TAG_INTERNAL_MODEL, "RV4");
    AddTagString(*tags, TAG_FIRMWARE_BUILD, "20261201");
    AddTagInt(*tags, TAG_LAN_PORT_COUNT, 2);
    AddTagInt(*tags, TAG_PROTOCOL_LEVEL, 0x03010200);
    std::vector<uint8_t> payload(PACKET_BUFFER_SIZE);
    // The buffer starts at the full packet size and is then cut to the bytes SerializeTags reports
    // as written.
    payload.resize(size_t(SerializeTags(*tags, payload.data(), PACKET_BUFFER_SIZE)));
    PACKET_HEADER h;
    std::memcpy(h.mac, mac, 6);
    h.command = CMD_DISCOVERY;
    std::vector<uint8_t> out(PACKET_HEADER_SIZE);
    WritePacketHeader(h, out.data());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void IntakeBench() {
    std::printf("== intake in process (OnDatagram, 3 answers per device as in a search) ==\n");
    std::printf("%8s %12s %14s\n", "N", "answers", "ns/answer");
    for (int n : {100, 1000, 5000, 20000}) {
        std::vector<std::vector<uint8_t>> answers;
        answers.reserve(size_t(n));
        // The answers are built before the clock starts, so their cost stays out of the figure.
        for (int k = 0; k < n; ++k) answers.push_back(SyntheticAnswer(k));
        DispatcherUi ui;
        Counter counter;
        Ravlo_NAS_Dll core;
        core.SetUiBridge(&ui);
        core.SetCallback(&Counter::Cb, 0, &counter);
        const auto start = Clock::now();
        // The first round brings devices the core has not seen; the other two repeat the same
        // MACs, as repeated broadcasts would.
        for (int round = 0; round < 3; ++round)
            for (const auto& a : answers) core.OnDatagram(0x0A000002, a.data(), int(a.size()));
        // Time is taken when the last OnDatagram returns. Callbacks still in the dispatcher's
        // queue are not waited for.
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        std::printf("%8d %12d %14.0f\n", n, 3 * n, ns / (3.0 * n));
        // Detaches the counter before the locals are destroyed, which happens in reverse order:
        // core, counter, then ui.
        core.SetCallback(nullptr, 0, nullptr);
    }
}

// ---- the test network part ----
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable reads as empty, so callers need only one test; constructing a string from
    // null would be undefined.
    return v ? v : "";
}

struct Sim {
    pid_t pid = -1;
    std::string dir, log;
    bool Start(const std::string& ns, const std::string& config) {
        char tmpl[] = "/tmp/tavori-bench-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        const std::string cfg = dir + "/config.json";
        log = dir + "/log.jsonl";
        std::ofstream(cfg) << config;
        const std::string script = std::string(TAVORI_SOURCE_DIR) + "/tools/sim/simulator.py";
        std::vector<std::string> argv{"ip",   "netns",    "exec", ns,      "python3",
                                      script, "--config", cfg,    "--log", log};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, (dir + "/out.txt").c_str(), O_WRONLY | O_CREAT,
                                         0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int rc = posix_spawnp(&pid, "ip", &fa, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return false;
        for (int i = 0; i < 1500; ++i) {  // at most 30 s for thousands of devices
            if (Read().find("\"event\": \"ready\"") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Read() const {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Monotonic time of the last answer burst, and how many answers the bursts carried.
    double LastBurst(long* sent) const {
        std::istringstream in(Read());
        double last = 0;
        long total = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"tx_burst\"") == std::string::npos &&
                line.find("\"event\": \"tx\"") == std::string::npos)
                continue;
            const size_t m = line.find("\"mono\": ");
            if (m != std::string::npos) last = std::atof(line.c_str() + m + 8);
            const size_t c = line.find("\"count\": ");
            total += c != std::string::npos ? std::atol(line.c_str() + c + 9) : 1;
        }
        if (sent) *sent = total;
        return last;
    }
    ~Sim() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 250 && waitpid(pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        if (!dir.empty()) {
            std::remove((dir + "/config.json").c_str());
            std::remove(log.c_str());
            std::remove((dir + "/out.txt").c_str());
            rmdir(dir.c_str());
        }
    }
};

void NetworkBench() {
    std::string ns = Env("TAVORI_NET_DEVICE_NS");
    if (Env("TAVORI_NET_ID").empty() || ns.empty()) {
        std::printf("\n== search in the test network: skipped (run under tools/netrun) ==\n");
        return;
    }
    // Uses the first name of a list separated by blanks. Without a blank, find returns npos and
    // the whole text is kept.
    ns = ns.substr(0, ns.find(' '));
    std::printf("\n== one search against N simulated devices (3 broadcasts, one burst each) ==\n");
    std::printf("%6s %8s %10s %12s %14s %10s %12s %10s\n", "N", "listed", "callbacks",
                "first->last", "after burst", "cpu s", "cpu us/ans", "peak RSS");
    for (int n : {100, 1000, 5000}) {
        Sim sim;
        if (!sim.Start(ns, "{\"many\":{\"count\":" + std::to_string(n) + "}}")) {
            std::printf("%6d simulator did not start\n", n);
            continue;
        }
        DispatcherUi ui;
        Counter counter;
        Ravlo_NAS_Dll core;
        core.SetUiBridge(&ui);
        core.SetCallback(&Counter::Cb, 0, &counter);
        if (!core.OpenSockets()) {
            std::printf("%6d no endpoint\n", n);
            continue;
        }
        // Both readings are taken just before Refresh, so starting the simulator and opening the
        // sockets are not counted.
        const double cpu0 = CpuSeconds();
        const double first = MonoSeconds();
        core.Refresh();
        // Until all 3N callbacks ran, or nothing new for 2 s (bounded at 60 s).
        long seen = -1;
        // The start value of -1 makes the first pass count as a change, so the 2 s of quiet begin
        // there even if no callback ever arrives. For N = 100 the loop ends at 300 callbacks; if
        // some answers are lost, it ends 2 s after the last new one.
        double quietSince = MonoSeconds();
        while (MonoSeconds() - first < 60) {
            const long now = counter.calls.load();
            if (now >= 3L * n) break;
            if (now != seen) {
                seen = now;
                quietSince = MonoSeconds();
            } else if (MonoSeconds() - quietSince > 2.0) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Includes the polling above, with any quiet time at the end.
        const double cpu = CpuSeconds() - cpu0;
        long sent = 0;
        const double burst = sim.LastBurst(&sent);
        const long calls = counter.calls.load();
        const double last = counter.lastMono.load();
        // The "after burst" column shows -1 when the log holds no burst, and the cost per answer
        // shows 0 when no callback ran, which avoids a division by zero.
        std::printf("%6d %8d %10ld %10.0fms %12.1fms %10.3f %12.2f %8ldkB\n", n,
                    core.GetServerCount(), calls, (last - first) * 1000.0,
                    burst > 0 ? (last - burst) * 1000.0 : -1.0, cpu,
                    calls ? cpu * 1e6 / double(calls) : 0.0, PeakRssKb());
        core.SetCallback(nullptr, 0, nullptr);
    }
}
}  // namespace

int main(int argc, char** argv) {
    // Keeps the wxWidgets library initialised until main returns, without creating an application
    // window; both benches run within its lifetime.
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 1;
    IntakeBench();
    NetworkBench();
    return 0;
}
