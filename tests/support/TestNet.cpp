/*
 * Reads the description of a test network from the environment, checks by namespace identity that
 * the calling thread is inside one, and changes the network by running the ip tool. RunCommand is
 * the base: RunInNetns, ExtraNamespace and ScopedAddresses go through it and judge success by the
 * exit code, while ScopedNetns calls setns directly. ExtraNamespace takes the network id and the
 * bridge from TestNet::Info, which reads the environment only once. The scoped types do their work
 * in the constructor, report through ok() instead of throwing, and undo it in the destructor.
 */
#include "TestNet.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace tavori::test {
namespace {

// An unset variable and an empty one both give "", so callers test with empty().
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Device and inode together identify a namespace: two paths that stat to the same pair refer to
// the same one. dev and ino stay unset when this returns false.
bool NsId(const std::string& path, dev_t& dev, ino_t& ino) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const TestNetInfo& TestNet::Info() {
    // Built on the first call and kept for the whole process, so variables set after that are not
    // seen.
    static const TestNetInfo info = [] {
        TestNetInfo i;
        i.id = Env("TAVORI_NET_ID");
        i.hostNs = Env("TAVORI_NET_HOST_NS");
        i.hostIp = Env("TAVORI_NET_HOST_IP");
        i.hostIface = Env("TAVORI_NET_HOST_IFACE");
        i.hostIp2 = Env("TAVORI_NET_HOST_IP2");
        i.hostIface2 = Env("TAVORI_NET_HOST_IFACE2");
        i.bridgeNs = Env("TAVORI_NET_BRIDGE_NS");
        i.prefixLen = std::atoi(Env("TAVORI_NET_PREFIXLEN").c_str());
        // atoi gives 0 for an unset or non-numeric value, which becomes /24 here.
        if (i.prefixLen <= 0) i.prefixLen = 24;
        i.deviceNs = Words(Env("TAVORI_NET_DEVICE_NS"));
        i.deviceIps = Words(Env("TAVORI_NET_DEVICE_IPS"));
        return i;
    }();
    return info;
}

bool TestNet::InTestNamespace() {
    dev_t dev, dev1;
    ino_t ino, ino1;
    // thread-self, not self: setns moves a single thread, so threads of one process can be in
    // different namespaces.
    if (!NsId("/proc/thread-self/ns/net", dev, ino)) return false;
    // The machine's own namespace is ruled out first. If PID 1's entry cannot be read, the search
    // below still has to find a match.
    if (NsId("/proc/1/ns/net", dev1, ino1) && dev1 == dev && ino1 == ino) return false;
    DIR* d = opendir("/run/netns");
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, "tv", 2) != 0) continue;
        dev_t dn;
        ino_t in;
        // "ip netns add" mounts the namespace itself on this name, so stat on the entry gives the
        // namespace's inode, comparable with the one from /proc.
        if (NsId(std::string("/run/netns/") + e->d_name, dn, in) && dn == dev && in == ino) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

bool TestNet::Available() { return !Info().id.empty() && InTestNamespace(); }

std::string TestNet::SourceDir() {
#ifdef TAVORI_SOURCE_DIR
    return TAVORI_SOURCE_DIR;
#else
    return Env("TAVORI_SOURCE_DIR");
#endif
}

CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutMs) {
    CommandResult r;
    if (argv.empty()) return r;
    int pipefd[2];
    // Close-on-exec keeps both pipe ends out of the child; the copies that dup2 makes as
    // descriptors 1 and 2 do not carry the flag and survive the exec.
    if (pipe2(pipefd, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // own group: kill it whole
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write end, or read would never report end of file after the command
    // exits.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        r.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return r;
    }
    // One deadline for the whole run: output that keeps arriving does not extend it.
    const int64_t deadline = NowMs() + timeoutMs;
    char buf[4096];
    bool open = true;
    while (open) {
        int left = static_cast<int>(deadline - NowMs());
        if (left <= 0) {
            r.timedOut = true;
            // The negative pid addresses the process group set up above, so children of the
            // command die too. waitpid below then reports SIGKILL, giving exit code 128 + 9 = 137.
            kill(-pid, SIGKILL);
            break;
        }
        pollfd p{pipefd[0], POLLIN, 0};
        int n = poll(&p, 1, left);
        if (n < 0 && errno == EINTR) continue;
        // A poll that ran out of time goes back to the top, where the deadline check ends the
        // loop.
        if (n <= 0) continue;
        ssize_t got = read(pipefd[0], buf, sizeof buf);
        if (got > 0) {
            // Past 1 MiB the output is still read but dropped; if reading stopped, the command
            // would block on a full pipe.
            if (r.output.size() < (1u << 20)) r.output.append(buf, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            open = false;
        }
    }
    close(pipefd[0]);
    int status = 0;
    // Reaps the child in the timeout case as well, so no zombie stays behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.exitCode = 128 + WTERMSIG(status);
    return r;
}

CommandResult RunInNetns(const std::string& ns, const std::vector<std::string>& argv,
                         int timeoutMs) {
    std::vector<std::string> full{"ip", "netns", "exec", ns};
    full.insert(full.end(), argv.begin(), argv.end());
    return RunCommand(full, timeoutMs);
}

ScopedNetns::ScopedNetns(const std::string& ns) {
    // The way back is opened before the move, because afterwards this path names the new
    // namespace. Without it no move is tried. The destructor has to run on the same thread, since
    // setns acts on the caller alone.
    m_original = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    int fd = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (m_original >= 0 && fd >= 0) m_ok = setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) close(fd);
}

ScopedNetns::~ScopedNetns() {
    if (m_original >= 0) {
        if (m_ok) setns(m_original, CLONE_NEWNET);
        close(m_original);
    }
}

namespace {
std::atomic<int> g_extraCounter{0};
}

ExtraNamespace::ExtraNamespace(Link link, const std::string& address, bool defaultRoute) {
    const auto& info = TestNet::Info();
    if (info.id.empty()) {
        m_error = "not inside a test network";
        return;
    }
    // Unique within this network: the pid keeps parallel processes apart.
    int n = ++g_extraCounter;
    // The "tv" prefix is what InTestNamespace looks for, so a thread moved in here passes that
    // check. With id "7", pid 123456 and counter 3 the name is "tv7x23456n3".
    m_name = "tv" + info.id + "x" + std::to_string(getpid() % 100000) + "n" + std::to_string(n);
    auto run = [this](const std::vector<std::string>& argv) {
        CommandResult r = RunCommand(argv);
        // Keeps the first failure only; later ones are usually its consequences.
        if (r.exitCode != 0 && m_error.empty()) m_error = r.output;
        return r.exitCode == 0;
    };
    if (!run({"ip", "netns", "add", m_name})) {
        // An empty name tells the destructor that there is nothing to remove. When a later step
        // fails the name stays, so a half-built namespace is still deleted.
        m_name.clear();
        return;
    }
    bool good = run({"ip", "-n", m_name, "link", "set", "lo", "up"});
    if (good && link == Link::Bridge) {
        m_port = "px" + std::to_string(getpid() % 10000) + "n" + std::to_string(n);
        // Linux limits interface names to 15 characters.
        if (m_port.size() > 15) m_port = m_port.substr(0, 15);
        const std::string& b = info.bridgeNs;
        // The && chain stops at the first failing step, and the order matters: the peer is created
        // directly as eth0 inside the new namespace, and eth0 must be up before the kernel accepts
        // a route through it.
        good =
            run({"ip", "-n", b, "link", "add", m_port, "type", "veth", "peer", "name", "eth0",
                 "netns", m_name}) &&
            run({"ip", "-n", b, "link", "set", m_port, "master", "br0"}) &&
            run({"ip", "-n", b, "link", "set", m_port, "up"}) &&
            (address.empty() ||
             run({"ip", "-n", m_name, "addr", "add", address, "brd", "+", "dev", "eth0"})) &&
            run({"ip", "-n", m_name, "link", "set", "eth0", "up"}) &&
            (!defaultRoute || run({"ip", "-n", m_name, "route", "add", "default", "dev", "eth0"}));
    }
    m_ok = good;
}

ExtraNamespace::~ExtraNamespace() {
    if (m_name.empty()) return;
    // End what still runs in it, then remove it (its veth goes with it).
    CommandResult pids = RunCommand({"ip", "netns", "pids", m_name});
    // Extraction stops at the first word that is not a number, so an error text from ip yields no
    // pids.
    std::istringstream in(pids.output);
    int pid;
    while (in >> pid)
        if (pid > 1 && pid != getpid()) kill(pid, SIGKILL);
    RunCommand({"ip", "netns", "del", m_name});
}

ScopedAddresses::ScopedAddresses(const std::string& ns, const std::vector<std::string>& addresses,
                                 const std::string& iface)
    : m_ns(ns), m_iface(iface) {
    char path[] = "/tmp/tavori-addr-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        m_error = "mkstemp failed";
        return;
    }
    std::string lines;
    for (const auto& a : addresses) lines += "addr add " + a + " dev " + iface + "\n";
    bool wrote = write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    close(fd);
    CommandResult r;
    // -force makes ip go on after a line that fails, yet it still exits non-zero, so one bad
    // address turns m_ok false while the others are added. The file may be unlinked only after ip
    // has read it.
    if (wrote) r = RunCommand({"ip", "-n", ns, "-force", "-batch", path}, 120000);
    unlink(path);
    m_addresses = addresses;  // remove what did get added, even after a partial failure
    m_ok = wrote && r.exitCode == 0;
    if (!m_ok) m_error = r.output;
}

ScopedAddresses::~ScopedAddresses() {
    // Also the case after a failed mkstemp in the constructor, where nothing was added.
    if (m_addresses.empty()) return;
    char path[] = "/tmp/tavori-addr-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return;
    std::string lines;
    for (const auto& a : m_addresses) lines += "addr del " + a + " dev " + m_iface + "\n";
    ssize_t w = write(fd, lines.data(), lines.size());
    (void)w;
    close(fd);
    RunCommand({"ip", "-n", m_ns, "-force", "-batch", path}, 120000);
    unlink(path);
}

std::vector<std::string> AddressRange(const std::string& base, int n) {
    std::vector<std::string> out;
    in_addr a{};
    if (inet_pton(AF_INET, base.c_str(), &a) != 1) return out;
    uint32_t h = ntohl(a.s_addr);
    while (static_cast<int>(out.size()) < n) {
        uint32_t low = h & 0xFF;
        if (low != 0 && low != 255) {
            in_addr x{htonl(h)};
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &x, text, sizeof text);
            out.emplace_back(text);
        }
        ++h;
    }
    return out;
}

}  // namespace tavori::test
