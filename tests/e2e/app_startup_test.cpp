// The real program, started as a user starts it (its own process, its own application
// folder), inside the test network under the test's display: the window with its menu strip
// and the simulated devices, a clean end on a termination request, and the end without a
// window when the resource file is missing or broken.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileText.h"
#include "GuiTestSupport.h"
#include "SimHarness.h"
#include "TestNet.h"

extern char** environ;

namespace tavori::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A private application folder holding a link to the built program.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withResources) {
        std::string pattern = std::string(TAVORI_BINARY_DIR) + "/test-apps/startup-XXXXXX";
        fs::create_directories(fs::path(pattern).parent_path());
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        m_root = mkdtemp(buf.data()) ? buf.data() : "";
        m_macos = fs::path(m_root) / "Tavori/Contents/MacOS";
        fs::create_directories(m_macos);
        fs::create_directories(fs::path(m_root) / "Tavori/Contents/Resources");
        const fs::path stage = TAVORI_APP_DIR;
        std::error_code ec;
        if (link((stage / "Tavori").c_str(), (m_macos / "Tavori").c_str()) != 0)
            fs::copy_file(stage / "Tavori", m_macos / "Tavori", ec);
        fs::create_directory_symlink(stage / "res", m_macos / "res", ec);
        fs::create_directory_symlink(TAVORI_LANG_DIR,
                                     fs::path(m_root) / "Tavori/Contents/Resources/Lang", ec);
        if (withResources)
            fs::create_symlink(stage / "Ravlo_Nas.xrc", m_macos / "Ravlo_Nas.xrc", ec);
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    fs::path Dir() const { return m_macos; }
    std::string Read(const std::string& name) const {
        return tavori::test::FileText(m_macos / name);
    }

private:
    std::string m_root;
    fs::path m_macos;
};

class Program {
public:
    bool Start(const ProgramFolder& folder) {
        m_out = (folder.Dir() / "stderr.txt").string();
        const std::string exe = (folder.Dir() / "Tavori").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        const int rc = posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        m_started = Clock::now();
        return rc == 0;
    }
    // Exit status once the program has ended within `ms`; -1 while it runs.
    int WaitExit(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (m_pid > 0) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                m_ended = Clock::now();
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_status;
    }
    bool Running() const { return m_pid > 0; }
    void Signal(int sig) {
        if (m_pid > 0) kill(m_pid, sig);
    }
    double Seconds() const { return std::chrono::duration<double>(m_ended - m_started).count(); }
    std::string Stderr() const { return tavori::test::FileText(m_out); }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
    std::string m_out;
    Clock::time_point m_started, m_ended;
};

struct Geometry {
    int w = 0, h = 0, x = 0, y = 0;
    bool found = false;
};

// A mapped top-level window of the display by its title (xwininfo's tree of the root window;
// the toolkit also keeps unmapped helper windows with the program's name).
Geometry FindWindow(const std::string& titlePattern) {
    const std::string tree = RunCapture("xwininfo -root -tree 2>/dev/null");
    const std::regex line("(0x[0-9a-f]+) \"(" + titlePattern +
                          ")\": \\([^)]*\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)");
    Geometry g;
    for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
        const std::string info = RunCapture("xwininfo -id " + (*it)[1].str() + " 2>/dev/null");
        if (info.find("IsViewable") == std::string::npos) continue;
        g.w = std::stoi((*it)[3]);
        g.h = std::stoi((*it)[4]);
        g.x = std::stoi((*it)[5]);
        g.y = std::stoi((*it)[6]);
        g.found = true;
    }
    return g;
}

std::string Device(const std::string& mac, const std::string& name) {
    return R"({"devices":[{"mac":")" + mac + R"(","name":")" + name + "\"}]}";
}

