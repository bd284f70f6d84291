#include "HelpersIcmp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kEchoSize = 36;

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool ResolveHost(const char* host, in_addr& out) {
    if (inet_pton(AF_INET, host, &out) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

void BuildEchoRequest(unsigned char* packet, uint16_t identifier, uint16_t sequence) {
    std::memset(packet, 0, kEchoSize);
    packet[0] = 8;  // echo request
    packet[1] = 0;
    packet[4] = static_cast<unsigned char>(identifier >> 8);
    packet[5] = static_cast<unsigned char>(identifier);
    packet[6] = static_cast<unsigned char>(sequence >> 8);
    packet[7] = static_cast<unsigned char>(sequence);
    timeval now{};
    gettimeofday(&now, nullptr);
    const uint32_t sec = static_cast<uint32_t>(now.tv_sec);
    const uint32_t usec = static_cast<uint32_t>(now.tv_usec);
    std::memcpy(packet + 28, &sec, 4);
    std::memcpy(packet + 32, &usec, 4);
    const uint16_t sum = InternetChecksum(packet, kEchoSize);
    packet[2] = static_cast<unsigned char>(sum >> 8);
    packet[3] = static_cast<unsigned char>(sum);
}

// A raw socket delivers the IP header first; a datagram ICMP socket starts at the ICMP
// header and its kernel replaces the identifier with the socket's own, filtering replies.
bool IsOurReply(const unsigned char* data, size_t length, bool raw, uint16_t identifier) {
    size_t offset = 0;
    if (raw) {
        if (length < 1) return false;
        offset = size_t(data[0] & 0x0F) * 4;
    }
    if (length < offset || length - offset < kEchoSize) return false;
    const unsigned char* icmp = data + offset;
    if (icmp[0] != 0) return false;
    if (!raw) return true;
    const uint16_t id = uint16_t((icmp[4] << 8) | icmp[5]);
    return id == identifier;
}

}  // namespace

uint16_t InternetChecksum(const void* data, size_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2) sum += uint32_t((bytes[i] << 8) | bytes[i + 1]);
    if (i < length) sum += uint32_t(bytes[i] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

int IcmpEchoPing(const char* host, int count, int timeoutSeconds, bool singleReceive,
                 bool* answered) {
    if (!host || count < 1 || timeoutSeconds < 1) return EINVAL;
    in_addr target{};
    if (!ResolveHost(host, target)) return EHOSTUNREACH;

    bool raw = false;
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0) return errno ? errno : EPERM;
    Socket sock(fd);
    int rcvbuf = 51200;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof(rcvbuf));
    timeval oneSecond{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &oneSecond, sizeof(oneSecond)) != 0) return errno;

    const uint16_t identifier = static_cast<uint16_t>(getpid() & 0xFFFF);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    bool gotReply = false;
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
        unsigned char packet[kEchoSize];
        BuildEchoRequest(packet, identifier, static_cast<uint16_t>(i));
        if (sendto(fd, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) <
            0) {
            result = errno;
            std::fprintf(stderr, "\nError: Unable to ping host: %s\n", std::strerror(result));
            break;
        }
        bool counted = false;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            unsigned char buf[2048];
            const ssize_t n = recv(fd, buf, sizeof(buf), 0);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
            if (n > 0 && IsOurReply(buf, size_t(n), raw, identifier)) {
                counted = true;
                gotReply = true;
            }
            if (singleReceive) break;
            if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(timeoutSeconds))
                break;
        }
        if (!counted) {
            result = EAGAIN;
            std::fprintf(stderr, "\nError: Error waiting for packet response: %s\n",
                         std::strerror(result));
        }
    }
    if (answered) *answered = gotReply;
    return result;
}

int HelperStub() { return 0; }
