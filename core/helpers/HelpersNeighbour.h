// The kernel's IPv4 neighbour (ARP) table: whether some host on a local link holds an address.
// A host that drops echo requests (many routers) still answers address resolution, so a failed
// ping followed by a resolved entry means the address is taken.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the table text (the form of /proc/net/arp) holds a completed entry for the address
// (first octet most significant). Reads at most `length` bytes; malformed lines are skipped.
bool ArpTableResolves(const char* text, size_t length, uint32_t address);

// The same for the calling thread's network namespace. False when the table cannot be read.
bool NeighbourResolved(uint32_t address);
