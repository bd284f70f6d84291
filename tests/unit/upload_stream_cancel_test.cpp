// Cancel while the receiver takes nothing: the stream waits for room in short slices and ends
// as cancelled at once, not after the whole write time-out; the connection is reset, so what
// was still queued does not drain to the receiver afterwards, while a finished stream closes
// in order. Only 127.0.0.1 is contacted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "UploadStream.h"

namespace tavori::test {
namespace {

// A loopback listener on a free port.
int Listen(sockaddr_in& a) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    a = sockaddr_in{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, 1) != 0)
        return -1;
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    return listener;
}

std::string TempFile(size_t megabytes) {
    char path[] = "/tmp/tavori-stall-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {};
    std::vector<char> block(1 << 20, 'x');
    for (size_t i = 0; i < megabytes; ++i)
        if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) break;
    ::close(fd);
    return path;
}

// How the receiver saw the connection end after reading everything that came.
struct Drained {
    uint64_t bytes = 0;
    bool orderly = false;  // FIN
    bool reset = false;    // ECONNRESET
};

// Reads until the end of the connection (bounded: 10 s without anything), answering '1' once
// `replyAfter` bytes have come (0: never).
Drained DrainUntilEnd(int c, uint64_t replyAfter) {
    Drained d;
    std::vector<char> buf(1 << 16);
    for (int idle = 0; idle < 100;) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            ++idle;
            continue;
        }
        idle = 0;
        const ssize_t n = ::recv(c, buf.data(), buf.size(), 0);
        if (n == 0) {
            d.orderly = true;
            break;
        }
        if (n < 0) {
            d.reset = errno == ECONNRESET;
            break;
        }
        const bool before = d.bytes < replyAfter;
        d.bytes += uint64_t(n);
        if (replyAfter && before && d.bytes >= replyAfter) ::send(c, "1", 1, MSG_NOSIGNAL);
    }
    return d;
}

TEST(UploadStreamCancel, AbortedStreamIsResetAFinishedOneClosesInOrder) {
    struct Case {
        const char* what;
        size_t megabytes;
        bool cancel;  // the receiver reads nothing until the stream has returned
        int expected;
        bool reset;
    };
    const Case cases[] = {
        {"cancelled while the receiver takes nothing", 64, true, -2, true},
        {"finished", 4, false, 1, false},
    };
    for (const Case& c : cases) {
        sockaddr_in a{};
        const int listener = Listen(a);
        ASSERT_GE(listener, 0) << c.what;
        const std::string path = TempFile(c.megabytes);
        ASSERT_FALSE(path.empty()) << c.what;
        UploadSocket socket;
        ASSERT_TRUE(socket.Connect(INADDR_LOOPBACK, ntohs(a.sin_port), 2000)) << c.what;
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(peer, 0) << c.what;
        UploadSourceFile file;
        ASSERT_TRUE(file.Open(path)) << c.what;
        const uint64_t total = 4 + (uint64_t(c.megabytes) << 20);

        std::atomic<bool> cancel{false};
        UploadProgress progress;
        progress.cancel = &cancel;
        Drained seen;
        std::thread other;
        if (c.cancel) {
            other = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                cancel = true;
            });
        } else {
            other = std::thread([&] { seen = DrainUntilEnd(peer, total); });
        }
        EXPECT_EQ(StreamUploadFile(socket, file, false, progress, nullptr), c.expected) << c.what;
        other.join();
        if (c.cancel) seen = DrainUntilEnd(peer, 0);
        EXPECT_EQ(seen.reset, c.reset) << c.what;
        EXPECT_EQ(seen.orderly, !c.reset) << c.what;
        if (c.cancel)
            EXPECT_LT(seen.bytes, total) << c.what;
        else
            EXPECT_EQ(seen.bytes, total) << c.what;
        ::close(peer);
        ::close(listener);
        ::unlink(path.c_str());
    }
}

TEST(UploadStreamCancel, StalledReceiverEndsAtOnceWhenCancelled) {
    const UploadTiming saved = GetUploadTiming();
    UploadTiming t = saved;
    t.ioTimeoutMs = 30000;  // the real write time-out: cancel must not wait for it
    SetUploadTiming(t);
    // A listener that never accepts: the kernel takes the connection and a few buffers' worth.
    sockaddr_in a{};
    const int listener = Listen(a);
    ASSERT_GE(listener, 0);
    const std::string path = TempFile(64);
    ASSERT_FALSE(path.empty());

    UploadSocket socket;
    ASSERT_TRUE(socket.Connect(INADDR_LOOPBACK, ntohs(a.sin_port), 2000));
    UploadSourceFile file;
    ASSERT_TRUE(file.Open(path));
    std::atomic<bool> cancel{false};
    std::atomic<uint32_t> percent{0};
    UploadProgress progress;
    progress.cancel = &cancel;
    progress.percent = &percent;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StreamUploadFile(socket, file, false, progress, nullptr), -2);
    const auto took = std::chrono::steady_clock::now() - start;
    canceller.join();
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_LT(percent.load(), 20u);  // the stall happened mid-stream
    ::close(listener);
    ::unlink(path.c_str());
    SetUploadTiming(saved);
}

}  // namespace
}  // namespace tavori::test
