// A small TCP receiver of the firmware upload stream for tests and benches: it accepts
// connections on a given address, reads the 4-byte big-endian length and exactly that many
// bytes, then answers as told. Header-only, plain POSIX, no wx. Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavori::test {

// Copied into the sink before its thread starts and not changed afterwards, so the workers read it
// without a lock.
struct UploadSinkBehaviour {
    enum Reply { kByte, kCloseNoByte, kSilent, kCloseMidStream };
    Reply reply = kByte;
    uint8_t byte = '1';
    uint8_t secondByte = 0;  // sent `secondDelayMs` after the first when not 0
    int secondDelayMs = 0;
    uint64_t closeAfter = 0;  // kCloseMidStream: bytes of data read before closing
    int silentMs = 0;         // kSilent: how long to hold the connection open
    bool keepData = true;     // keep the received bytes (small files only)
    int maxConnections = 1;   // then the listener stops
    int acceptTimeoutMs = 60000;
};

// Outcome of one connection. If the peer stops before the 4 prefix bytes are in, prefix stays
// empty and announced and checksum stay 0. received below announced means a stream cut short by
// either side. peer is in host byte order, like the address given to the constructor.
struct UploadSinkResult {
    bool connected = false;
    uint32_t announced = 0;
    uint64_t received = 0;
    uint64_t checksum = 0;  // FNV-1a of the data
    std::vector<uint8_t> data;
    std::vector<uint8_t> prefix;
    uint32_t peer = 0;
};

// Can be chained: pass FNV_START first, then the previous result for each following chunk. The
// value does not depend on how the data was split, and n = 0 returns h unchanged.
inline uint64_t Fnv1a(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
constexpr uint64_t FNV_START = 14695981039346656037ull;

// One thread accepts, one more per connection runs Serve, and finished results are collected under
// m_mutex. Check Ok() after construction: when bind or listen fails, no thread is started.
class UploadSink {
public:
    // Listens on address:port (address first octet most significant; port 0 = any free one).
    UploadSink(uint32_t address, int port, UploadSinkBehaviour behaviour) : m_behaviour(behaviour) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Allows binding a port on which connections of an earlier sink are still in TIME_WAIT.
        int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_fd, 8) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        // Read back from the socket, so that with port 0 Port() tells the number the kernel chose.
        m_port = ntohs(a.sin_port);
        // Started last, once the members are initialised and the socket listens; a client may
        // connect as soon as the constructor returns.
        m_thread = std::thread([this] { Run(); });
    }
    ~UploadSink() {
        // The order matters: the flag ends the waits, the join waits for Run and through it for
        // the workers, and only then may the socket they depend on be closed.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    int Port() const { return m_port; }
    // Counts accepted connections, including those still being served; WaitResults counts ended
    // ones.
    int Connections() const { return m_connections.load(); }

    // Waits (bounded) until `n` connections have ended; returns their results.
    std::vector<UploadSinkResult> WaitResults(size_t n, int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [&] { return m_results.size() >= n; });
        // A copy of what is there, which may be fewer than n after a timeout or more than n. The
        // order is that in which connections ended, not that in which they were accepted.
        return m_results;
    }

