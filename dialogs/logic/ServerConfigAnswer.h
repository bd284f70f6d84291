#pragma once
// What the configuration sheet reads from the device: the configuration answer (command 2), as
// plain values the panels are filled with; the time-zone list answer (command 44) is read by
// the wizard's rules (DeviceZoneList.h), which the wizard uses as well.
//
// Answers are untrusted: texts end inside their fields, counts are clamped (ports to 1..8,
// interface records to what the answer holds), and the device's date is checked as a calendar
// date before anything turns it into a time.
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceZoneList.h"  // the time-zone list answer (command 44)
#include "PacketTables.h"

constexpr int CONFIG_PORTS = 4;      // ports whose settings the answer carries one by one
constexpr int CONFIG_MAX_PORTS = 8;  // the most ports a network page shows

struct ServerConfig {
    int32_t portCount = 1;                // tag 70, clamped to 1..8
    int32_t portMode = -1;                // tag 71, only with tag 70
    int32_t trunkLayout = 0;              // tag 74, only when the port mode is not 0
    int32_t gatewayValue = 0;             // tag 75
    uint8_t setUp = 0;                    // tag 32
    char deviceName[16] = {};             // tag 1
    int32_t codePage = -1;                // tag 35, only for a device that is set up
    char timeZoneName[64] = {};           // tag 33
    std::string dateText;                 // tag 3 when it has exactly 8 characters ("MMDDYYYY")
    std::string timeText;                 // tag 4 when it has exactly 6 characters ("HHMMSS")
    bool deviceTimeValid = false;         // a real date (and time) of a device that is set up
    int32_t timeServerOn = 0;             // tag 42, a decimal text
    char timeServer[32] = {};             // tag 49
    uint8_t portDhcp[CONFIG_PORTS] = {};  // tags 8, 26, 180, 181
    uint8_t portAddress[CONFIG_PORTS][4] = {};  // tags 5, 23, 150, 151
    uint8_t portMask[CONFIG_PORTS][4] = {};     // tags 7, 25, 170, 171
    uint8_t portGateway[CONFIG_PORTS][4] = {};  // tags 6, 24, 160, 161
    int32_t portValue[CONFIG_PORTS] = {};       // tags 220..223
    uint8_t dns1[4] = {};                       // tag 43, only when the DNS mode is not 1
    uint8_t dns2[4] = {};                       // tag 44
    // Tags 43 and 44 whatever the DNS mode: the servers the device keeps. A page that must send
    // DNS servers sends these rather than 0.0.0.0 over them.
    uint8_t storedDns1[4] = {};
    uint8_t storedDns2[4] = {};
    int32_t interfaceLayout = 0;                // tag 400
    int32_t interfaceCount = 0;                 // tag 401, only when the layout is 1
    std::vector<NETWORK_INTERFACE> interfaces;  // tags 402 + i with a name
    int32_t dnsMode = 0;                        // tag 452
    int32_t myanmarFlag = 0;                    // tag 561
};

// The sheet's network page for these values.
enum class NetworkPage { SinglePort, MultiPort, InterfaceRecords };
NetworkPage ChooseNetworkPage(const ServerConfig& config);

// False (config left at its start values) for an answer without a header.
bool ParseServerConfig(const uint8_t* answer, int length, ServerConfig& config);

// A calendar date "MMDDYYYY" (years 1 to 9999) and, when given, a time "HHMMSS"; digits only.
bool IsValidDeviceDate(const std::string& date8);
bool IsValidDeviceTime(const std::string& time6);
