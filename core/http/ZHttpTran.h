// A small client for HTTP-style exchanges over one TCP connection: time-outs in milliseconds,
// a cancel flag shared with the caller and a lock around the socket. No road of the product
// uses it (the release lists use the bounded HTTP client); it is kept for tools and tests.
//
// Time-outs are passed as pointers to a number of milliseconds; null means 25000 ms. Each
// operation writes back the time that was left.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <wx/string.h>
#include <wx/thread.h>

class wxSocketClient;

class ZHttpTran {
public:
    static constexpr int kDefaultTimeoutMs = 25000;
    // ReceiveAll and ReceiveHttpResponse fail beyond this many bytes unless told otherwise.
    static constexpr size_t kDefaultReceiveLimit = 16u << 20;

    // `cancel` is owned by the caller and may be null; any non-zero value asks every
    // operation to stop. It may be set from another thread.
    explicit ZHttpTran(const std::atomic<int>* cancel = nullptr);
    ZHttpTran(const ZHttpTran&) = delete;
    ZHttpTran& operator=(const ZHttpTran&) = delete;
    virtual ~ZHttpTran();

    // The toolkit's socket error code (wxSocketError) of the last failure; 0 for none.
    virtual int GetLastError();
    // 1 when it created the (non-blocking) socket, 0 when there already was one.
    virtual int Open();
    // Closes and deletes the socket; the last error becomes 0.
    virtual void Close();
    // Resolves the host and connects, waiting in one-second steps; false without a socket,
    // without a host, when cancelled or when the connection does not come up in time.
    virtual bool Connect(const wxString& host, unsigned short port, int* timeoutMs);
    // True only when the whole buffer was written.
    virtual bool Send(const void* buffer, int length, int* timeoutMs);
    // Everything until the peer closes, the time runs out or more than the receive limit
    // arrives. True when something arrived; on cancel, a socket error or the limit `out` is
    // emptied and the result is false.
    virtual bool ReceiveAll(std::string& out, int* timeoutMs);
    // Reads into the buffer until it is full, the peer closes or a wait fails; returns the
    // count, 0 when cancelled or on a socket error.
    virtual int Receive(void* buffer, int size, int* timeoutMs);
    // Reads up to and including a line feed, at most capacity - 1 bytes, always terminated.
    // `capacityLength` holds the capacity on entry and the length read on return; `error`
    // (may be null) gets the socket error, 0 for none. True when at least one byte was read
    // and the operation was not cancelled.
    virtual bool ReadLine(char* buffer, int* capacityLength, int* timeoutMs, int* error);
    // The same; returns the length read, 0 on failure.
    virtual int ReadLine(char* buffer, int capacity, int* timeoutMs, int* error);

    enum class Chunk { Data, Ended, TimedOut, Failed };
    // One wait and one read of at most 65534 bytes appended to `out`: Data (possibly none
    // after all), Ended (the peer closed), TimedOut, or Failed (cancelled, no socket, or a
    // socket error: see GetLastError).
    Chunk ReceiveChunk(std::string& out, int* timeoutMs);

    void SetReceiveLimit(size_t bytes) { m_receiveLimit = bytes; }
    size_t ReceiveLimit() const { return m_receiveLimit; }
    bool Cancelled() const { return m_cancel && m_cancel->load() != 0; }

private:
    enum class Wait { Ready, TimedOut, Failed };
    // The wait rule: one-second waits for readability or writability until time or the
    // cancel flag ends it. Lock held.
    Wait WaitReady(bool forWrite, int& remainingMs);
    // One read of what is there. Lock held.
    Chunk ReadSome(char* buffer, int size, int& remainingMs, int* count);

    int m_lastError = 0;
    const std::atomic<int>* m_cancel;
    wxCriticalSection m_lock;
    std::unique_ptr<wxSocketClient> m_socket;
    size_t m_receiveLimit = kDefaultReceiveLimit;
};

// Like ReceiveAll, but for an answer whose first line says OK and which announces its
// Content-Length, it stops as soon as the headers and that many body bytes are in (the
// connection may stay open). A Content-Length beyond the receive limit fails at once.
bool ReceiveHttpResponse(ZHttpTran& transfer, std::string& out, int* timeoutMs);
