// Child processes for the shell runners: spawned with posix_spawn (the toolkit's own
// process launcher asserts off the GUI thread), with descriptors that only the child sees.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tavori::shell {

// A descriptor closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// Both ends close-on-exec, so no other child inherits them. False when the pipe cannot be made.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd);

// What the child's standard descriptors become; -1 leaves one as this process has it.
struct ChildStdio {
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts argv[0] (searched in PATH when it holds no '/') with default signal handling.
// Returns the process id, or -1 when it could not be started (errno is then set).
pid_t SpawnChild(const std::vector<std::string>& argv, const ChildStdio& stdio);

// Looks without waiting: true with the wait status once the child has ended.
bool ChildEnded(pid_t pid, int* status);

// Waits at most `limit`; a child still running then is killed and reaped. Returns the wait
// status, or -1 when it had to be killed or cannot be waited for.
int WaitChildBounded(pid_t pid, std::chrono::milliseconds limit);

// The exit status (0 to 255) in a wait status; -1 for a negative status (no wait) or a
// child that did not exit by itself.
int ChildExitCode(int status);

// Hands a child that keeps running to a waiter of its own, so it never stays a zombie.
void ReapInBackground(pid_t pid);

}  // namespace tavori::shell
