#pragma once
// The DNS reachability check shared by the three network panels: which server is pinged, with
// what text, and the question that follows when it does not answer.
#include <cstdint>
#include <functional>
#include <string>

enum class DnsServer { Primary, Secondary };

// "Cannot connect to the specified primary (secondary) DNS server, do you want to use it any
// way?" (untranslated key; the panel passes it through the catalog).
const char* DnsQuestionText(DnsServer which);

// The reachability test on a normalised dotted address (true: it answered). The panels pass
// their services' ping; an empty one runs the system's ping (PingHost, "--" before the host).
using DnsPinger = std::function<bool(const std::string& dottedAddress)>;

// Whether the server may be used. 0.0.0.0 means "no server" and is never pinged; any other
// address is pinged as "%d.%d.%d.%d" (never the text the user typed), and when it does not
// answer `askUseAnyway` decides (true: use it anyway).
bool DnsServerAcceptable(const uint8_t address[4], DnsServer which, const DnsPinger& ping,
                         const std::function<bool(DnsServer)>& askUseAnyway);
