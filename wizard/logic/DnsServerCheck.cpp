#include "DnsServerCheck.h"

#include "DottedAddress.h"
#include "HelpersPing.h"

namespace {

bool SystemPing(const std::string& dotted) { return PingHost(dotted.c_str(), nullptr); }

}  // namespace

const char* DnsQuestionText(DnsServer which) {
    if (which == DnsServer::Primary)
        return "Cannot connect to the specified primary DNS server, do you want to use it any way?";
    return "Cannot connect to the specified secondary DNS server, do you want to use it any way?";
}

bool DnsServerAcceptable(const uint8_t address[4], DnsServer which, const DnsPinger& ping,
                         const std::function<bool(DnsServer)>& askUseAnyway) {
    if (IsZeroAddress(address)) return true;
    const std::string dotted = FormatDottedAddress(address);
    if (ping ? ping(dotted) : SystemPing(dotted)) return true;
    return askUseAnyway && askUseAnyway(which);
}
