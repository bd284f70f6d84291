#include "ZHttpTran.h"

#include <algorithm>
#include <chrono>

#include <wx/socket.h>

#include "HttpText.h"

namespace {

constexpr int kChunkBytes = 65534;
constexpr long kSocketTimeoutSeconds = 25;
// The cancel flag is tested between steps, so this bounds how late a cancel is noticed during a
// wait.
constexpr int kWaitStepMs = 1000;

using Clock = std::chrono::steady_clock;

int StartingTime(const int* timeoutMs) {
    return timeoutMs ? *timeoutMs : ZHttpTran::kDefaultTimeoutMs;
}

// Writes the time left back to the caller's time-out when the operation ends.
class TimeLeft {
public:
    explicit TimeLeft(int* timeoutMs) : m_target(timeoutMs), m_remaining(StartingTime(timeoutMs)) {}
    ~TimeLeft() {
        if (m_target) *m_target = m_remaining > 0 ? m_remaining : 0;
    }
    int& Get() { return m_remaining; }

private:
    int* m_target;
    int m_remaining;
};

int ElapsedMs(Clock::time_point since) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

}  // namespace

ZHttpTran::ZHttpTran(const std::atomic<int>* cancel) : m_cancel(cancel) {}

// Defined here because deleting the socket needs the complete wxSocketClient, which the header
// only declares. A Close overridden in a derived class is not reached from here.
ZHttpTran::~ZHttpTran() { Close(); }

int ZHttpTran::GetLastError() { return m_lastError; }

int ZHttpTran::Open() {
    wxCriticalSectionLocker guard(m_lock);
    if (m_socket) return 0;
    // Reads and writes take what is there; the waits are this class's own.
    m_socket.reset(new wxSocketClient(wxSOCKET_NOWAIT));
    m_socket->SetTimeout(kSocketTimeoutSeconds);
    return 1;
}

void ZHttpTran::Close() {
    wxCriticalSectionLocker guard(m_lock);
    if (m_socket) {
        if (m_socket->IsConnected()) m_socket->Close();
        m_socket.reset();
    }
    m_lastError = 0;
}

bool ZHttpTran::Connect(const wxString& host, unsigned short port, int* timeoutMs) {
    wxCriticalSectionLocker guard(m_lock);
    if (!m_socket || host.empty() || Cancelled()) return false;
    TimeLeft left(timeoutMs);
    wxIPV4address address;
    if (!address.Hostname(host) || !address.Service(port)) {
        m_lastError = wxSOCKET_NOHOST;
        return false;
    }
    m_socket->SetTimeout(1);
    bool connected = m_socket->Connect(address, false);
    while (!connected && left.Get() > 0 && !Cancelled()) {
        const Clock::time_point start = Clock::now();
        const bool settled = m_socket->WaitOnConnect(0, std::min(kWaitStepMs, left.Get()));
        left.Get() -= ElapsedMs(start);
        connected = m_socket->IsConnected();
        if (settled) break;  // connected or refused
    }
    m_socket->SetTimeout(kSocketTimeoutSeconds);
    if (!connected)
        m_lastError = m_socket->LastError() != wxSOCKET_NOERROR ? int(m_socket->LastError())
                                                                : int(wxSOCKET_TIMEDOUT);
    return connected && !Cancelled();
}

ZHttpTran::Wait ZHttpTran::WaitReady(bool forWrite, int& remainingMs) {
    m_socket->SetTimeout(1);
    Wait result = Wait::TimedOut;
    while (remainingMs > 0) {
        if (Cancelled()) {
            result = Wait::Failed;
            break;
        }
        const Clock::time_point start = Clock::now();
        const long step = std::min(kWaitStepMs, remainingMs);
        const bool ready =
            forWrite ? m_socket->WaitForWrite(0, step) : m_socket->WaitForRead(0, step);
        remainingMs -= ElapsedMs(start);
        if (ready) {
            result = Wait::Ready;
            break;
        }
        const wxSocketError error = m_socket->LastError();
        if (error != wxSOCKET_NOERROR && error != wxSOCKET_WOULDBLOCK &&
            error != wxSOCKET_TIMEDOUT) {
            m_lastError = error;
            result = Wait::Failed;
            break;
        }
    }
    if (result == Wait::Ready && Cancelled()) result = Wait::Failed;
    m_socket->SetTimeout(kSocketTimeoutSeconds);
    return result;
}

