#include "DnsServerCheck.h"

#include <mutex>

#include "DottedAddress.h"
#include "HelpersPing.h"

namespace {

std::mutex g_pingerLock;
DnsPinger g_pinger;

bool SystemPing(const std::string& dotted) { return PingHost(dotted.c_str(), nullptr); }

}  // namespace

const char* DnsQuestionText(DnsServer which)
{
    return which == DnsServer::Primary
               ? "Cannot connect to the specified primary DNS server, do you want to use it any way?"
               : "Cannot connect to the specified secondary DNS server, do you want to use it any way?";
}

void SetDnsPinger(DnsPinger pinger)
{
    std::lock_guard<std::mutex> lock(g_pingerLock);
    g_pinger = std::move(pinger);
}

bool DnsServerAcceptable(const uint8_t address[4], DnsServer which,
                         const std::function<bool(DnsServer)>& askUseAnyway)
{
    if (IsZeroAddress(address))
        return true;
    DnsPinger pinger;
    {
        std::lock_guard<std::mutex> lock(g_pingerLock);
        pinger = g_pinger;
    }
    const std::string dotted = FormatDottedAddress(address);
    const bool reachable = pinger ? pinger(dotted) : SystemPing(dotted);
    if (reachable)
        return true;
    return askUseAnyway && askUseAnyway(which);
}
