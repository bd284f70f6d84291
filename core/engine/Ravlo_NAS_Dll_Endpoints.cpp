// The core's UDP endpoints and the receiver thread that reads them.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <wx/socket.h>

#include "BroadcastSocket.h"
#include "HelpersIpAddress.h"
#include "HelpersLocalAddresses.h"
#include "Ravlo_NAS_Dll.h"

namespace {
// The core whose receiver loop runs on this thread: CloseSockets asks this instead of the
// thread object, which another thread may be replacing at that moment.
thread_local const Ravlo_NAS_Dll* t_receiverOf = nullptr;
}  // namespace

// Opens one socket per local address and starts the receiver; does nothing if endpoints exist.
// m_openLock is held throughout, so opening and closing can't overlap, while m_sendLock is taken
// only briefly around the endpoint table.
bool Ravlo_NAS_Dll::EnsureSockets(int /*flag*/) {
    std::lock_guard<std::mutex> open(m_openLock);
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        if (m_endpointCount > 0) return true;
    }
    m_localAddressCount = 0;
    // The result needs no test: on failure the count stays 0, no socket is made and the function
    // returns false.
    GetLocalIPv4Numbers(m_localAddresses, MAX_ENDPOINTS, &m_localAddressCount);
    for (int i = 0; i < m_localAddressCount; ++i) {
        auto* socket = new CBroadcastSocket(this, FormatIPv4Text(m_localAddresses[i]).c_str(),
                                            MANAGEMENT_PORT);
        std::lock_guard<std::mutex> send(m_sendLock);
        // A socket that failed to open is skipped, so endpoint and address indexes can differ: if
        // the second of three addresses fails, endpoint 1 belongs to the third address.
        if (!socket->IsOk() || m_endpointCount >= MAX_ENDPOINTS) {
            delete socket;
            continue;
        }
        m_endpoints[m_endpointCount++] = socket;
    }
    // The receiver gets its own list, so it can read the sockets without taking m_sendLock.
    std::vector<CBroadcastSocket*> sockets;
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        sockets.assign(m_endpoints, m_endpoints + m_endpointCount);
    }
    if (sockets.empty()) return false;
    // The receiver owns the reading of these descriptors until CloseSockets stops it.
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without a pipe the receiver falls back to checking the stop flag every 200 ms.
        m_wakePipe[0] = m_wakePipe[1] = -1;
    }
    m_received.store(0);
    // Must be cleared before the thread starts, or the value left by an earlier CloseSockets would
    // end it at once.
    m_stopReceiver.store(false);
    m_receiver = std::thread(&Ravlo_NAS_Dll::ReceiverLoop, this, std::move(sockets), m_wakePipe[0]);
    return true;
}

bool Ravlo_NAS_Dll::OpenSockets() { return EnsureSockets(0); }

bool Ravlo_NAS_Dll::SendToSockets(const uint8_t* bytes, int length, int endpointIndex) {
    std::lock_guard<std::mutex> send(m_sendLock);
    bool sent = false;
    if (endpointIndex < 0) {
        for (int i = 0; i < m_endpointCount; ++i)
            sent |= m_endpoints[i]->SendBroadcast(bytes, length);
    } else if (endpointIndex < m_endpointCount) {
        sent = m_endpoints[endpointIndex]->SendBroadcast(bytes, length);
    }
    return sent;
}

// Works in a fixed order: empty the endpoint table, stop and join the receiver, close the pipe,
// then delete the sockets.
int Ravlo_NAS_Dll::CloseSockets() {
    if (t_receiverOf == this) {
        // Only reachable from a headless callback; the receiver cannot stop itself here.
        return 1;
    }
    std::lock_guard<std::mutex> open(m_openLock);
    std::vector<CBroadcastSocket*> closing;
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        // Once the table is emptied under m_sendLock, no sender can reach these sockets, and they
        // can be deleted later without that lock.
        for (int i = m_endpointCount - 1; i >= 0; --i) {
            closing.push_back(m_endpoints[i]);
            m_endpoints[i] = nullptr;
        }
        m_endpointCount = 0;
    }
    // Stop the reader before the descriptors close, so it never polls a reused number.
    if (m_receiver.joinable()) {
        // Set before the wake-up byte, and the only stop signal when there is no pipe.
        m_stopReceiver.store(true);
        if (m_wakePipe[1] >= 0) {
            const char stop = 1;
            // Repeated only if a signal interrupts the write.
            while (::write(m_wakePipe[1], &stop, 1) < 0 && errno == EINTR) {
            }
        }
        // m_sendLock is not held here, so a receiver in the middle of a send can finish instead of
        // deadlocking with the join.
        m_receiver.join();
    }
    for (int fd : m_wakePipe)
        if (fd >= 0) ::close(fd);
    // Marks the pipe as closed, so a later call can't close a descriptor number that has since
    // been reused.
    m_wakePipe[0] = m_wakePipe[1] = -1;
    for (CBroadcastSocket* socket : closing) delete socket;
    return 1;
}

int Ravlo_NAS_Dll::CloseAllSockets() { return CloseSockets(); }

int Ravlo_NAS_Dll::GetEndpointCount() const {
    std::lock_guard<std::mutex> send(m_sendLock);
    return m_endpointCount;
}

// Waits on all sockets plus the pipe and reads whichever are ready, until told to stop.
void Ravlo_NAS_Dll::ReceiverLoop(std::vector<CBroadcastSocket*> sockets, int wakeFd) {
    t_receiverOf = this;
    std::vector<uint8_t> buffer(RECEIVE_BUFFER_SIZE);
    std::vector<pollfd> fds;
    for (CBroadcastSocket* s : sockets) fds.push_back({s->GetDescriptor(), POLLIN, 0});
    // The pipe is the last entry, which the stop test and the bound of the socket loop depend on.
    // If it is -1, poll ignores the entry.
    fds.push_back({wakeFd, POLLIN, 0});
    for (;;) {
        // With a pipe it can wait without limit; otherwise it wakes every 200 ms to look at the
        // stop flag.
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), wakeFd >= 0 ? -1 : 200);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // CloseSockets asks us to stop.
        if (fds.back().revents || m_stopReceiver.load()) return;
        for (size_t i = 0; i + 1 < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLERR))) continue;  // an error is read off too
            // Drain a bounded number per wake-up so no endpoint starves the others.
            for (int n = 0; n < 512; ++n) {
                // A false result ends the draining of this socket for now; after 512 reads the
                // rest waits for the next poll.
                if (!sockets[i]->ReadOne(buffer.data(), int(buffer.size()))) break;
                m_received.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
}

// Takes ownership in every case: a refused socket is deleted here, an accepted one by
// CloseSockets. At least one endpoint must already be open. The running receiver has its own list
// and does not read the adopted socket.
bool Ravlo_NAS_Dll::AdoptEndpointForTest(CBroadcastSocket* socket) {
    std::lock_guard<std::mutex> open(m_openLock);
    std::lock_guard<std::mutex> send(m_sendLock);
    if (!socket || !socket->IsOk() || m_endpointCount == 0 || m_endpointCount >= MAX_ENDPOINTS) {
        delete socket;
        return false;
    }
    m_endpoints[m_endpointCount++] = socket;
    return true;
}

// Returns -1 for an index outside the table, which sets it apart from an endpoint that has sent
// nothing.
long Ravlo_NAS_Dll::GetEndpointSendCount(int index) const {
    std::lock_guard<std::mutex> send(m_sendLock);
    if (index < 0 || index >= m_endpointCount) return -1;
    return m_endpoints[index]->GetSentCount();
}
