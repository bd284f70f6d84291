#include "HelpersPing.h"

#include "FixedText.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#include "ChildProcess.h"

namespace {

std::atomic<int> g_waitSeconds{2};

const char* const kPingPaths[] = {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"};

const char* FindPing() {
    for (const char* path : kPingPaths) {
        if (access(path, X_OK) == 0) return path;
    }
    return nullptr;
}

// Runs ping as a child process without a shell: the host is one argument behind "--", so a
// text such as "-h" is never taken as an option. Output goes to /dev/null.
int RunPing(const char* host) {
    const char* ping = FindPing();
    if (!ping) return -1;
    // Read once: the bound below must cover the wait that ping was given.
    const int waitSeconds = g_waitSeconds.load();
    const std::string wait = std::to_string(waitSeconds);

    tavori::shell::UniqueFd in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    tavori::shell::UniqueFd out(open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!in.Valid() || !out.Valid()) return -1;
    const pid_t pid = tavori::shell::SpawnChild(
        {ping, "-n", "-q", "-c", "1", "-W", wait, "--", host}, {in.Get(), out.Get(), out.Get()});
    if (pid < 0) return -1;
    // Name lookup and the echo wait both stay well inside this bound.
    const auto limit = std::chrono::seconds(waitSeconds + 10);
    return tavori::shell::ChildExitCode(tavori::shell::WaitChildBounded(pid, limit));
}

}  // namespace

void SetPingWaitSeconds(int seconds) { g_waitSeconds.store(seconds < 1 ? 1 : seconds); }

bool PingHost(const char* host, PING_RESULT* result) {
    if (!host || !*host) return false;
    if (RunPing(host) != 0) return false;
    if (result) {
        CopyFixedText(result->host, host);
        result->reachable = 1;
    }
    return true;
}

bool PingHost(const wxString& host, PING_RESULT* result) {
    return PingHost(static_cast<const char*>(host.utf8_str()), result);
}
