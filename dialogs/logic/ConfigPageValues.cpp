#include "ConfigPageValues.h"

#include <cstring>

namespace {

void CopyAddress(uint8_t dest[4], const uint8_t src[4]) { std::memcpy(dest, src, 4); }

bool IsDhcp(uint8_t mode) { return mode == ADDRESS_MODE_DHCP; }

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

SinglePortNetwork SinglePortPageValues(const ServerConfig& c) {
    SinglePortNetwork values;
    values.dhcp = IsDhcp(c.portDhcp[0]);
    values.dnsMode = c.dnsMode;
    CopyAddress(values.address, c.portAddress[0]);
    CopyAddress(values.mask, c.portMask[0]);
    CopyAddress(values.gateway, c.portGateway[0]);
    CopyAddress(values.dns1, c.storedDns1);
    CopyAddress(values.dns2, c.storedDns2);
    return values;
}

MultiPortNetwork MultiPortPageValues(const ServerConfig& c) {
    MultiPortNetwork values;
    values.portCount = c.portCount;
    values.trunking.portMode = c.portMode;
    values.trunking.trunkLayout = c.trunkLayout;
    values.trunking.gateway = c.gatewayValue;
    for (int p = 0; p < CONFIG_PORTS && p < c.portCount; ++p) {
        values.ports[p].dhcp = IsDhcp(c.portDhcp[p]);
        CopyAddress(values.ports[p].address, c.portAddress[p]);
        CopyAddress(values.ports[p].mask, c.portMask[p]);
        CopyAddress(values.ports[p].gateway, c.portGateway[p]);
        values.ports[p].portValue = c.portValue[p];
    }
    CopyAddress(values.dns1, c.storedDns1);
    CopyAddress(values.dns2, c.storedDns2);
    return values;
}

TimePageValues TimePageValuesOf(const ServerConfig& c) {
    TimePageValues values;
    if (c.setUp) {
        values.hasZoneName = true;
        values.zoneName = FieldText(c.timeZoneName);
    }
    if (c.deviceTimeValid) {
        values.hasDeviceTime = true;
        values.date = c.dateText;
        values.time = c.timeText.empty() ? std::string("000000") : c.timeText;
    }
    values.ntpOn = c.timeServerOn != 0;
    values.ntpServer = FieldText(c.timeServer);
    return values;
}

std::string ServerNamePageValue(const ServerConfig& c) { return FieldText(c.deviceName); }
