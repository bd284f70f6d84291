// Upload stream figures, measured in a private test network (the program re-runs itself under
// tools/netrun when started outside one):
//   1. 64 MB and 512 MB images streamed to a receiver in a device namespace over the veth
//      pair: MB/s and CPU seconds of the sender, beside socat sending the same file to the same
//      receiver (raw, no framing), and the ratio.
//   2. Four receivers, each throttled to the same rate: four uploads at once against one.
//   3. Cancel during an upload to a throttled receiver: the time from the cancel to the end of
//      the upload.
// The receiver is this program in "--receive" mode, run in the device namespace. With
// "--loopback" it runs beside the sender in the test network's own namespace and everything
// goes over 127.0.0.1 there.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "UploadStream.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time is user plus system time, with the microsecond parts added separately. 1 s 250000 us of
// user time and 0 s 500000 us of system time give 1 + 0.75 = 1.75.
double CpuSeconds(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// ---- receiver mode -----------------------------------------------------------------------

bool ReadExact(int fd, uint8_t* p, size_t n) {
    // A single recv may deliver fewer bytes than asked, so the rest is requested until n reaches
    // zero. A closed connection (0) or an error (-1) in between gives false.
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// Reads `want` bytes (or until EOF when raw), at most `rate` bytes per second when rate > 0.
uint64_t Drain(int fd, uint64_t want, bool raw, double rate) {
    std::vector<uint8_t> buf(1 << 16);
    uint64_t got = 0;
    const auto t0 = Clock::now();
    while (raw || got < want) {
        size_t n = buf.size();
        // A framed read never asks for more than the rest of the body, so bytes beyond it stay in
        // the socket. In raw mode `want` is ignored and only EOF or an error ends the loop.
        if (!raw) n = size_t(std::min<uint64_t>(n, want - got));
        // A throttled read takes at most a fiftieth of a second's worth, to keep the flow even at
        // low rates. At 16e6 that is 320000 bytes, so the 65536-byte buffer remains the limit. The
        // floor of 1 matters because a zero-length recv returns 0, which the loop would take for
        // EOF.
        if (rate > 0) n = std::min<size_t>(n, size_t(std::max(1.0, rate / 50)));
        const ssize_t r = ::recv(fd, buf.data(), n, 0);
        if (r <= 0) break;
        got += uint64_t(r);
        if (rate > 0) {
            // The time these bytes should have taken, less the time really spent. With 1600000
            // bytes at 16e6 the target is 0.1 s; if 0.04 s have passed, it sleeps 0.06 s.
            // Measuring from t0 rather than from the last read lets a late wake-up be made good
            // later.
            const double ahead = double(got) / rate - Seconds(Clock::now() - t0);
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
    }
    return got;
}

int Receive(int port, double rate, bool raw) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0) {
        std::perror("receiver");
        return 1;
    }
    // Printed only once the socket listens, since StartReceiver takes this word as leave to
    // connect. The flush is needed because stdout is a pipe here and would otherwise hold the text
    // back.
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {  // ended by the parent's SIGTERM
        const int c = ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        // One detached thread per connection, so a slow transfer does not hold up the next accept.
        // The captures are copies because `c` ends with this turn of the loop.
        std::thread([c, rate, raw] {
            uint8_t head[4];
            if (raw) {
                Drain(c, 0, true, rate);
            } else if (ReadExact(c, head, 4)) {
                // The frame starts with the body length, high byte first: 04 00 00 00 is 67108864,
                // the 64 MB image. Widening before the shift keeps a first byte of 0x80 or more
                // out of the sign bit of an int.
                const uint64_t want = uint64_t(head[0]) << 24 | uint64_t(head[1]) << 16 |
                                      uint64_t(head[2]) << 8 | head[3];
                if (Drain(c, want, false, rate) == want) {
                    // The reply goes out only after the full body; a sender that stops early sees
                    // the connection close without one.
                    const uint8_t reply = '1';
                    ::send(c, &reply, 1, MSG_NOSIGNAL);
                    uint8_t sink[64];
                    // Waits for the sender to close first. Closing with unread bytes could reset
                    // the connection and lose the reply.
                    while (::recv(c, sink, sizeof sink, 0) > 0) {
                    }
                }
            }
            ::close(c);
        }).detach();
    }
}

// ---- driver ------------------------------------------------------------------------------

struct Child {
    // Negative means no child, which is also what a failed fork leaves here. Stop must test for
    // that, as kill with -1 would signal every process the user may signal.
    pid_t pid = -1;
    ~Child() { Stop(); }
    void Stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        // Makes a second Stop, such as the one from the destructor, do nothing.
        pid = -1;
    }
};

std::string g_self;
std::string g_deviceNs;  // empty: the receiver runs in this namespace (loopback)
uint32_t g_deviceIp = 0;

