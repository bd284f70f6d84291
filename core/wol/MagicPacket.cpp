#include "MagicPacket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include "HelpersValidators.h"

namespace {

// Closes the socket on every path.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int HexValue(wxUniChar c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c.GetValue() - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c.GetValue() - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c.GetValue() - 'a' + 10);
    return -1;
}

// One packet through a socket of its own. Status and errno of the first failing call.
wol::WakeStatus SendOne(const wol::MagicPacket& packet, const wol::WakeTarget& target, int& error) {
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (fd.get() < 0) {
        // Saved before returning, because the close in Fd's destructor may overwrite errno.
        error = errno;
        return wol::WakeStatus::SocketFailed;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(target.sourcePort);
    // Binding comes before sendto; otherwise the system would pick the source port itself.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = errno;
        return wol::WakeStatus::SocketFailed;
    }
    const int on = 1;
    // Without this option the system refuses a send to a broadcast address.
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        error = errno;
        return wol::WakeStatus::BroadcastFailed;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(target.destination);
    to.sin_port = htons(target.destinationPort);
    const ssize_t sent = ::sendto(fd.get(), packet.data(), packet.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent != static_cast<ssize_t>(packet.size())) {
        // A short send sets no errno, so EMSGSIZE stands in for it.
        error = sent < 0 ? errno : EMSGSIZE;
        return wol::WakeStatus::SendFailed;
    }
    return wol::WakeStatus::Sent;
}

}  // namespace

namespace wol {

MagicPacket BuildMagicPacket(const std::array<uint8_t, 6>& mac) {
    MagicPacket p{};
    for (size_t i = 0; i < 6; ++i) p[i] = 0xFF;
    // The last copy ends at 6 + 15 * 6 + 5 = 101; the bytes after it keep the zeros from the
    // initializer.
    for (size_t r = 0; r < 16; ++r)
        for (size_t i = 0; i < 6; ++i) p[6 + r * 6 + i] = mac[i];
    // bytes 102..107 stay zero
    return p;
}

bool ParseMacAddress(const wxString& text, std::array<uint8_t, 6>& mac) {
    wxString digits = text;
    digits.Trim(true).Trim(false);
    digits.Replace(wxS("-"), wxEmptyString);
    if (digits.length() != 12) return false;
    // All twelve digits are checked before the first byte is written, so a refused text leaves mac
    // unchanged.
    for (size_t i = 0; i < 12; ++i)
        if (!IsHexDigit(static_cast<int>(digits[i].GetValue()))) return false;
    for (size_t i = 0; i < 6; ++i) mac[i] = ParseHexByte(digits.Mid(i * 2, 2));
    return true;
}

std::vector<wxString> SplitAddressList(const wxString& text) {
    std::vector<wxString> pieces;
    wxString rest = text;
    int p = rest.Find(wxS(", "));
    while (p != wxNOT_FOUND) {
        const wxString piece = rest.Left(static_cast<size_t>(p));
        if (!piece.empty()) pieces.push_back(piece);
        rest = rest.Mid(static_cast<size_t>(p) + 2);
        p = rest.Find(wxS(','));
    }
    if (!rest.empty()) pieces.push_back(rest);
    return pieces;
}

// True for an empty list as well.
bool AllSent(const std::vector<WakeResult>& results) {
    for (const auto& r : results)
        if (r.status != WakeStatus::Sent) return false;
    return true;
}

}  // namespace wol

// "1A" gives 1 * 16 + 10 = 26. Two digits reach at most 255, so the cast loses nothing. A result
// of 0 can also mean bad input, so ParseMacAddress checks the digits first.
uint8_t ParseHexByte(const wxString& text) {
    if (text.empty() || text.length() > 2) return 0;
    int v = 0;
    for (wxUniChar c : text) {
        const int d = HexValue(c);
        if (d < 0) return 0;
        v = v * 16 + d;
    }
    return static_cast<uint8_t>(v);
}

std::vector<wol::WakeResult> SendMagicPacket(const std::vector<wxString>& addresses,
                                             const wol::WakeTarget& target) {
    std::vector<wol::WakeResult> results;
    bool stopped = false;
    for (const wxString& address : addresses) {
        wol::WakeResult r;
        r.address = address;
        std::array<uint8_t, 6> mac{};
        if (stopped) {
            r.status = wol::WakeStatus::NotTried;
        } else if (!wol::ParseMacAddress(address, mac)) {
            r.status = wol::WakeStatus::NotAnAddress;
        } else {
            r.status = SendOne(wol::BuildMagicPacket(mac), target, r.error);
            // The socket cannot be had (port held) or cannot broadcast: the next would fail alike.
            stopped = r.status == wol::WakeStatus::SocketFailed ||
                      r.status == wol::WakeStatus::BroadcastFailed;
        }
        results.push_back(r);
    }
    return results;
}
