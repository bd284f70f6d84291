// Console discovery: creates the core without a display, searches the LAN the way the main
// dialog does (three broadcasts, then answers for a few seconds) and prints the device list.
//
//   discover [--seconds N] [--lan]
//
// Broadcasts leave through every interface of the current network namespace. Unless --lan
// is given it only runs inside a namespace of a test network (tools/netrun), so a demo never
// broadcasts on a real LAN by accident.
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <wx/init.h>

#include "HelpersIpAddress.h"
#include "Ravlo_NAS_Dll.h"

namespace {
std::mutex g_printLock;
std::atomic<int> g_calls{0};

int OnFound(SERVER_NODE* node, const char* ip, const char* version, const char* model,
            const char* mac, const char* cloud, void*, const char*) {
    std::lock_guard<std::mutex> lock(g_printLock);
    ++g_calls;
    std::printf("answer  %-20s %-15s %-22s %-14s %s\n", node->name, ip, version, model, mac);
    std::fflush(stdout);
    return 0;
}

// True when this process runs in one of the namespaces a test network created (the
// /run/netns/tv* entries of tools/netrun) and not in the machine's own.
bool InTestNetwork() {
    struct stat mine {
    }, other{};
    if (stat("/proc/self/ns/net", &mine) != 0) return false;
    if (stat("/proc/1/ns/net", &other) == 0 && other.st_ino == mine.st_ino &&
        other.st_dev == mine.st_dev)
        return false;
    DIR* dir = opendir("/run/netns");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, "tv", 2) != 0) continue;
        const std::string path = std::string("/run/netns/") + e->d_name;
        if (stat(path.c_str(), &other) == 0 && other.st_ino == mine.st_ino &&
            other.st_dev == mine.st_dev) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}
}  // namespace

int main(int argc, char** argv) {
    int seconds = 8;
    bool lan = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--lan")) {
            lan = true;
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--lan]\n", argv[0]);
            return 2;
        }
    }
    if (seconds < 1 || seconds > 600) seconds = 8;
    if (!lan && !InTestNetwork()) {
        std::fprintf(stderr,
                     "discover: refusing to broadcast in the machine's own network; run it in "
                     "a test network (tools/netrun) or pass --lan\n");
        return 2;
    }
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 1;

    Ravlo_NAS_Dll core;
    core.SetCallback(&OnFound, 0, nullptr);
    if (!core.OpenSockets()) {
        std::fprintf(stderr, "discover: no UDP endpoint could be opened on port %d\n",
                     MANAGEMENT_PORT);
        return 1;
    }
    std::printf("searching for %d s ...\n", seconds);
    std::fflush(stdout);
    core.Refresh();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));

    // Stop the receiver before taking the print lock: stopping joins the receiver thread,
    // which may be waiting for that lock in OnFound while answers still arrive.
    core.SetCallback(nullptr, 0, nullptr);
    const int count = core.GetServerCount();
    std::lock_guard<std::mutex> lock(g_printLock);
    std::printf("\n%d device(s), %d answer(s):\n", count, g_calls.load());
    std::printf("%-4s %-20s %-15s %-14s %-22s %s\n", "#", "Name", "IP address", "Type", "Version",
                "MAC");
    for (int i = 0; i < count; ++i) {
        SERVER_NODE n;
        if (!core.GetServerAt(i, &n)) break;
        const char* type = n.displayModel[0] ? n.displayModel : n.model;
        std::string version = n.versionText;
        if (n.buildText[0]) version += std::string(" (") + n.buildText + ")";
        std::printf("%-4d %-20s %-15s %-14s %-22s %s\n", i + 1, n.name,
                    FormatIPv4Text(n.ipAddress).c_str(), type, version.c_str(), n.macText);
    }
    return 0;
}
