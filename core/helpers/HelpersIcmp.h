// A direct ICMP echo ("ping") without the ping utility, and the Internet checksum.
#pragma once

#include <cstddef>
#include <cstdint>

// RFC 1071 one's-complement checksum over big-endian 16-bit words; a trailing odd byte is
// the high byte of a last word. The result goes into a header high byte first.
uint16_t InternetChecksum(const void* data, size_t length);

// Sends `count` echo requests to `host` (dotted address or name), waiting up to `timeoutSeconds`
// for answers after each. Returns 0 or a system error number (EINVAL for bad arguments,
// EHOSTUNREACH for an unknown name, EAGAIN when no answer came); `answered` is set when
// an echo reply arrived. Uses a datagram ICMP socket when the system allows it, else a raw one.
int IcmpEchoPing(const char* host, int count, int timeoutSeconds, bool singleReceive,
                 bool* answered);

// Placeholder helper kept for completeness; returns 0.
int HelperStub();
