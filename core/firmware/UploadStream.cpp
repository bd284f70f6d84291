#include "UploadStream.h"

#include "HelpersIpAddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex g_timingLock;
UploadTiming g_timing;

// poll() for one event, restarting after signals with the time that is left.
int PollFor(int fd, short events, int timeoutMs) {
    // The deadline is fixed once, so repeated signals cannot stretch the wait. The result is the
    // event bits when something happened, 0 on timeout and a negative errno on failure; callers
    // rely on these three signs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, left > 0 ? int(left) : 0);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -errno;
        if (r == 0) return 0;
        return p.revents;
    }
}

// Holds back partial segments while the data is sent block by block; the last block's cork is
// pulled out so the device gets everything at once.
void SetCork(int fd, bool on) {
    const int value = on ? 1 : 0;
    ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

// Hands the kernel up to `count` bytes of the file at `offset` in one sendfile call, straight
// from the page cache (no copy through this process); the offset advances by what it took.
// Returns the bytes taken (> 0) or an error: EINVAL/ENOSYS when the file cannot be sent this
// way; EIO when the file ended early; another errno on a socket error; ETIMEDOUT without room
// in time. While the receiver takes nothing, the wait for room is cut into slices so that a
// cancel is noticed (ECANCELED) without waiting for the whole write time-out.
long SendFileSome(int socketFd, int fileFd, off_t& offset, size_t count, int timeoutMs,
                  const UploadProgress& progress) {
    constexpr int kSliceMs = 50;
    int waitedMs = 0;
    for (;;) {
        const ssize_t n = ::sendfile(socketFd, fileFd, &offset, count);
        if (n > 0) return long(n);
        if (n == 0) return -EIO;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -errno;
        if (waitedMs >= timeoutMs) return -ETIMEDOUT;
        const int slice = std::min(kSliceMs, timeoutMs - waitedMs);
        const int ev = PollFor(socketFd, POLLOUT, slice);
        if (ev < 0) return ev;
        if (ev == 0) waitedMs += slice;
        if (progress.Cancelled()) return -ECANCELED;
    }
}

// The device's reply byte within the read time-out, as UploadSocket::ReadByte; the wait is
// cut into slices so that a cancel ends it (0, nothing read) while the data still drains.
int ReadReply(UploadSocket& socket, uint8_t& byte, int timeoutMs, const UploadProgress& progress) {
    constexpr int kSliceMs = 50;
    for (int waitedMs = 0; waitedMs < timeoutMs; waitedMs += kSliceMs) {
        const int ev =
            PollFor(socket.Descriptor(), POLLIN, std::min(kSliceMs, timeoutMs - waitedMs));
        if (ev != 0) return socket.ReadByte(byte, timeoutMs - waitedMs);
        if (progress.Cancelled()) return 0;
    }
    return 0;
}

}  // namespace

UploadTiming GetUploadTiming() {
    std::lock_guard<std::mutex> lock(g_timingLock);
    return g_timing;
}

void SetUploadTiming(const UploadTiming& timing) {
    std::lock_guard<std::mutex> lock(g_timingLock);
    g_timing = timing;
}

wxString UploadAddressText(uint32_t a) { return wxString(FormatIPv4Text(a)); }

bool IsUsableUploadAddress(uint32_t address) {
    return address != 0 && address != 0xFFFFFFFFu && (address >> 24) != 127;
}

// ---- UploadSocket ------------------------------------------------------------------------

