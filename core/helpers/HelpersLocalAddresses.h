// This computer's own IPv4 addresses, read from the interface list.
#pragma once

#include <cstdint>

class wxIPV4address;
struct ifaddrs;

// The most interfaces the core opens an endpoint on.
constexpr int MAX_LOCAL_ADDRESSES = 20;

// This computer's IPv4 addresses of interfaces that are up, "127.0.0.1" left out, in the
// interface list's order, at most `maximum`. False when the list cannot be read.
bool GetLocalIPv4Addresses(wxIPV4address* addresses, int maximum, int* count);
// The same as numbers (first octet most significant).
bool GetLocalIPv4Numbers(uint32_t* addresses, int maximum, int* count);
// The filter of GetLocalIPv4Addresses over a given interface list.
int CollectLocalIPv4(const struct ifaddrs* list, uint32_t* addresses, int maximum);