// Starts a receiver in the device namespace and waits for its "ready".
bool StartReceiver(Child& child, int port, double rate, bool raw) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string p = std::to_string(port), r = std::to_string(rate);
        if (g_deviceNs.empty())
            execl(g_self.c_str(), g_self.c_str(), "--receive", p.c_str(), r.c_str(),
                  raw ? "raw" : "framed", (char*)nullptr);
        else
            execlp("ip", "ip", "netns", "exec", g_deviceNs.c_str(), g_self.c_str(), "--receive",
                   p.c_str(), r.c_str(), raw ? "raw" : "framed", (char*)nullptr);
        _exit(127);
    }
    ::close(fds[1]);
    child.pid = pid;
    char line[16] = {};
    const ssize_t n = ::read(fds[0], line, sizeof line - 1);
    ::close(fds[0]);
    return n > 0 && std::strncmp(line, "ready", 5) == 0;
}

// One upload with the stream code; the result's wall and CPU time of this thread.
struct Run {
    bool ok = false;
    double wall = 0;
    double cpu = 0;
};

Run UploadOnce(const std::string& path, int port) {
    Run run;
    // Counted for the calling thread alone, so uploads running side by side do not add to each
    // other's CPU figure.
    rusage r0{}, r1{};
    ::getrusage(RUSAGE_THREAD, &r0);
    const auto t0 = Clock::now();
    UploadSocket socket;
    UploadSourceFile file;
    // Connecting and opening are inside the measured time. If either fails, `ok` stays false and
    // the run is left out by Best.
    if (socket.Connect(g_deviceIp, port, 5000) && file.Open(wxString(path))) {
        UploadProgress progress;
        run.ok = StreamUploadFile(socket, file, false, progress, nullptr) == 1;
    }
    run.wall = Seconds(Clock::now() - t0);
    ::getrusage(RUSAGE_THREAD, &r1);
    run.cpu = CpuSeconds(r1) - CpuSeconds(r0);
    return run;
}