ZHttpTran::Chunk ZHttpTran::ReadSome(char* buffer, int size, int& remainingMs, int* count) {
    *count = 0;
    switch (WaitReady(false, remainingMs)) {
        case Wait::Ready:
            break;
        case Wait::TimedOut:
            return Chunk::TimedOut;
        case Wait::Failed:
            return Chunk::Failed;
    }
    m_socket->Read(buffer, wxUint32(size));
    *count = int(m_socket->LastReadCount());
    if (*count > 0) return Chunk::Data;
    if (m_socket->IsClosed() || !m_socket->IsConnected()) return Chunk::Ended;
    const wxSocketError error = m_socket->LastError();
    if (error == wxSOCKET_NOERROR || error == wxSOCKET_WOULDBLOCK)
        return Chunk::Data;  // nothing after all; the caller waits again
    m_lastError = error;
    return Chunk::Failed;
}

bool ZHttpTran::Send(const void* buffer, int length, int* timeoutMs) {
    wxCriticalSectionLocker guard(m_lock);
    TimeLeft left(timeoutMs);
    if (!m_socket || (!buffer && length > 0) || length < 0) return false;
    const char* data = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        if (WaitReady(true, left.Get()) != Wait::Ready)
            return false;  // out of time (or cancelled) before everything was written
        m_socket->Write(data + sent, wxUint32(length - sent));
        const int n = int(m_socket->LastWriteCount());
        if (n == 0) {
            const wxSocketError error = m_socket->LastError();
            if (error != wxSOCKET_NOERROR && error != wxSOCKET_WOULDBLOCK) {
                m_lastError = error;
                return false;
            }
        }
        sent += n;
    }
    return !Cancelled();
}

ZHttpTran::Chunk ZHttpTran::ReceiveChunk(std::string& out, int* timeoutMs) {
    wxCriticalSectionLocker guard(m_lock);
    TimeLeft left(timeoutMs);
    if (!m_socket) return Chunk::Failed;
    const size_t before = out.size();
    out.resize(before + kChunkBytes);
    int count = 0;
    const Chunk result = ReadSome(&out[before], kChunkBytes, left.Get(), &count);
    out.resize(before + size_t(count));
    return result;
}

bool ZHttpTran::ReceiveAll(std::string& out, int* timeoutMs) {
    wxCriticalSectionLocker guard(m_lock);
    TimeLeft left(timeoutMs);
    out.clear();
    for (;;) {
        const Chunk result = ReceiveChunk(out, &left.Get());
        if (result == Chunk::Failed || out.size() > m_receiveLimit) {
            out.clear();
            return false;
        }
        if (result != Chunk::Data) break;
    }
    return !out.empty();
}

int ZHttpTran::Receive(void* buffer, int size, int* timeoutMs) {
    wxCriticalSectionLocker guard(m_lock);
    TimeLeft left(timeoutMs);
    if (!m_socket || !buffer || size <= 0) return 0;
    char* data = static_cast<char*>(buffer);
    int got = 0;
    while (got < size) {
        int count = 0;
        const Chunk result = ReadSome(data + got, size - got, left.Get(), &count);
        got += count;
        if (result == Chunk::Failed) return 0;
        if (result != Chunk::Data) break;
    }
    return Cancelled() ? 0 : got;
}

bool ZHttpTran::ReadLine(char* buffer, int* capacityLength, int* timeoutMs, int* error) {
    if (error) *error = 0;
    if (!buffer || !capacityLength || *capacityLength <= 0) return false;
    wxCriticalSectionLocker guard(m_lock);
    TimeLeft left(timeoutMs);
    const int capacity = *capacityLength;
    int got = 0;
    int failure = 0;
    while (m_socket && got < capacity - 1) {
        int count = 0;
        const Chunk result = ReadSome(buffer + got, 1, left.Get(), &count);
        got += count;
        if (result == Chunk::Failed && !Cancelled()) failure = m_lastError;
        if (result != Chunk::Data || (count == 1 && buffer[got - 1] == '\n')) break;
    }
    buffer[got] = '\0';
    *capacityLength = got;
    if (error) *error = failure;
    return got > 0 && !Cancelled();
}

int ZHttpTran::ReadLine(char* buffer, int capacity, int* timeoutMs, int* error) {
    int length = capacity;
    return ReadLine(buffer, &length, timeoutMs, error) ? length : 0;
}

bool ReceiveHttpResponse(ZHttpTran& transfer, std::string& out, int* timeoutMs) {
    TimeLeft left(timeoutMs);
    out.clear();
    const uint64_t limit = transfer.ReceiveLimit();
    bool known = false;
    uint64_t total = 0;
    for (;;) {
        const ZHttpTran::Chunk result = transfer.ReceiveChunk(out, &left.Get());
        if (result == ZHttpTran::Chunk::Failed || out.size() > limit) {
            out.clear();
            return false;
        }
        if (!known) {
            const HttpLength length = HttpAnswerLength(out.data(), out.size(), limit, &total);
            if (length == HttpLength::TooLarge) {
                out.clear();
                return false;
            }
            known = length == HttpLength::Known;
        }
        if (known && out.size() >= total) break;
        if (result != ZHttpTran::Chunk::Data) break;
    }
    return !out.empty();
}
