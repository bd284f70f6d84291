// Fuzz target over what a download server sends: an in-process server on 127.0.0.1 answers
// the firmware download's GET with the input's bytes (status line, headers and body as they
// stand), optionally with a piece repeated many times (endless headers, bodies beyond the
// cap) and optionally keeping the connection open until the download is aborted. The
// download must end, report every percent within 0..100, keep a file only when it reports
// success (exactly the bytes received, within the cap) and leave nothing on any failure.
//   input: flags (1: hold the connection open, 2: repeat the tail), repeat count, split
//          point, then the response bytes (the tail is what follows the split point)
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "DownloadFolder.h"
#include "FirmwareDownload.h"
#include "FuzzFolders.h"

namespace {

using fuzzcheck::AbortOnAssert;
using fuzzcheck::CountNames;

int g_listen = -1;
int g_port = 0;
std::string g_base;

void Check(bool condition, const char* what) {
    fuzzcheck::CheckOr("download fuzz", condition, what);
}

bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// One connection: read the request (bounded), send the response, then close or hold.
void Serve(const std::vector<uint8_t>& response, bool hold, std::atomic<bool>& abort) {
    if (!Readable(g_listen, 2000)) return;
    const int c = ::accept(g_listen, nullptr, nullptr);
    if (c < 0) return;
    timeval tv{2, 0};
    ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
           Readable(c, 2000)) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
    }
    size_t sent = 0;
    while (sent < response.size()) {
        const ssize_t n = ::send(c, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client gave up (a cap struck)
        sent += size_t(n);
    }
    if (hold) {
        // Nothing more comes and the connection stays: the dialog's Cancel ends it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        abort.store(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until && Readable(c, 100))
            if (::recv(c, buf, sizeof buf, 0) <= 0) break;
    }
    ::close(c);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wxInitialize();
    wxLog::EnableLogging(false);
    wxSetAssertHandler(AbortOnAssert);
    char tmpl[] = "/tmp/tavori-download-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    g_base = tmpl;
    ::setenv("TMPDIR", g_base.c_str(), 1);
    std::atexit([] { ::rmdir(g_base.c_str()); });
    g_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (g_listen < 0 || ::bind(g_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(g_listen, 4) != 0 ||
        ::getsockname(g_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    g_port = ntohs(a.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool hold = data[0] & 1;
    const size_t repeat = (data[0] & 2) ? 1 + size_t(data[1]) * 4 : 1;
    const uint8_t* bytes = data + 3;
    const size_t n = size - 3;
    const size_t split = n == 0 ? 0 : data[2] % (n + 1);
    std::vector<uint8_t> response(bytes, bytes + split);
    for (size_t r = 0; r < repeat; ++r) response.insert(response.end(), bytes + split, bytes + n);

    PrivateDownloadFolder folder;
    Check(folder.Create(), "folder made");
    DownloadLimits limits;
    limits.maxBytes = 256 * 1024;
    limits.connectTimeoutMs = 2000;
    limits.stallSeconds = 2;
    std::atomic<bool> abort{false};
    std::thread server(Serve, std::cref(response), hold, std::ref(abort));
    uint32_t lastPercent = 0;
    bool percentInRange = true;
    const DownloadResult r = DownloadToFolder(
        wxString::Format("http://127.0.0.1:%d/images/fw.zip", g_port), folder, &abort,
        [&](uint32_t p) {
            if (p > 100) percentInRange = false;
            lastPercent = p;
        },
        limits);
    server.join();

    Check(percentInRange, "percent within 0..100");
    if (r.outcome == DownloadOutcome::Ok) {
        Check(r.fileName == "fw.zip", "stored under the URL's name");
        Check(lastPercent == 100, "success ends at 100 %");
        Check(r.received <= limits.maxBytes, "within the cap");
        struct stat st;
        Check(::lstat((folder.Path() + "/fw.zip").c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                  uint64_t(st.st_size) == r.received,
              "the file holds exactly what was received");
        Check(CountNames(folder.Path()) == 1, "only the download");
    } else {
        Check(r.fileName.empty(), "no name on failure");
        Check(CountNames(folder.Path()) == 0, "a failed download leaves nothing");
    }
    Check(folder.Remove(), "removal");
    Check(CountNames(g_base) == 0, "removal leaves nothing");
    return 0;
}
