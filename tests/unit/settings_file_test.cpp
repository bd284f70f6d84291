#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "FileText.h"
#include "HelpersModel.h"
#include "Ravlo_NAS_Dll.h"

// POSIX leaves this declaration to the program. It stands outside the unnamed namespace because it
// has to refer to the C library's variable.
extern char** environ;

namespace tavori::test {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tavori-settings-XXXXXX";
        m_path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string file = m_path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

private:
    std::string m_path;
};

std::string Describe(const Ravlo_NAS_Dll& core) {
    std::ostringstream out;
    out << "lmx=" << core.m_allowLmxReinstall << " ignore=" << core.m_ignoreProtocolVersion
        << " skipformat=" << core.m_allowSkipFormatDisk
        << " syslang=" << core.m_showSystemLanguageString << " skippw=" << core.m_skipPasswordCheck
        << " nobrand=" << core.m_noBrand << " nooccupy=" << core.m_noOccupyNetworkPort;
    return out.str();
}

// No Brand is 2 so that a reader which reduced it to a flag would be noticed. LanguageId does not
// appear in Describe's line.
const char kAllSet[] =
    "[Setting]\n"
    "Allow LMX Reinstall=1\n"
    "Ignore Protocol Version=1\n"
    "Allow Skip Format Disk=1\n"
    "Show System Language String=1\n"
    "Skip Password Check=1\n"
    "[Info]\n"
    "No Brand=2\n"
    "No Occupy Network Port=1\n"
    "LanguageId=fr\n";

struct SettingsCase {
    const char* what;
    const char* text;  // null: no file at all
    const char* expected;
};

TEST(SettingsFile, KeysAndDefaults) {
    const SettingsCase cases[] = {
        {"no file", nullptr, "lmx=0 ignore=0 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
        {"empty file", "", "lmx=0 ignore=0 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
        {"every key", kAllSet,
         "lmx=1 ignore=1 skipformat=1 syslang=1 skippw=1 nobrand=2 nooccupy=1"},
        {"keys in the wrong group are not read",
         "[Info]\nSkip Password Check=1\n[Setting]\nNo Brand=1\nNo Occupy Network Port=1\n",
         "lmx=0 ignore=0 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
        {"one key, the rest default", "[Setting]\nIgnore Protocol Version=1\n",
         "lmx=0 ignore=1 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
        {"zero values", "[Setting]\nSkip Password Check=0\n[Info]\nNo Brand=0\n",
         "lmx=0 ignore=0 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
        {"values that are no numbers give the defaults",
         "[Setting]\nSkip Password Check=yes please\n[Info]\nNo Brand=many\n",
         "lmx=0 ignore=0 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
        {"not an ini file at all", "\x01\x02garbage\n[[[\n=\n",
         "lmx=0 ignore=0 skipformat=0 syslang=0 skippw=0 nobrand=0 nooccupy=0"},
    };
    for (const SettingsCase& c : cases) {
        TempDir dir;
        const std::string file =
            c.text ? dir.Write("Tavori.ini", c.text) : dir.path() + "/Tavori.ini";
        Ravlo_NAS_Dll core;
        core.ReadSettingsFrom(wxString::FromUTF8(file));
        EXPECT_EQ(Describe(core), c.expected) << c.what;
    }
    SetNoBrandSetting(0);
}

TEST(SettingsFile, NoBrandReachesTheModelClassification) {
    TempDir dir;
    Ravlo_NAS_Dll core;
    core.ReadSettingsFrom(wxString::FromUTF8(dir.Write("Tavori.ini", "[Info]\nNo Brand=1\n")));
    EXPECT_STREQ(ClassifyModel("HR-219"), "NAS");
    core.ReadSettingsFrom(wxString::FromUTF8(dir.Write("Tavori.ini", "")));
    EXPECT_EQ(ClassifyModel("HR-219"), nullptr);
}

TEST(SettingsFile, ReadingNeverWritesTheFile) {
    TempDir dir;
    const std::string file = dir.Write("Tavori.ini", kAllSet);
    Ravlo_NAS_Dll core;
    core.ReadSettingsFrom(wxString::FromUTF8(file));
    EXPECT_EQ(tavori::test::FileText(file), kAllSet);
    SetNoBrandSetting(0);
}

// ReadSettings() takes "Tavori.ini" from the folder of the running executable. The test runs a
// copy of itself from a private folder, with a different file in its working directory.
TEST(SettingsFile, ReadFromNextToTheExecutableNotTheWorkingDirectory) {
    if (const char* out = std::getenv("TAVORI_SETTINGS_CHILD_OUT")) {
        Ravlo_NAS_Dll core;
        core.ReadSettings();
        std::ofstream(out) << Describe(core);
        return;
    }
    TempDir appDir, workDir;
    ASSERT_FALSE(appDir.path().empty());
    const std::string copy = appDir.path() + "/settings_copy";
    fs::copy_file("/proc/self/exe", copy);
    fs::permissions(copy, fs::perms::owner_all);
    appDir.Write("Tavori.ini", kAllSet);
    workDir.Write("Tavori.ini", "[Setting]\nAllow LMX Reinstall=0\n[Info]\nNo Brand=7\n");
    const std::string outFile = workDir.path() + "/report.txt";

    const std::string filter =
        "--gtest_filter=SettingsFile.ReadFromNextToTheExecutableNotTheWorkingDirectory";
    const std::string env = "TAVORI_SETTINGS_CHILD_OUT=" + outFile;
    char* argv[] = {const_cast<char*>(copy.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);

    const fs::path savedCwd = fs::current_path();
    fs::current_path(workDir.path());
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid, copy.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    fs::current_path(savedCwd);
    ASSERT_EQ(rc, 0);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the copy did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(outFile);
    std::string report;
    std::getline(in, report);
    EXPECT_EQ(report, "lmx=1 ignore=1 skipformat=1 syslang=1 skippw=1 nobrand=2 nooccupy=1");
}

}  // namespace
}  // namespace tavori::test
