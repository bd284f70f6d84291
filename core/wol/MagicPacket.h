#pragma once
// Wake-on-LAN magic packet: 108 bytes (six 0xFF, the MAC sixteen times, six zero bytes), sent
// over UDP from local port 40000 to 255.255.255.255 port 40000, one socket per address.
#include <array>
#include <cstdint>
#include <vector>

#include <wx/string.h>

namespace wol {

constexpr size_t MAGIC_PACKET_SIZE = 108;
constexpr uint16_t WAKE_PORT = 40000;
using MagicPacket = std::array<uint8_t, MAGIC_PACKET_SIZE>;

MagicPacket BuildMagicPacket(const std::array<uint8_t, 6>& mac);

// Twelve hexadecimal digits once dashes (and blanks around the text) are removed; anything
// else is not an address and gives false, so no packet goes out for a different MAC.
bool ParseMacAddress(const wxString& text, std::array<uint8_t, 6>& mac);

// The address box's text cut at ", " (later separators found by their comma); empty pieces
// are dropped.
std::vector<wxString> SplitAddressList(const wxString& text);

enum class WakeStatus {
    Sent,
    NotAnAddress,     // refused: not twelve hex digits
    SocketFailed,     // socket or bind (port 40000 in use)
    BroadcastFailed,  // SO_BROADCAST refused
    SendFailed,       // sendto failed or was short
    NotTried,         // skipped after a socket or option failure
};

struct WakeResult {
    wxString address;  // the text as given
    WakeStatus status = WakeStatus::NotTried;
    int error = 0;  // errno of the failing call
};

// Where the packets go; the defaults are the wire values. Tests point it at loopback inside
// their own network namespace.
struct WakeTarget {
    uint32_t destination = 0xFFFFFFFFu;  // host byte order
    uint16_t destinationPort = WAKE_PORT;
    uint16_t sourcePort = WAKE_PORT;
};

bool AllSent(const std::vector<WakeResult>& results);

}  // namespace wol

// Reads up to two characters as a hexadecimal number; 0 when it is not one or is longer.
uint8_t ParseHexByte(const wxString& text);

// Sends one magic packet per address, in order. An address that is not a MAC is refused and
// the others still go; after a socket or option failure the rest are not tried. Every
// outcome is returned so the caller can report it.
std::vector<wol::WakeResult> SendMagicPacket(const std::vector<wxString>& addresses,
                                             const wol::WakeTarget& target = wol::WakeTarget());