private:
    // Reads n bytes; `got` counts what arrived even when the peer stopped early.
    static bool ReadFull(int fd, uint8_t* p, size_t n, const std::atomic<bool>& stop,
                         size_t* got = nullptr) {
        if (got) *got = 0;
        while (n > 0) {
            pollfd pf{fd, POLLIN, 0};
            // Waits in 200 ms slices so that a stop request is noticed soon even when the peer
            // sends nothing.
            const int r = ::poll(&pf, 1, 200);
            if (stop) return false;
            if (r <= 0) {
                if (r < 0 && errno != EINTR) return false;
                // 300 empty slices of 200 ms make the 60 s. Any data resets the count, so a slow
                // but steady upload is not cut off.
                if (++m_idle > 300) return false;  // 60 s without data
                continue;
            }
            m_idle = 0;
            const ssize_t r2 = ::recv(fd, p, n, 0);
            // 0 means the peer closed its side, a negative value is an error; both end the read
            // with a partial count in got.
            if (r2 <= 0) return false;
            p += r2;
            n -= size_t(r2);
            if (got) *got += size_t(r2);
        }
        return true;
    }

    void Serve(int c, uint32_t peer) {
        UploadSinkResult r;
        r.connected = true;
        r.peer = peer;
        uint8_t prefix[4];
        if (ReadFull(c, prefix, 4, m_stop)) {
            r.prefix.assign(prefix, prefix + 4);
            // Big-endian: the bytes 00 00 01 02 announce 258 bytes.
            r.announced = uint32_t(prefix[0]) << 24 | uint32_t(prefix[1]) << 16 |
                          uint32_t(prefix[2]) << 8 | prefix[3];
            uint64_t want = r.announced;
            // With 5000 announced and closeAfter 1000, reading stops at 1000 and the connection is
            // closed without an answer. A closeAfter above the announced length has no effect on
            // how much is read.
            if (m_behaviour.reply == UploadSinkBehaviour::kCloseMidStream)
                want = std::min<uint64_t>(want, m_behaviour.closeAfter);
            r.checksum = FNV_START;
            std::vector<uint8_t> buf(1 << 16);
            bool ok = true;
            while (r.received < want) {
                // Never asks for more than is still due: 100000 announced bytes are read as 65536
                // and then 34464.
                const size_t n = size_t(std::min<uint64_t>(buf.size(), want - r.received));
                size_t got = 0;
                ok = ReadFull(c, buf.data(), n, m_stop, &got);
                // Done before ok is looked at, so the bytes of an interrupted chunk still count in
                // checksum, data and received.
                r.checksum = Fnv1a(r.checksum, buf.data(), got);
                if (m_behaviour.keepData) r.data.insert(r.data.end(), buf.data(), buf.data() + got);
                r.received += got;
                if (!ok) break;
            }
            // A broken stream gets no reply. An announced length of 0 skips the loop with ok still
            // true and is answered at once.
            if (ok) Answer(c);
        }
        ::close(c);
        // The result is published after the close, so a caller that sees it knows the connection
        // has ended.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(r));
        m_cv.notify_all();
    }

    void Answer(int c) {
        switch (m_behaviour.reply) {
            case UploadSinkBehaviour::kByte:
                ::send(c, &m_behaviour.byte, 1, MSG_NOSIGNAL);
                if (m_behaviour.secondByte) {
                    SleepBounded(m_behaviour.secondDelayMs);
                    ::send(c, &m_behaviour.secondByte, 1, MSG_NOSIGNAL);
                }
                // Let the client read before the close.
                SleepBounded(200);
                break;
            case UploadSinkBehaviour::kSilent:
                SleepBounded(m_behaviour.silentMs);
                break;
            case UploadSinkBehaviour::kCloseNoByte:
            case UploadSinkBehaviour::kCloseMidStream:
                break;
        }
    }

    // Sleeps in steps of 20 ms, rounding up (50 becomes 60), and returns early once m_stop is set.
    // 0 or less does not wait.
    void SleepBounded(int ms) {
        for (int waited = 0; waited < ms && !m_stop; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    void Run() {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(m_behaviour.acceptTimeoutMs);
        std::vector<std::thread> workers;
        // Ends on a stop request, after maxConnections accepted connections, or at the accept
        // deadline. The deadline limits accepting only; connections already taken are served to
        // their end.
        while (!m_stop && m_connections < m_behaviour.maxConnections &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd pf{m_fd, POLLIN, 0};
            // A timeout every 100 ms lets the loop look at its conditions again.
            if (::poll(&pf, 1, 100) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const int c = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
            if (c < 0) continue;
            ++m_connections;
            const uint32_t peer = ntohl(from.sin_addr.s_addr);
            workers.emplace_back([this, c, peer] { Serve(c, peer); });
        }
        // The workers use this object, so they must finish before this thread does.
        for (std::thread& t : workers) t.join();
    }

    // Static because ReadFull is static, and thread_local so that each worker counts the idle time
    // of its own connection.
    static thread_local int m_idle;
    UploadSinkBehaviour m_behaviour;
    int m_fd = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<UploadSinkResult> m_results;
};

inline thread_local int UploadSink::m_idle = 0;

}  // namespace tavori::test
