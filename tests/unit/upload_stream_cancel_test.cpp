// Cancel while the receiver takes nothing: the stream waits for room in short slices and ends
// as cancelled at once, not after the whole write time-out. Only 127.0.0.1 is contacted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "UploadStream.h"

namespace {

TEST(UploadStreamCancel, StalledReceiverEndsAtOnceWhenCancelled) {
    const UploadTiming saved = GetUploadTiming();
    UploadTiming t = saved;
    t.ioTimeoutMs = 30000;  // the real write time-out: cancel must not wait for it
    SetUploadTiming(t);
    // A listener that never accepts: the kernel takes the connection and a few buffers' worth.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

    char path[] = "/tmp/tavori-stall-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) ASSERT_EQ(::write(fd, block.data(), block.size()), ssize_t(block.size()));
    ::close(fd);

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
    ::unlink(path);
    SetUploadTiming(saved);
}

}  // namespace
