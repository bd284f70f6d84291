#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ShellRunners.h"
#include "SmbShares.h"

namespace tavori::test {
namespace {

using namespace tavori::shell;
using Clock = std::chrono::steady_clock;

// Records the gauge values and whether the window is still shown.
struct ProgressLog {
    std::function<void(int)> onGauge;  // runs inside SetGauge, before the runner goes on
    std::vector<int> gauge;
    wxString title, message;
    int shown = 0;
};

class RecordingUi : public ShellProgressUi {
public:
    explicit RecordingUi(ProgressLog& log) : m_log(log) {}
    std::unique_ptr<ShellProgressWindow> ShowProgress(const wxString& title,
                                                      const wxString& message) override {
        m_log.title = title;
        m_log.message = message;
        ++m_log.shown;
        return std::make_unique<Window>(m_log);
    }

private:
    struct Window : ShellProgressWindow {
        explicit Window(ProgressLog& l) : log(l) {}
        ~Window() override { --log.shown; }
        void SetGauge(int value) override {
            log.gauge.push_back(value);
            if (log.onGauge) log.onGauge(value);
        }
        ProgressLog& log;
    };
    ProgressLog& m_log;
};

// One /proc/<pid>/stat, or "" when the process is gone. A process can end between the open
// and the read (the read then fails with ESRCH), so this reads with read(2), where an
// istreambuf_iterator over an ifstream would throw.
std::string ReadProcStat(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buf[1024];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0) text.clear();
            break;
        }
        text.append(buf, size_t(n));
    }
    close(fd);
    return text;
}

// Children of this process that exist, zombies included, found by their parent in /proc.
std::vector<pid_t> OwnChildPids() {
    std::vector<pid_t> pids;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc"), closedir);
    if (!dir) return pids;
    DIR* proc = dir.get();
    const std::string self = std::to_string(getpid());
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string text = ReadProcStat(std::string("/proc/") + e->d_name + "/stat");
        const size_t close = text.rfind(')');
        if (close == std::string::npos || close + 2 > text.size()) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self) pids.push_back(pid_t(std::atoi(e->d_name)));
    }
    return pids;
}

int OwnChildren() { return int(OwnChildPids().size()); }

