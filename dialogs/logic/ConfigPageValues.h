#pragma once
// What each page of the configuration sheet is filled with, taken from the configuration
// answer: plain values, so the mapping is checked without a window.
#include <string>

#include "MultiPortNetworkRules.h"
#include "ServerConfigAnswer.h"
#include "SinglePortNetworkRules.h"

// Port 1 and the DNS servers the device keeps.
SinglePortNetwork SinglePortPageValues(const ServerConfig& config);

// Up to four ports (no more than the port count), the trunking values and the DNS servers the
// device keeps: this form always sends both servers, the device's own unless the user types
// others.
MultiPortNetwork MultiPortPageValues(const ServerConfig& config);

// The time page's device values; texts are the answer's bytes (UTF-8 or Latin-1).
struct TimePageValues {
    bool hasZoneName = false;  // only a device that is set up names its zone
    std::string zoneName;
    // A date the device got wrong never reaches the clock: the panel keeps this computer's.
    bool hasDeviceTime = false;
    std::string date;  // "MMDDYYYY"
    std::string time;  // "HHMMSS"; midnight when the answer had a date only
    bool ntpOn = false;
    std::string ntpServer;
};
TimePageValues TimePageValuesOf(const ServerConfig& config);

// The device name for the server-name page (the answer's bytes).
std::string ServerNamePageValue(const ServerConfig& config);
