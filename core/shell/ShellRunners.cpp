#include "ShellRunners.h"

#include "WireText.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "ChildProcess.h"
#include "WireText.h"

namespace tavori::shell {

namespace {

constexpr int kPollMs = 1000;
constexpr int kGaugeStep = 7;
constexpr size_t kReadBlock = 1024;
constexpr size_t kMaxOutputBytes = 1u << 20;
// After its output ends a command gets this long to exit before it is killed.
constexpr std::chrono::milliseconds kExitGrace(5000);

// Shows the window for the lifetime of one run; the gauge ends at 100 before it goes.
class ProgressScope {
public:
    ProgressScope(ShellProgressUi* ui, const wxString& title, const wxString& message)
        : m_window(ui ? ui->ShowProgress(title, message) : nullptr) {}
    ~ProgressScope() { Set(100); }
    void Set(int value) {
        if (m_window) m_window->SetGauge(value < 0 ? 0 : (value > 100 ? 100 : value));
    }

private:
    std::unique_ptr<ShellProgressWindow> m_window;
};

std::vector<std::string> ShellArgv(const char* command) { return {"/bin/sh", "-c", command}; }

wxString DecodeLine(const std::string& bytes) {
    std::string line = bytes;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return WireTextToString(line);  // strict UTF-8, else ISO-8859-1, as every device text
}

// Moves every complete line out of `pending` into `lines`.
void TakeLines(std::string& pending, tavori::StringArray& lines) {
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
        lines.Add(DecodeLine(pending.substr(start, end - start)));
    pending.erase(0, start);
}

}  // namespace

pid_t RunShellPiped(const char* command, int* childInput, int* childOutput) {
    if (!command) return -1;
    UniqueFd inRead, inWrite, outRead, outWrite;
    if (!MakePipe(inRead, inWrite) || !MakePipe(outRead, outWrite)) return -1;
    ChildStdio stdio;
    stdio.in = inRead.Get();
    stdio.out = outWrite.Get();
    const pid_t pid = SpawnChild(ShellArgv(command), stdio);
    if (pid < 0) return -1;
    if (childInput) *childInput = inWrite.Release();
    if (childOutput) *childOutput = outRead.Release();
    return pid;
}

int RunShellWithProgress(ShellProgressUi* ui, const char* command, const wxString& title,
                         const wxString& message, int pollCount) {
    ProgressScope progress(ui, title, message);
    if (!command) return -1;
    const pid_t pid = SpawnChild(ShellArgv(command), ChildStdio());
    if (pid < 0) return -1;
    progress.Set(5);
    bool stopped = false;  // once reported stopped, later looks also count while it stays so
    for (int looks = 0;; ++looks) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, WNOHANG | WUNTRACED);
        } while (r < 0 && errno == EINTR);
        if (r == pid && !WIFSTOPPED(status)) return ChildExitCode(status) == 0 ? 0 : -1;
        stopped = stopped || r == pid;
        if (!stopped || looks >= pollCount)
            break;  // still running, or stopped past the looks allowed
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ReapInBackground(pid);
    return -1;
}

int RunCommandWithProgress(ShellProgressUi* ui, const std::vector<std::string>& argv,
                           const wxString& title, const wxString& message,
                           tavori::StringArray& lines, int pollLimit) {
    ProgressScope progress(ui, title, message);
    UniqueFd outRead, outWrite;
    if (argv.empty() || !MakePipe(outRead, outWrite)) return -1;
    UniqueFd devNull(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ChildStdio stdio;
    stdio.in = devNull.Get();
    stdio.out = outWrite.Get();
    stdio.err = outWrite.Get();
    const pid_t pid = SpawnChild(argv, stdio);
    outWrite.Reset();  // the child holds the only writing end: its end of output is EOF here
    if (pid < 0) return -1;

    std::string pending;
    size_t total = 0;
    int idlePolls = 0;
    int gauge = 0;
    bool ended = false;
    while (!ended) {
        pollfd p{outRead.Get(), POLLIN, 0};
        const int ready = poll(&p, 1, kPollMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) {
            gauge = (gauge + kGaugeStep) % 100;
            progress.Set(gauge);
            if (++idlePolls > pollLimit) break;
            continue;
        }
        char block[kReadBlock];
        const ssize_t n = read(outRead.Get(), block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        total += static_cast<size_t>(n);
        if (total > kMaxOutputBytes) break;
        pending.append(block, static_cast<size_t>(n));
        TakeLines(pending, lines);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        WaitChildBounded(pid, kExitGrace);
        return -1;
    }
    if (!pending.empty()) lines.Add(DecodeLine(pending));
    return ChildExitCode(WaitChildBounded(pid, kExitGrace));
}

}  // namespace tavori::shell
