// HTTP servers for the release-list tests, run in the device namespaces of the private test
// network (tools/netrun): the scripted server tools/httpserver.py and nginx. Each object
// starts its server and stops it when it goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FileText.h"

namespace tavori::test {

using Clock = std::chrono::steady_clock;

inline const std::string SOURCE_DIR = TAVORI_SOURCE_DIR;
inline const std::string DATA_DIR = SOURCE_DIR + "/tests/data/release/";

// True only inside the test network's own namespace for Tavori (the one tools/netrun named).
inline bool InPrivateNetwork() {
    const char* name = std::getenv("TAVORI_NET_HOST_NS");
    if (!name || !*name || std::string(name).find('/') != std::string::npos) return false;
    struct stat self {
    }, named{};
    if (stat("/proc/self/ns/net", &self) != 0 ||
        stat(("/run/netns/" + std::string(name)).c_str(), &named) != 0)
        return false;
    return self.st_ino == named.st_ino && self.st_dev == named.st_dev;
}

inline std::vector<std::string> Words(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text ? text : "");
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Namespace and address of device k (from 1) of the test network.
inline std::string DeviceNamespace(int k) {
    return Words(std::getenv("TAVORI_NET_DEVICE_NS")).at(k - 1);
}
inline std::string DeviceAddress(int k) {
    return Words(std::getenv("TAVORI_NET_DEVICE_IPS")).at(k - 1);
}

inline std::string MakeTempDir() {
    char name[] = "/tmp/tavori-release-XXXXXX";
    const char* dir = mkdtemp(name);
    return dir ? dir : "";
}

inline void RemoveTree(const std::string& dir) {
    if (dir.rfind("/tmp/tavori-release-", 0) == 0) std::system(("rm -rf '" + dir + "'").c_str());
}

// Whether something accepts TCP connections on address:port (from this namespace).
inline bool Accepts(const std::string& address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    return ok;
}

// A child process run in a network namespace; SIGTERM, then SIGKILL, when it goes.
class NamespaceProcess {
public:
    NamespaceProcess() = default;
    // A copy would hold the same pid, and both objects would signal and reap one child.
    NamespaceProcess(const NamespaceProcess&) = delete;
    NamespaceProcess& operator=(const NamespaceProcess&) = delete;
    ~NamespaceProcess() { Stop(); }

    bool Start(const std::string& ns, const std::vector<std::string>& argv,
               const std::string& outFile) {
        std::vector<std::string> all = {"ip", "netns", "exec", ns};
        all.insert(all.end(), argv.begin(), argv.end());
        m_pid = fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            std::vector<char*> args;
            for (auto& a : all) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        return true;
    }

    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(3);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() > limit) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// One request as the server logged it.
struct LoggedRequest {
    std::string requestLine;
    std::vector<std::pair<std::string, std::string>> headers;
};

// tools/httpserver.py on port 80 of device k, answering every request in `mode`.
class ScriptedServer {
public:
    ScriptedServer(int device, const std::string& mode, const std::string& bodyFile = "",
                   std::vector<std::string> extra = {})
        : m_dir(MakeTempDir()) {
        std::vector<std::string> argv = {"python3",       SOURCE_DIR + "/tools/httpserver.py",
                                         "--mode",        mode,
                                         "--port",        "80",
                                         "--log",         m_dir + "/requests.log",
                                         "--ready",       m_dir + "/ready",
                                         "--max-seconds", "120"};
        if (!bodyFile.empty()) {
            argv.push_back("--body");
            argv.push_back(DATA_DIR + bodyFile);
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_started =
            !m_dir.empty() && m_process.Start(DeviceNamespace(device), argv, m_dir + "/server.out");
    }
    ~ScriptedServer() {
        m_process.Stop();
        RemoveTree(m_dir);
    }

    // Waits (at most 10 s) until the server listens.
    bool WaitReady() const {
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
        while (m_started && Clock::now() < limit) {
            if (access((m_dir + "/ready").c_str(), F_OK) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::vector<LoggedRequest> Requests() const {
        std::vector<LoggedRequest> out;
        std::ifstream in(m_dir + "/requests.log");
        LoggedRequest current;
        bool inRequest = false;
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) {
                if (inRequest) out.push_back(current);
                current = LoggedRequest();
                inRequest = false;
            } else if (!inRequest) {
                current.requestLine = line;
                inRequest = true;
            } else {
                const size_t colon = line.find(": ");
                if (colon != std::string::npos)
                    current.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
            }
        }
        return out;
    }

private:
    std::string m_dir;
    NamespaceProcess m_process;
    bool m_started = false;
};

// nginx from the system on port 80 of device k, serving `bodyFile` at `urlPath`, with its
// usual keep-alive behaviour.
class NginxServer {
public:
    NginxServer(int device, const std::string& urlPath, const std::string& bodyFile)
        : m_dir(MakeTempDir()), m_address(DeviceAddress(device)) {
        if (m_dir.empty()) return;
        const std::string www = m_dir + "/www";
        const std::string target = www + urlPath;
        std::system(
            ("mkdir -p '" + target.substr(0, target.rfind('/')) + "' '" + m_dir + "/tmp'").c_str());
        std::system(("cp '" + DATA_DIR + bodyFile + "' '" + target + "'").c_str());
        std::ofstream conf(m_dir + "/nginx.conf");
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << m_dir << "/nginx.pid;\nerror_log " << m_dir << "/error.log;\n"
             << "events { worker_connections 64; }\nhttp {\n"
             << "  access_log " << m_dir << "/access.log;\n"
             << "  client_body_temp_path " << m_dir << "/tmp/body;\n"
             << "  proxy_temp_path " << m_dir << "/tmp/proxy;\n"
             << "  fastcgi_temp_path " << m_dir << "/tmp/fastcgi;\n"
             << "  uwsgi_temp_path " << m_dir << "/tmp/uwsgi;\n"
             << "  scgi_temp_path " << m_dir << "/tmp/scgi;\n"
             << "  keepalive_timeout 65;\n  types { text/xml xml; }\n"
             << "  server { listen 80; root " << www << "; }\n}\n";
        conf.close();
        m_started = m_process.Start(
            DeviceNamespace(device),
            {"nginx", "-e", m_dir + "/error.log", "-c", m_dir + "/nginx.conf", "-p", m_dir},
            m_dir + "/nginx.out");
    }
    ~NginxServer() {
        m_process.Stop();
        RemoveTree(m_dir);
    }

    bool WaitReady() const {
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
        while (m_started && Clock::now() < limit) {
            if (Accepts(m_address, 80)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string AccessLog() const { return tavori::test::FileText(m_dir + "/access.log"); }

private:
    std::string m_dir;
    std::string m_address;
    NamespaceProcess m_process;
    bool m_started = false;
};

}  // namespace tavori::test
