#include "HelpersNeighbour.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ATF_COM: the hardware address is known (reachable, stale, delayed or being probed).
constexpr unsigned long kEntryComplete = 0x2;
// Far more than any link's table; what lies beyond is not looked at.
constexpr size_t kMaxTableBytes = 1 << 20;

bool ParseAddress(const std::string& text, uint32_t& address) {
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 ||
        b > 255 || c > 255 || d > 255)
        return false;
    address = uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
    return true;
}

// The first three whitespace-separated fields of a line: address, hardware type, flags.
bool LineResolves(const std::string& line, uint32_t address) {
    char ip[32], type[32], flags[32];
    if (std::sscanf(line.c_str(), "%31s %31s %31s", ip, type, flags) != 3) return false;
    uint32_t entry = 0;
    if (!ParseAddress(ip, entry) || entry != address) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(flags, &end, 16);
    return errno == 0 && end != flags && *end == '\0' && (value & kEntryComplete) != 0;
}

}  // namespace

bool ArpTableResolves(const char* text, size_t length, uint32_t address) {
    if (!text) return false;
    size_t start = 0;
    while (start < length) {
        const void* nl = std::memchr(text + start, '\n', length - start);
        const size_t end = nl ? size_t(static_cast<const char*>(nl) - text) : length;
        if (LineResolves(std::string(text + start, end - start), address)) return true;
        start = end + 1;
    }
    return false;
}

bool NeighbourResolved(uint32_t address) {
    // The thread's own view first: a thread moved into another namespace sees that one's table.
    int fd = ::open("/proc/thread-self/net/arp", O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = ::open("/proc/net/arp", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string table;
    char buffer[8192];
    while (table.size() < kMaxTableBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        table.append(buffer, size_t(n));
    }
    ::close(fd);
    if (table.size() > kMaxTableBytes) table.resize(kMaxTableBytes);
    return ArpTableResolves(table.data(), table.size(), address);
}
