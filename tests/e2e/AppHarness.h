#pragma once
// Runs a test program from a private copy of the application folder, so that the files the
// application reads and writes next to its executable ("Tavori.ini", "WOL.ini") belong to
// this one test process:
//
//   <build>/test-apps/<program>-XXXXXX/Tavori/Contents/MacOS/<program>   (hard link or copy)
//                                                 .../Ravlo_Nas.xrc, res/   (links to the stage)
//   <build>/test-apps/<program>-XXXXXX/Tavori/Contents/Resources/Lang       (link to the stage)
//
// Including this header re-executes the program from there before main runs (not for gtest's
// test listing); the folder is removed when the process ends.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavori::test {

inline std::string SelfPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

inline std::vector<std::string> SelfArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == '\0') {
            args.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

// The private application folder of this process ("" when not relocated).
inline std::string AppDir() {
    const char* root = std::getenv("TAVORI_TEST_APP_ROOT");
    return root ? std::string(root) + "/Tavori/Contents/MacOS/" : std::string();
}

inline void WriteAppFile(const std::string& name, const std::string& text) {
    std::ofstream(AppDir() + name, std::ios::trunc) << text;
}

inline void RemoveAppRoot() {
    if (const char* root = std::getenv("TAVORI_TEST_APP_ROOT")) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}

struct Relocator {
    Relocator() {
        namespace fs = std::filesystem;
        if (std::getenv("TAVORI_TEST_APP_ROOT")) {
            std::atexit(RemoveAppRoot);
            return;
        }
        std::vector<std::string> args = SelfArguments();
        for (const std::string& a : args)
            if (a.find("--gtest_list_tests") == 0) return;
        const std::string self = SelfPath();
        if (self.empty() || args.empty()) return;
        const std::string program = fs::path(self).filename().string();
        std::error_code ec;
        fs::create_directories(std::string(TAVORI_BINARY_DIR) + "/test-apps", ec);
        std::string pattern = std::string(TAVORI_BINARY_DIR) + "/test-apps/" + program + "-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) return;
        const std::string root = buf.data();
        const fs::path macos = fs::path(root) / "Tavori/Contents/MacOS";
        const fs::path resources = fs::path(root) / "Tavori/Contents/Resources";
        fs::create_directories(macos, ec);
        fs::create_directories(resources, ec);
        const fs::path exe = macos / program;
        if (link(self.c_str(), exe.c_str()) != 0) fs::copy_file(self, exe, ec);
        const fs::path stage = TAVORI_APP_DIR;
        fs::create_symlink(stage / "Ravlo_Nas.xrc", macos / "Ravlo_Nas.xrc", ec);
        fs::create_directory_symlink(stage / "res", macos / "res", ec);
        fs::create_directory_symlink(TAVORI_LANG_DIR, resources / "Lang", ec);
        setenv("TAVORI_TEST_APP_ROOT", root.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        std::fprintf(stderr, "test-apps: cannot run %s from %s\n", program.c_str(), root.c_str());
        fs::remove_all(root, ec);
    }
};

inline Relocator relocator;

}  // namespace tavori::test