TEST(AppStartup, WindowWithMenuStripListsTheDevicesAndEndsCleanlyOnRequest) {
    ASSERT_TRUE(TestNet::Available());
    std::vector<std::unique_ptr<SimulatedDevices>> sims;
    const char* names[] = {"alpha", "bravo", "charlie"};
    for (int i = 0; i < 3; ++i) {
        sims.push_back(std::make_unique<SimulatedDevices>(
            Device("00:08:9B:AB:CD:0" + std::to_string(i + 1), names[i]), SimOptions::InDevice(i)));
        ASSERT_TRUE(sims.back()->Ready()) << sims.back()->Error();
    }
    ProgramFolder folder(true);
    Program tavori;
    ASSERT_TRUE(tavori.Start(folder));

    // The main dialog and the strip appear; the search ends after about 8 s.
    Geometry dialog, strip;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && !(dialog.found && strip.found)) {
        dialog = FindWindow("Device Tavori[^\"]*");
        strip = FindWindow("Tavori");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(dialog.found) << tavori.Stderr();
    ASSERT_TRUE(strip.found);
    EXPECT_EQ(strip.w, dialog.w);
    EXPECT_EQ(strip.x, dialog.x);
    EXPECT_EQ(strip.y + strip.h, dialog.y);
    EXPECT_GT(strip.h, 10);
    ASSERT_TRUE(sims[0]->WaitForRequests(1, 3, 10000).size() >= 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(9000));  // the search's 8 s, then rows
    EXPECT_TRUE(tavori.Running());
    const std::string shot = ArtifactPath("app_startup.png");
    RunCapture("import -window root '" + shot + "' 2>/dev/null");
    EXPECT_TRUE(fs::exists(shot));

    // A termination request ends it like the Exit command: the store is written, nothing leaks.
    tavori.Signal(SIGTERM);
    EXPECT_EQ(tavori.WaitExit(10000), 0) << tavori.Stderr();
    EXPECT_EQ(tavori.Stderr().find("Sanitizer"), std::string::npos) << tavori.Stderr();
    const std::string wol = folder.Read("WOL.ini");
    EXPECT_NE(wol.find("Count=3"), std::string::npos) << wol;
    for (const char* name : names) EXPECT_NE(wol.find(name), std::string::npos) << name;
}

// Waits up to `ms` for a mapped window whose title matches `title` exactly.
Geometry WaitWindow(const std::string& title, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    Geometry g;
    while (Clock::now() < deadline && !(g = FindWindow(title)).found)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return g;
}

