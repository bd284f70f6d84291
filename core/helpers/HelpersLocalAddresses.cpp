#include "HelpersLocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include <wx/socket.h>

#include "HelpersIpAddress.h"

int CollectLocalIPv4(const struct ifaddrs* list, uint32_t* addresses, int maximum) {
    int count = 0;
    for (const ifaddrs* it = list; it && count < maximum; it = it->ifa_next) {
        if (!it->ifa_addr || !(it->ifa_flags & IFF_UP) || it->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        char text[64];
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        if (std::strcmp(text, "127.0.0.1") == 0) continue;
        addresses[count++] = ntohl(in->sin_addr.s_addr);
    }
    return count;
}

bool GetLocalIPv4Numbers(uint32_t* addresses, int maximum, int* count) {
    if (count) *count = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    const int n = CollectLocalIPv4(list, addresses, maximum);
    freeifaddrs(list);
    if (count) *count = n;
    return true;
}

bool GetLocalIPv4Addresses(wxIPV4address* addresses, int maximum, int* count) {
    if (count) *count = 0;
    if (maximum > MAX_LOCAL_ADDRESSES) maximum = MAX_LOCAL_ADDRESSES;
    uint32_t numbers[MAX_LOCAL_ADDRESSES];
    int n = 0;
    if (!GetLocalIPv4Numbers(numbers, maximum, &n)) return false;
    for (int i = 0; i < n; ++i) addresses[i].Hostname(wxString(FormatIPv4Text(numbers[i])));
    if (count) *count = n;
    return true;
}
