// The firmware upload stream (TCP, normally port 8099): a 4-byte big-endian length, the file
// in blocks of at most 4096 bytes, then the device's reply byte(s).
//
// Plain POSIX sockets: every write uses MSG_NOSIGNAL (a receiver that closes mid-stream is an
// error, never SIGPIPE), and connect, writes and reads each have their own time-out. The
// device commands around the stream (address search, receiver open/close) are in the core
// (FirmwareUpload.cpp); this file knows nothing of devices.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <wx/string.h>

constexpr int UPLOAD_PORT = 8099;
constexpr size_t UPLOAD_BLOCK_SIZE = 4096;
// The length field has 32 bits: a file of 4 GiB or more cannot be announced.
constexpr uint64_t UPLOAD_MAX_FILE_SIZE = 0xFFFFFFFFull;
constexpr uint8_t UPLOAD_REPLY_TAKEN = '1';
constexpr uint8_t UPLOAD_REPLY_TAKEN_WAIT = '2';  // old devices: another byte follows later

// Time-outs of the stream. The defaults are the protocol's; tests shorten them.
struct UploadTiming {
    int connectTimeoutMs = 30000;
    int ioTimeoutMs = 30000;       // every write and every read
    int oldDeviceWaitSteps = 200;  // the wait after an old device's "2", in steps...
    int oldDeviceStepMs = 1000;    // ...of this length; the cancel flag is checked per step
};
UploadTiming GetUploadTiming();
void SetUploadTiming(const UploadTiming& timing);  // test seam

// "%d.%d.%d.%d" of an address whose first octet is the most significant byte.
wxString UploadAddressText(uint32_t address);
// 0.0.0.0, 255.255.255.255 and 127.x.x.x reach the local host on Linux: never a device's
// address.
bool IsUsableUploadAddress(uint32_t address);

// One TCP connection to a receiver; closed by the destructor.
class UploadSocket {
public:
    UploadSocket() = default;
    ~UploadSocket() { Close(); }
    UploadSocket(const UploadSocket&) = delete;
    UploadSocket& operator=(const UploadSocket&) = delete;

    // Connects to address:port (first octet most significant) within the time-out. False on
    // failure or time-out; an earlier connection is closed first.
    bool Connect(uint32_t address, int port, int timeoutMs);
    bool IsConnected() const { return m_fd >= 0; }
    // Orderly close: what is still queued is delivered, then a FIN.
    void Close();
    // Abortive close: queued data is dropped and the peer gets a reset at once.
    void Abort();
    // One send() of at most `count` bytes, waiting up to the write time-out for room.
    // `more`: further bytes follow at once, so the kernel may fill whole segments.
    // Returns the bytes taken (> 0), or -errno.
    long WriteSome(const void* bytes, size_t count, int timeoutMs, bool more = false);
    // One byte within the time-out: 1 read, 0 the peer closed or nothing came, -errno on error.
    int ReadByte(uint8_t& byte, int timeoutMs);
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

// Writes all bytes, each time the rest after what the last write took. 0 on success, else
// the error code of the first failing write (ETIMEDOUT when no room came in time).
int WriteAll(UploadSocket& socket, const void* bytes, size_t count, bool more = false);

// The file to send: a regular file below 4 GiB, opened for reading, closed by the destructor.
class UploadSourceFile {
public:
    UploadSourceFile() = default;
    ~UploadSourceFile();
    UploadSourceFile(const UploadSourceFile&) = delete;
    UploadSourceFile& operator=(const UploadSourceFile&) = delete;
    // False when the path is missing, not a regular file, unreadable or 4 GiB or larger.
    bool Open(const wxString& path);
    uint64_t Size() const { return m_size; }
    // Up to `count` bytes; 0 at the end, -errno on error.
    long Read(void* buffer, size_t count);
    int Descriptor() const { return m_fd; }
    void Close();

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// Where the stream reports its progress. The percent is only raised, never lowered.
struct UploadProgress {
    std::atomic<uint32_t>* percent = nullptr;
    std::atomic<bool>* cancel = nullptr;
    // true: firmware form, the data maps into [rangeStart, rangeEnd]; false: 0..100.
    bool mapRange = true;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 100;
    // Called with every percent value stored (test and bench seam; may be empty).
    std::function<void(uint32_t)> observer;

    bool Cancelled() const { return cancel && cancel->load(); }
    void Store(uint32_t value) const;  // unconditional
    void Raise(uint32_t value) const;  // only when above the current value
    uint32_t Mapped(uint64_t sent, uint64_t length) const;
    uint32_t End() const;
};

// Sends length, data and reads the reply over a connected socket. `oldDevice`: protocol
// level 0x2FFFFFF or lower, whose "2" is followed by the 200-second wait and a second byte.
// Returns 1 (reply "1" or "2"), -1 (write error, short file, other reply or none) or -2
// (cancelled). The reply byte (0 when none came) goes to `reply` when given; the socket is
// closed on return: reset when the upload was cancelled or the data could not all be sent
// before the reply, else closed in order.
int StreamUploadFile(UploadSocket& socket, UploadSourceFile& file, bool oldDevice,
                     const UploadProgress& progress, uint8_t* reply);