bool UploadSocket::Connect(uint32_t address, int port, int timeoutMs) {
    Close();
    // The address search keeps this computer's own and loopback addresses out; the socket
    // itself refuses only the two that never name one peer.
    if (address == 0 || address == 0xFFFFFFFFu || port <= 0 || port > 65535) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(address);
    int r = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (r != 0 && errno == EINPROGRESS) {
        const int ev = PollFor(fd, POLLOUT, timeoutMs);
        int err = 0;
        socklen_t len = sizeof err;
        if (ev > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) r = 0;
    }
    if (r != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void UploadSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void UploadSocket::Abort() {
    if (m_fd >= 0) {
        // Zero linger: close() drops the unsent data and sends a reset instead of a FIN.
        const linger hard{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    Close();
}

long UploadSocket::WriteSome(const void* bytes, size_t count, int timeoutMs, bool more) {
    if (m_fd < 0) return -ENOTCONN;
    // MSG_NOSIGNAL makes a write to a connection the device has closed return an error instead of
    // raising SIGPIPE, which by default would end the process.
    const int flags = MSG_NOSIGNAL | (more ? MSG_MORE : 0);
    for (;;) {
        const ssize_t n = ::send(m_fd, bytes, count, flags);
        // A send of zero bytes is turned into an error, since WriteAll would otherwise loop
        // without advancing.
        if (n >= 0) return n > 0 ? long(n) : -EIO;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -errno;
        // The timeout covers one wait for buffer space, not the whole transfer, so a slow device
        // that keeps reading is not cut off.
        const int ev = PollFor(m_fd, POLLOUT, timeoutMs);
        if (ev == 0) return -ETIMEDOUT;
        if (ev < 0) return ev;
        // POLLERR/POLLHUP: the next send() reports the error itself.
    }
}

int UploadSocket::ReadByte(uint8_t& byte, int timeoutMs) {
    if (m_fd < 0) return -ENOTCONN;
    for (;;) {
        const ssize_t n = ::recv(m_fd, &byte, 1, 0);
        if (n == 1) return 1;
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -errno;
        const int ev = PollFor(m_fd, POLLIN, timeoutMs);
        if (ev == 0) return 0;
        if (ev < 0) return ev;
        // Returning whatever this recv() gives, instead of looping, keeps a hang-up that poll()
        // reports at once from spinning here.
        if (!(ev & POLLIN)) {
            // Error or hang-up without data: let recv() say which.
            const ssize_t m = ::recv(m_fd, &byte, 1, 0);
            return m == 1 ? 1 : (m == 0 ? 0 : -errno);
        }
    }
}

int WriteAll(UploadSocket& socket, const void* bytes, size_t count, bool more) {
    const int timeoutMs = GetUploadTiming().ioTimeoutMs;
    const auto* p = static_cast<const uint8_t*>(bytes);
    // One call may take only part of the bytes, so the rest is offered again. The sign flips on
    // the way out: WriteSome gives a negative errno, this function a positive one, and 0 means
    // everything was handed to the socket.
    while (count > 0) {
        const long n = socket.WriteSome(p, count, timeoutMs, more);
        if (n < 0) return int(-n);
        p += n;
        count -= size_t(n);
    }
    return 0;
}

// ---- UploadSourceFile ------------------------------------------------------------------

UploadSourceFile::~UploadSourceFile() { Close(); }

bool UploadSourceFile::Open(const wxString& path) {
    Close();
    if (path.empty()) return false;
    // O_NONBLOCK only for the open itself: a FIFO must not hold the thread; it is refused below.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        uint64_t(st.st_size) > UPLOAD_MAX_FILE_SIZE) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The members are set only after every check has passed, so a failed Open leaves the object
    // closed with size 0. The size is taken once here and becomes the length announced to the
    // device.
    m_fd = fd;
    m_size = uint64_t(st.st_size);
    return true;
}

long UploadSourceFile::Read(void* buffer, size_t count) {
    if (m_fd < 0) return -EBADF;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, count);
        if (n >= 0) return long(n);
        if (errno != EINTR) return -errno;
    }
}

void UploadSourceFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

// ---- progress --------------------------------------------------------------------------

void UploadProgress::Store(uint32_t value) const {
    if (percent) percent->store(value);
    if (observer) observer(value);
}

void UploadProgress::Raise(uint32_t value) const {
    // With a percent target the value only moves up, and the observer hears of increases only.
    // Without one there is nothing to compare with, so every value is passed on.
    if (percent && value <= percent->load()) return;
    Store(value);
}

uint32_t UploadProgress::Mapped(uint64_t sent, uint64_t length) const {
    // An empty file counts as complete, which also avoids dividing by zero. With 3000 of 4000
    // bytes sent the plain form gives 75; a range of 10 to 20 gives 10 + 10 * 3000 / 4000 = 17,
    // the fraction being dropped.
    if (length == 0) return End();
    if (!mapRange) return uint32_t(sent * 100 / length);
    // 64 bits: the share times the range must not wrap for files of hundreds of MB.
    const int64_t span = int64_t(rangeEnd) - int64_t(rangeStart);
    const int64_t p = int64_t(rangeStart) + span * int64_t(sent) / int64_t(length);
    return p < 0 ? 0u : uint32_t(p);
}

uint32_t UploadProgress::End() const {
    return mapRange ? uint32_t(rangeEnd < 0 ? 0 : rangeEnd) : 100u;
}

// ---- the stream ------------------------------------------------------------------------

int StreamUploadFile(UploadSocket& socket, UploadSourceFile& file, bool oldDevice,
                     const UploadProgress& progress, uint8_t* reply) {
    // Until the reply has been read, leaving means the upload was given up (cancel, or a
    // stream that cannot be completed): the connection is then reset, so nothing that is still
    // queued drains to the device after the upload has ended.
    struct CloseOnExit {
        UploadSocket& s;
        UploadSourceFile& f;
        bool abort = true;
        ~CloseOnExit() {
            f.Close();
            if (abort)
                s.Abort();
            else
                s.Close();
        }
    } closer{socket, file};
    const UploadTiming timing = GetUploadTiming();
    const uint64_t length = file.Size();
    if (!socket.IsConnected() || length > UPLOAD_MAX_FILE_SIZE) return -1;

    const uint8_t prefix[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                               uint8_t(length)};
    // MSG_MORE while data follows: the 4-byte length and the first data then travel in
    // full-size segments instead of one small packet.
    if (WriteAll(socket, prefix, sizeof prefix, length > 0) != 0) return -1;
    progress.Store(5);
    if (progress.Cancelled()) return -2;

    // The data goes out with sendfile, many blocks per call: a call per 4096 bytes costs more
    // than the copy itself. Progress and cancel still follow the 4096-byte blocks: after each
    // call, every block boundary it passed raises the percent and is a cancel point. A file
    // that cannot be sent that way falls back to reading it block by block.
    constexpr size_t kBlocksPerCall = 16;  // 64 KiB: the calls stop costing more than the copy
    uint8_t buffer[UPLOAD_BLOCK_SIZE];
    uint64_t sent = 0;      // handed to the kernel
    uint64_t reported = 0;  // the last block boundary whose percent was raised
    off_t offset = 0;
    bool useSendfile = true;
    bool cancelled = false;
    SetCork(socket.Descriptor(), true);
    while (sent < length && !cancelled) {
        if (useSendfile) {
            const size_t want =
                size_t(std::min<uint64_t>(UPLOAD_BLOCK_SIZE * kBlocksPerCall, length - sent));
            const long n = SendFileSome(socket.Descriptor(), file.Descriptor(), offset, want,
                                        timing.ioTimeoutMs, progress);
            if (n == -ECANCELED) break;
            if (n == -EINVAL || n == -ENOSYS) {
                useSendfile = false;
                if (::lseek(file.Descriptor(), offset, SEEK_SET) != offset) return -1;
                continue;
            }
            // The device expects exactly the announced length: a file that shrank or cannot
            // be read ends the upload as a failure, never as a shorter stream.
            if (n < 0) return -1;
            sent = uint64_t(offset);
        } else {
            const size_t want = size_t(std::min<uint64_t>(UPLOAD_BLOCK_SIZE, length - sent));
            const long got = file.Read(buffer, want);
            if (got <= 0) return -1;
            sent += uint64_t(got);
            offset += off_t(got);
            if (WriteAll(socket, buffer, size_t(got), sent < length) != 0) return -1;
        }
        if (sent >= length) SetCork(socket.Descriptor(), false);
        while (!cancelled && reported < sent) {
            const uint64_t next = std::min<uint64_t>(reported + UPLOAD_BLOCK_SIZE, length);
            if (next > sent) break;
            reported = next;
            progress.Raise(progress.Mapped(reported, length));
            cancelled = progress.Cancelled();
        }
        cancelled = cancelled || progress.Cancelled();
    }
    file.Close();
    if (progress.Cancelled()) return -2;

    uint8_t byte = 0;
    if (ReadReply(socket, byte, timing.ioTimeoutMs, progress) != 1) byte = 0;
    if (progress.Cancelled()) return -2;
    closer.abort = false;
    if (oldDevice && byte == UPLOAD_REPLY_TAKEN_WAIT) {
        for (int i = 0; i < timing.oldDeviceWaitSteps && !progress.Cancelled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(timing.oldDeviceStepMs));
        // The second byte replaces the first; when none comes the first one stands.
        if (!progress.Cancelled()) socket.ReadByte(byte, timing.ioTimeoutMs);
    }
    socket.Close();
    if (progress.Cancelled()) return -2;
    if (reply) *reply = byte;
    if (byte == UPLOAD_REPLY_TAKEN || byte == UPLOAD_REPLY_TAKEN_WAIT) {
        progress.Store(progress.End());
        return 1;
    }
    return -1;
}
