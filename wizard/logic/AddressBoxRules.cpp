#include "AddressBoxRules.h"

#include "HelpersIpAddress.h"

bool AddressBoxAccepts(const std::string& text) {
    return IsValidIPAddress(text.c_str()) && text != "0.0.0.0";
}

bool DnsBoxAccepts(const std::string& text) { return IsValidIPAddress(text.c_str()); }

// Judges one character by itself, so "1..2" can be typed; the accept functions look at the whole
// text.
bool IsAddressCharacter(int c) { return c == '.' || (c >= '0' && c <= '9'); }

const char* PortTabMessage(PortTabBox box) {
    switch (box) {
        case PortTabBox::Address:
        case PortTabBox::Mask:
            return "The IP address or subnet mask cannot be empty, please try again.";
        case PortTabBox::Gateway:
            return "The default gateway cannot be empty, please try again.";
        case PortTabBox::None:
            break;
    }
    return "";
}

PortTabBox FirstRefusedPortBox(bool dhcp, const std::string& address, const std::string& mask,
                               const std::string& gateway, bool hasGatewayBox) {
    if (dhcp) return PortTabBox::None;
    if (!AddressBoxAccepts(address)) return PortTabBox::Address;
    if (!AddressBoxAccepts(mask)) return PortTabBox::Mask;
    if (hasGatewayBox && !AddressBoxAccepts(gateway)) return PortTabBox::Gateway;
    return PortTabBox::None;
}