// socat sending the file raw to the same kind of receiver; CPU from the child's rusage.
Run SocatOnce(const std::string& path, int port, int blockSize) {
    Run run;
    char target[64];
    // Splits the host-order address: 0x0A000002 becomes 10.0.0.2.
    std::snprintf(target, sizeof target, "TCP:%u.%u.%u.%u:%d", g_deviceIp >> 24,
                  (g_deviceIp >> 16) & 255, (g_deviceIp >> 8) & 255, g_deviceIp & 255, port);
    const std::string source = "OPEN:" + path + ",rdonly";
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string block = std::to_string(blockSize);
        execlp("socat", "socat", "-b", block.c_str(), "-u", source.c_str(), target, (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    // wait4 reports the usage of this one child, where getrusage would add up all children waited
    // for so far. Both figures include the start of the socat process.
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    run.wall = Seconds(Clock::now() - t0);
    run.cpu = CpuSeconds(ru);
    // A failed exec leaves through _exit(127) and so counts as a failed run.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Cancels an upload to the throttled receiver at `port` after `afterMs`; the seconds from the
// cancel to the end of the upload, or a negative value when it did not end as cancelled.
double CancelLatency(const std::string& path, int port, int afterMs) {
    UploadSocket socket;
    UploadSourceFile file;
    if (!socket.Connect(g_deviceIp, port, 5000) || !file.Open(wxString(path))) return -1;
    std::atomic<bool> cancel{false};
    UploadProgress progress;
    progress.cancel = &cancel;
    Clock::time_point cancelledAt;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        cancelledAt = Clock::now();
        cancel = true;
    });
    const int result = StreamUploadFile(socket, file, false, progress, nullptr);
    const auto end = Clock::now();
    canceller.join();
    return result == -2 ? Seconds(end - cancelledAt) : -1;
}

std::string MakeFile(size_t megabytes) {
    const std::string path = "/tmp/tavori-upload-bench-" + std::to_string(megabytes) + "M.img";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::vector<uint8_t> block(1 << 20);
    for (size_t m = 0; m < megabytes; ++m) {
        // The factor 7 shifts the pattern from one megabyte to the next: byte 0 is 0 in the first
        // block and 7 in the second.
        for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t((i * 31 + m * 7) & 0xFF);
        std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fclose(f);
    return path;
}

Run Best(const std::vector<Run>& runs) {
    Run best;
    // Larger than a real run, so the first good one replaces it. If none succeeded, `ok` stays
    // false and the huge time keeps the MB/s division finite.
    best.wall = 1e30;
    for (const Run& r : runs)
        if (r.ok && r.wall < best.wall) best = r;
    return best;
}

int Drive() {
    constexpr int kRepeats = 3;
    std::printf("upload_bench: sender in %s, receiver in %s\n", std::getenv("TAVORI_NET_HOST_NS"),
                g_deviceNs.empty() ? "the same namespace, over 127.0.0.1" : g_deviceNs.c_str());
    std::printf("%-8s %-10s %10s %10s %10s\n", "size", "sender", "MB/s", "wall s", "cpu s");
    int failures = 0;
    for (size_t mb : {size_t(64), size_t(512)}) {
        const std::string path = MakeFile(mb);
        Child framed, raw;
        if (!StartReceiver(framed, 9001, 0, false) || !StartReceiver(raw, 9002, 0, true)) {
            std::printf("receiver did not start\n");
            return 1;
        }
        std::vector<Run> ours, ref, ref4k;
        for (int i = 0; i < kRepeats; ++i) {  // interleaved, best of each
            ours.push_back(UploadOnce(path, 9001));
            ref.push_back(SocatOnce(path, 9002, 8192));  // socat's default block
            ref4k.push_back(SocatOnce(path, 9002, 4096));
        }
        const Run a = Best(ours), b = Best(ref), c = Best(ref4k);
        if (!a.ok || !b.ok || !c.ok) ++failures;
        std::printf("%-8s %-10s %10.1f %10.3f %10.3f\n", (std::to_string(mb) + "MB").c_str(),
                    "tavori", double(mb) / a.wall, a.wall, a.cpu);
        std::printf("%-8s %-10s %10.1f %10.3f %10.3f\n", (std::to_string(mb) + "MB").c_str(),
                    "socat", double(mb) / b.wall, b.wall, b.cpu);
        std::printf("%-8s %-10s %10.1f %10.3f %10.3f\n", (std::to_string(mb) + "MB").c_str(),
                    "socat-b4k", double(mb) / c.wall, c.wall, c.cpu);
        std::printf("%-8s throughput ratio tavori/socat = %.3f, tavori/socat-b4096 = %.3f\n",
                    (std::to_string(mb) + "MB").c_str(), b.wall / a.wall, c.wall / a.wall);
        ::unlink(path.c_str());
    }

    // Four throttled receivers: concurrency must not serialise the uploads.
    constexpr double kRate = 16e6;  // bytes per second per receiver
    constexpr size_t kMb = 32;
    const std::string path = MakeFile(kMb);
    Child receivers[4];
    for (int i = 0; i < 4; ++i)
        if (!StartReceiver(receivers[i], 9101 + i, kRate, false)) return 1;
    const Run one = UploadOnce(path, 9101);
    std::vector<Run> four(4);
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { four[size_t(i)] = UploadOnce(path, 9101 + i); });
    for (std::thread& t : threads) t.join();
    const double fourWall = Seconds(Clock::now() - t0);
    bool allOk = one.ok;
    for (const Run& r : four) allOk = allOk && r.ok;
    if (!allOk) ++failures;
    std::printf(
        "throttled %zu MB at %.0f MB/s per receiver: one upload %.3f s, four at once %.3f s, "
        "ratio %.3f\n",
        kMb, kRate / 1e6, one.wall, fourWall, fourWall / one.wall);

    // Cancel while the receiver holds the stream back: the wait for room is sliced.
    constexpr int kCancels = 5;
    double worst = 0;
    for (int i = 0; i < kCancels; ++i) {
        const double t = CancelLatency(path, 9101 + (i % 4), 200 + 37 * i);
        if (t < 0) {
            ++failures;
            continue;
        }
        worst = std::max(worst, t);
    }
    std::printf(
        "cancel during a throttled upload: ended at most %.3f s after the cancel (%d runs)\n",
        worst, kCancels);
    ::unlink(path.c_str());
    if (failures) std::printf("FAILED uploads: %d\n", failures);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--receive") == 0)
        return Receive(std::atoi(argv[2]), std::atof(argv[3]), std::strcmp(argv[4], "raw") == 0);
    const bool loopback = argc >= 2 && std::strcmp(argv[1], "--loopback") == 0;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';
    g_self = self;
    const char* ns = std::getenv("TAVORI_NET_DEVICE_NS");
    const char* ips = std::getenv("TAVORI_NET_DEVICE_IPS");
    if (!ns || !ips) {
        // Never measured in the machine's own namespace: run inside a fresh test network.
        const std::string netrun = std::string(TAVORI_SOURCE_DIR) + "/tools/netrun";
        execl(netrun.c_str(), netrun.c_str(), "--devices", "1", self,
              loopback ? "--loopback" : (char*)nullptr, (char*)nullptr);
        std::perror("netrun");
        return 1;
    }
    if (loopback) {
        // Still inside the test network's namespace: its own loopback, nobody else's.
        g_deviceIp = INADDR_LOOPBACK;
        return Drive();
    }
    std::istringstream nsList(ns), ipList(ips);
    std::string ip;
    nsList >> g_deviceNs;
    ipList >> ip;
    in_addr a{};
    if (g_deviceNs.empty() || ::inet_pton(AF_INET, ip.c_str(), &a) != 1) return 1;
    g_deviceIp = ntohl(a.s_addr);
    return Drive();
}
