// One UDP endpoint of the core: a datagram socket bound to 0.0.0.0:<port> with broadcasting
// enabled and without address reuse (so normally only the first endpoint of a computer opens).
// Its input is read by the core's receiver thread, which calls ReadOne when the socket is
// readable; the endpoint drops this computer's own datagrams and hands the rest to its owner.
#pragma once

#include <wx/event.h>
#include <atomic>
#include <cstdint>

#include "HelpersLocalAddresses.h"

class Ravlo_NAS_Dll;

constexpr int SOCKET_RECEIVE_BUFFER_BYTES = 4 * 1024 * 1024;  // room for a burst of answers

class CBroadcastSocket : public wxEvtHandler {
public:
    // `localAddress` is accepted and not used: every endpoint binds the any-address.
    CBroadcastSocket(Ravlo_NAS_Dll* owner, const char* localAddress, int port);
    ~CBroadcastSocket() override;
    CBroadcastSocket(const CBroadcastSocket&) = delete;
    CBroadcastSocket& operator=(const CBroadcastSocket&) = delete;

    // True when the socket opened; a failed endpoint is discarded by its caller.
    bool IsOk() const { return m_fd >= 0; }
    int GetDescriptor() const { return m_fd; }
    int GetPort() const { return m_port; }

    // One datagram to 255.255.255.255:<port>. False when nothing was sent.
    bool SendBroadcast(const uint8_t* bytes, int length);

    // Receiver thread: reads one datagram into `buffer` (RECEIVE_BUFFER_SIZE bytes). A
    // truncated or empty datagram, a read error and this computer's own datagrams are dropped;
    // anything else goes to the owner. False when nothing was waiting.
    bool ReadOne(uint8_t* buffer, int capacity);

    // True when the address is one of this computer's addresses recorded at opening.
    bool IsOwnAddress(uint32_t address) const;
    // Datagrams sent so far (for tests of the endpoint rotation).
    long GetSentCount() const { return m_sent.load(); }

private:
    Ravlo_NAS_Dll* m_owner;
    int m_port;
    int m_localAddressCount = 0;
    uint32_t m_localAddresses[MAX_LOCAL_ADDRESSES] = {};
    int m_fd = -1;
    std::atomic<long> m_sent{0};
};
