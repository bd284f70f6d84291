#include "BroadcastSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Ravlo_NAS_Dll.h"

CBroadcastSocket::CBroadcastSocket(Ravlo_NAS_Dll* owner, const char* /*localAddress*/, int port)
    : m_owner(owner), m_port(port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(uint16_t(port));
    // No SO_REUSEADDR: a second endpoint on the same port must fail to bind.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        return;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // A burst of thousands of answers must not overflow the default receive buffer.
    int rcv = SOCKET_RECEIVE_BUFFER_BYTES;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &rcv, sizeof rcv) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
    m_fd = fd;
    GetLocalIPv4Numbers(m_localAddresses, MAX_LOCAL_ADDRESSES, &m_localAddressCount);
}

CBroadcastSocket::~CBroadcastSocket() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CBroadcastSocket::SendBroadcast(const uint8_t* bytes, int length) {
    if (m_fd < 0 || !bytes || length <= 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(uint16_t(m_port));
    ssize_t n = -1;
    // The descriptor is non-blocking for the reader; a full send buffer (a burst of details
    // requests) gets a short, bounded wait for room instead of losing the datagram.
    for (int attempt = 0; attempt < 20; ++attempt) {
        n = ::sendto(m_fd, bytes, size_t(length), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to);
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    if (n != length) return false;
    m_sent.fetch_add(1);
    return true;
}

bool CBroadcastSocket::IsOwnAddress(uint32_t address) const {
    for (int i = 0; i < m_localAddressCount; ++i)
        if (m_localAddresses[i] == address) return true;
    return false;
}

bool CBroadcastSocket::ReadOne(uint8_t* buffer, int capacity) {
    if (m_fd < 0) return false;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC makes the result the datagram's real size, so truncation is visible.
    const ssize_t n = ::recvfrom(m_fd, buffer, size_t(capacity), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) return errno == EINTR;         // EAGAIN: nothing more waiting
    if (n == 0 || n > capacity) return true;  // empty or truncated: dropped
    const uint32_t sender = ntohl(from.sin_addr.s_addr);
    if (IsOwnAddress(sender)) return true;  // our own broadcast coming back
    if (m_owner) m_owner->OnDatagram(sender, buffer, int(n));
    return true;
}