// Keys and clicks as a user gives them (the test display has no window manager: a click
// gives the keyboard focus).
void UserInput(const std::string& xdotoolArgs) {
    RunCapture("xdotool " + xdotoolArgs + " 2>/dev/null");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The program ended by a termination request from inside each modal dialog it can show by
// itself (or, for About, from the menu): no crash, the modal loops end first, the exit is
// clean and "WOL.ini" is written.
TEST(AppStartup, TerminationRequestWhileAModalDialogIsOpenEndsCleanly) {
    ASSERT_TRUE(TestNet::Available());
    struct Case {
        const char* dialog;
        const char* ini;
        const char* device;  // null: nothing answers the search
        const char* title;   // of the modal dialog
        bool openAbout;
    } cases[] = {
        {"language message", "[Setting]\nShow System Language String=1\n", nullptr, "Message",
         false},
        {"no-device dialog", "", nullptr, "Device Tavori", false},
        {"setup offer", "",
         R"({"devices":[{"mac":"00:08:9B:AB:CD:71","name":"fresh","initialized":0}]})",
         "First-time setup", false},
        {"About", "", R"({"devices":[{"mac":"00:08:9B:AB:CD:72","name":"about"}]})",
         "About Device Tavori", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<SimulatedDevices> sim;
        if (c.device) {
            sim = std::make_unique<SimulatedDevices>(c.device, SimOptions::InDevice(0));
            ASSERT_TRUE(sim->Ready()) << sim->Error();
        }
        ProgramFolder folder(true);
        if (*c.ini) std::ofstream(folder.Dir() / "Tavori.ini") << c.ini;
        Program tavori;
        ASSERT_TRUE(tavori.Start(folder));
        if (c.openAbout) {
            const Geometry dialog = WaitWindow("Device Tavori [^\"]+", 15000);
            ASSERT_TRUE(dialog.found) << tavori.Stderr();
            std::this_thread::sleep_for(std::chrono::milliseconds(9500));  // the search's 8 s
            UserInput("mousemove " + std::to_string(dialog.x + dialog.w / 2) + " " +
                      std::to_string(dialog.y + dialog.h - 150) + " click 1");
            UserInput("key alt+h");
            UserInput("key Up Return");
        }
        const Geometry modal = WaitWindow(c.title, 20000);
        ASSERT_TRUE(modal.found) << tavori.Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tavori.Signal(SIGTERM);
        EXPECT_EQ(tavori.WaitExit(10000), 0) << tavori.Stderr();
        EXPECT_EQ(tavori.Stderr().find("Sanitizer"), std::string::npos) << tavori.Stderr();
        const std::string wol = folder.Read("WOL.ini");
        EXPECT_NE(wol.find("Count="), std::string::npos) << "WOL.ini: " << wol;
        if (c.device) {
            EXPECT_NE(wol.find("00-08-9B-AB-CD-7"), std::string::npos) << wol;
        }
    }
}

// The language message stands in the middle of the screen (nothing else is shown yet);
// once it is answered the strip stands right above the main dialog.
TEST(AppStartup, LanguageMessageIsCentredAndTheStripFollowsIt) {
    ASSERT_TRUE(TestNet::Available());
    ProgramFolder folder(true);
    std::ofstream(folder.Dir() / "Tavori.ini") << "[Setting]\nShow System Language String=1\n";
    Program tavori;
    ASSERT_TRUE(tavori.Start(folder));
    const Geometry box = WaitWindow("Message", 15000);
    ASSERT_TRUE(box.found) << tavori.Stderr();
    EXPECT_NEAR(box.x + box.w / 2, 1280 / 2, 2);
    EXPECT_NEAR(box.y + box.h / 2, 1024 / 2, 2);
    UserInput("mousemove " + std::to_string(box.x + box.w / 2) + " " +
              std::to_string(box.y + box.h / 2) + " click 1");
    UserInput("key Return");
    const Geometry dialog = WaitWindow("Device Tavori [^\"]+", 10000);
    ASSERT_TRUE(dialog.found);
    Geometry strip;
    for (int i = 0; i < 50; ++i) {
        strip = FindWindow("Tavori");
        if (strip.found && strip.y + strip.h == dialog.y) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(strip.found) << "no menu strip after the language message";
    EXPECT_EQ(strip.x, dialog.x);
    EXPECT_EQ(strip.w, dialog.w);
    EXPECT_EQ(strip.y + strip.h, dialog.y);
    RunCapture("import -window root '" + ArtifactPath("strip_after_language_box.png") +
               "' 2>/dev/null");
    tavori.Signal(SIGTERM);
    EXPECT_EQ(tavori.WaitExit(10000), 0) << tavori.Stderr();
}

TEST(AppStartup, MissingOrBrokenResourceFileEndsWithoutAWindow) {
    ASSERT_TRUE(TestNet::Available());
    for (const char* content :
         {static_cast<const char*>(nullptr), "<resource><object class=", "not xml"}) {
        SCOPED_TRACE(content ? content : "(missing)");
        ProgramFolder folder(false);
        if (content) std::ofstream(folder.Dir() / "Ravlo_Nas.xrc") << content;
        Program tavori;
        ASSERT_TRUE(tavori.Start(folder));
        bool windowSeen = false;
        int rc = -1;
        while ((rc = tavori.WaitExit(50)) == -1 && tavori.Running()) {
            windowSeen = windowSeen || FindWindow("[^\"]*Tavori[^\"]*").found;
            static int polls = 0;
            if (++polls > 200) break;  // about 10 s at most
        }
        rc = tavori.WaitExit(5000);
        EXPECT_NE(rc, 0);
        EXPECT_NE(rc, -1) << "still running";
        EXPECT_LT(tavori.Seconds(), 5.0);
        EXPECT_FALSE(windowSeen);
        const std::string err = tavori.Stderr();
        EXPECT_NE(err.find("Tavori: cannot load the dialog resources"), std::string::npos) << err;
        EXPECT_NE(err.find("Ravlo_Nas.xrc"), std::string::npos) << err;
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace tavori::test