// The state letter of a process in /proc ('T' stopped, 'Z' zombie, ...).
char ProcessState(pid_t pid) {
    const std::string text = ReadProcStat("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

bool NoChildrenWithin(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (OwnChildren() != 0) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    return out;
}

std::vector<wxString> Items(const tavori::StringArray& a) {
    std::vector<wxString> out;
    for (int i = 0; i < a.Count(); ++i) out.push_back(a.Item(i));
    return out;
}

TEST(RunShellPiped, RoundTripThroughCat) {
    int in = -1, out = -1;
    const pid_t pid = RunShellPiped("cat", &in, &out);
    ASSERT_GT(pid, 0);
    const std::string text = "first line\nsecond | line; with $HOME kept\n";
    ASSERT_EQ(write(in, text.data(), text.size()), ssize_t(text.size()));
    close(in);  // cat ends at the end of its input
    EXPECT_EQ(ReadAll(out), text);
    close(out);
    const int status = WaitChildBounded(pid, std::chrono::seconds(5));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RunShellPiped, EndsNotAskedForAreClosed) {
    // Without its input pipe's writer, cat sees the end at once; without a reader of its
    // output, the shell's echo fails on a closed pipe instead of blocking.
    int out = -1;
    const pid_t a = RunShellPiped("cat; echo done", nullptr, &out);
    ASSERT_GT(a, 0);
    EXPECT_EQ(ReadAll(out), "done\n");
    close(out);
    EXPECT_EQ(WEXITSTATUS(WaitChildBounded(a, std::chrono::seconds(5))), 0);

    const pid_t b = RunShellPiped("exit 7", nullptr, nullptr);
    ASSERT_GT(b, 0);
    EXPECT_EQ(WEXITSTATUS(WaitChildBounded(b, std::chrono::seconds(5))), 7);
    EXPECT_EQ(RunShellPiped(nullptr, nullptr, nullptr), -1);
}

TEST(RunShellWithProgress, FailedOrRunningIsNeverSuccessAndNoZombieStays) {
    ASSERT_TRUE(NoChildrenWithin(std::chrono::seconds(5)));
    ProgressLog log;
    RecordingUi ui(log);
    // A failing command is -1 whether the single look finds it ended or still running.
    EXPECT_EQ(RunShellWithProgress(&ui, "exit 3", "Title", "Running", 4), -1);
    EXPECT_EQ(log.title, "Title");
    EXPECT_EQ(log.message, "Running");
    EXPECT_EQ(log.gauge, (std::vector<int>{5, 100}));
    EXPECT_EQ(log.shown, 0);  // hidden again
    // Found still running, it is reaped in the background; that can take a while under load,
    // and the count below is of the next command's child alone.
    EXPECT_TRUE(NoChildrenWithin(std::chrono::seconds(10)));

    // The runner must not wait for a command that is still running: it returns while the
    // child lives on, and the child is reaped once it ends. A few seconds of margin keep this
    // true on a loaded machine.
    const auto start = Clock::now();
    EXPECT_EQ(RunShellWithProgress(nullptr, "sleep 4", "", "", 4), -1);
    const bool returnedEarly = Clock::now() - start < std::chrono::seconds(3);
    EXPECT_TRUE(returnedEarly);
    if (returnedEarly) {
        EXPECT_EQ(OwnChildren(), 1);
    }
    EXPECT_TRUE(NoChildrenWithin(std::chrono::seconds(10)));  // reaped once it ended
}

TEST(RunShellWithProgress, StoppedChildIsLookedAtAgain) {
    // The shell stops itself. The gauge's first step waits until it has, so the runner's
    // first look finds it stopped; it is continued from outside after a while and a later
    // look finds it ended.
    ProgressLog log;
    RecordingUi ui(log);
    log.onGauge = [](int value) {
        if (value != 5) return;
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        for (bool stopped = false; !stopped && Clock::now() < deadline;) {
            for (pid_t child : OwnChildPids()) stopped = stopped || ProcessState(child) == 'T';
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    std::thread resume([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        for (pid_t child : OwnChildPids()) kill(child, SIGCONT);
    });
    const int result = RunShellWithProgress(&ui, "kill -STOP $$; exit 0", "", "", 6);
    resume.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(NoChildrenWithin(std::chrono::seconds(5)));
}

TEST(RunCommandWithProgress, RunsTheArgumentVectorWithoutShellAndCollectsLines) {
    ProgressLog log;
    RecordingUi ui(log);
    tavori::StringArray lines;
    const int rc = RunCommandWithProgress(
        &ui, {"sh", "-c", "printf 'a\\nb;c $X\\r\\n'; printf 'err\\n' >&2; printf last", "ignored"},
        "T", "M", lines, 3);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Items(lines), (std::vector<wxString>{"a", "b;c $X", "err", "last"}));
    EXPECT_EQ(log.gauge.back(), 100);
    EXPECT_EQ(log.shown, 0);

    // Shell characters in an argument stay one argument: printf prints it literally.
    tavori::StringArray literal;
    EXPECT_EQ(RunCommandWithProgress(nullptr, {"printf", "%s\\n", "x; echo injected"}, "", "",
                                     literal, 3),
              0);
    EXPECT_EQ(Items(literal), (std::vector<wxString>{"x; echo injected"}));

    tavori::StringArray none;
    EXPECT_EQ(RunCommandWithProgress(nullptr, {"sh", "-c", "exit 4"}, "", "", none, 3), 4);
    EXPECT_EQ(RunCommandWithProgress(nullptr, {"/nonexistent/tool"}, "", "", none, 3), -1);
    EXPECT_EQ(RunCommandWithProgress(nullptr, {}, "", "", none, 3), -1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(RunCommandWithProgress, SilentCommandIsGivenUpOnAndKilled) {
    ProgressLog log;
    RecordingUi ui(log);
    tavori::StringArray lines;
    const auto start = Clock::now();
    EXPECT_EQ(RunCommandWithProgress(&ui, {"sleep", "30"}, "", "", lines, 1), -1);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::seconds(6));
    EXPECT_EQ(log.gauge, (std::vector<int>{7, 14, 100}));
    EXPECT_TRUE(NoChildrenWithin(std::chrono::seconds(2)));
}

TEST(SmbShares, ArgumentsKeepTheHostOneArgumentAndRefuseOptionsOrBlanks) {
    EXPECT_EQ(SmbShareListArguments("nas-1"),
              (std::vector<std::string>{"smbclient", "-g", "-N", "-L", "nas-1"}));
    EXPECT_EQ(SmbShareListArguments("nas;reboot").back(), "nas;reboot");
    for (const char* bad : {"", "-U", "--option=x", "nas 1", "nas\n", "\tnas"})
        EXPECT_TRUE(SmbShareListArguments(bad).empty()) << bad;
}

TEST(SmbShares, ParsesSecondFieldsDroppingEmptyAndIpc) {
    tavori::StringArray lines, shares;
    for (const char* l : {"Disk|public|Public files", "IPC|IPC$|IPC Service", "Disk||x", "no bars",
                          "Printer|laser", "Disk|ipc$|", ""})
        lines.Add(l);
    ParseSmbShareList(lines, shares);
    EXPECT_EQ(Items(shares), (std::vector<wxString>{"public", "laser", "ipc$"}));
}

class SmbClientFixture : public testing::Test {
protected:
    void SetUp() override {
        const std::string data = std::string(TAVORI_SOURCE_DIR) + "/tests/data/smb";
        char dir[] = "/tmp/tavori-smb-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (data + ":" + m_oldPath).c_str(), 1);
        setenv("TAVORI_SMB_ARGS", (m_dir + "/args").c_str(), 1);
        setenv("TAVORI_SMB_FIXTURE", (data + "/share_list.txt").c_str(), 1);
        unsetenv("TAVORI_SMB_EXIT");
    }
    void TearDown() override {
        setenv("PATH", m_oldPath.c_str(), 1);
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    std::vector<std::string> Arguments() const {
        std::vector<std::string> out;
        std::ifstream in(m_dir + "/args");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::string m_dir, m_oldPath;
};

TEST_F(SmbClientFixture, ListsTheSharesFromTheClientsOutput) {
    ProgressLog log;
    RecordingUi ui(log);
    tavori::StringArray shares;
    EXPECT_EQ(ListSmbShares(&ui, "nas';touch$(id)", shares), 1);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"-g", "-N", "-L", "nas';touch$(id)"}));
    EXPECT_EQ(Items(shares),
              (std::vector<wxString>{"public", "media", "laser", "Scans 2024", "from-stderr"}));
    EXPECT_EQ(log.title, "Tavori");
    EXPECT_EQ(log.message, "");
}

TEST_F(SmbClientFixture, FailureOrRefusedHostListsNothing) {
    tavori::StringArray shares;
    setenv("TAVORI_SMB_EXIT", "1", 1);
    EXPECT_EQ(ListSmbShares(nullptr, "nas", shares), 0);
    unsetenv("TAVORI_SMB_EXIT");
    EXPECT_EQ(ListSmbShares(nullptr, "-d10", shares), 0);
    EXPECT_TRUE(Arguments().size() == 4);  // the refused host never reached the client
    EXPECT_TRUE(shares.IsEmpty());
}

}  // namespace
}  // namespace tavori::test
