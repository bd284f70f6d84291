#pragma once
// What the address boxes of the network panels and port tabs accept, shared by the single-port
// panel, the port tab and the DNS boxes of the multi-port panels.
#include <string>

// Address, mask and gateway boxes: a valid dotted quad other than "0.0.0.0".
bool AddressBoxAccepts(const std::string& text);
// DNS boxes: any valid dotted quad ("0.0.0.0" means no server).
bool DnsBoxAccepts(const std::string& text);

// Characters an address box lets through while typing: the point and the digits.
bool IsAddressCharacter(int c);

// Maximum length of every address box, in characters.
constexpr int ADDRESS_BOX_MAX_LENGTH = 17;

// Which box of a port tab refused its text, and the message for it.
enum class PortTabBox { None, Address, Mask, Gateway };
// "The IP address or subnet mask cannot be empty, please try again." for the address and the
// mask, "The default gateway cannot be empty, please try again." for the gateway; "" for None.
const char* PortTabMessage(PortTabBox box);
// The port tab's check of a fixed-address port, in box order. DHCP ports are not checked.
PortTabBox FirstRefusedPortBox(bool dhcp, const std::string& address, const std::string& mask,
                               const std::string& gateway, bool hasGatewayBox = true);
