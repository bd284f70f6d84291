#include "HelpersPing.h"

#include "FixedText.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

std::atomic<int> g_waitSeconds{2};

const char* const kPingPaths[] = {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"};

const char* FindPing()
{
    for (const char* path : kPingPaths) {
        if (access(path, X_OK) == 0)
            return path;
    }
    return nullptr;
}

// Waits for the child at most the given time, then kills it; returns its exit status or -1.
int WaitBounded(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs ping as a child process without a shell: the host is one argument behind "--", so a
// text such as "-h" is never taken as an option. Output goes to /dev/null.
int RunPing(const char* host)
{
    const char* ping = FindPing();
    if (!ping)
        return -1;
    const std::string wait = std::to_string(g_waitSeconds.load());
    const char* argv[] = {ping, "-n", "-q", "-c", "1", "-W", wait.c_str(), "--", host, nullptr};

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child gets default signal handling whatever this process installed.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, ping, &actions, &attr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return -1;
    // Name lookup and the echo wait both stay well inside this bound.
    const auto limit = std::chrono::seconds(g_waitSeconds.load() + 10);
    return WaitBounded(pid, limit);
}

}  // namespace

void SetPingWaitSeconds(int seconds) { g_waitSeconds.store(seconds < 1 ? 1 : seconds); }

bool PingHost(const char* host, PING_RESULT* result)
{
    if (!host || !*host)
        return false;
    if (RunPing(host) != 0)
        return false;
    if (result) {
        CopyFixedText(result->host, host);
        result->reachable = 1;
    }
    return true;
}

bool PingHost(const wxString& host, PING_RESULT* result)
{
    return PingHost(static_cast<const char*>(host.utf8_str()), result);
}
