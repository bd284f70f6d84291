// Dotted IPv4 texts and the host-and-ports text of the confirmation page.
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

// True for exactly four fields split by three dots, each an unsigned decimal number of at
// most 255 (leading blanks and a '+' allowed, nothing after the digits).
bool IsValidIPAddress(const char* text);
bool IsValidIPAddress(const wxString& text);

// The same rule; stores the fields in order (first field in out[0]). False when out is null
// (the text is then not read). On failure the fields read so far may already be stored.
bool ParseIPAddress(const char* text, unsigned char* out);
bool ParseIPAddress(const wxString& text, unsigned char* out);

// "a.b.c.d" of an address held as a number, first octet in the most significant byte (the
// host-order form of the device list and the endpoints).
std::string FormatIPv4Text(uint32_t address);
// "a.b.c.d" of an address held as four bytes, first octet first (the wire and panel form).
std::string FormatIPv4Bytes(const uint8_t address[4]);

// Web port 80 and streaming port 554 are the defaults that the text leaves out.
wxString FormatHostPort(const wxString& host, unsigned long webPort, unsigned long streamPort);
wxString FormatHostPorts(const wxString& firstHost, unsigned long firstWebPort,
                         const wxString& secondHost, unsigned long secondWebPort,
                         unsigned long firstStreamPort, unsigned long secondStreamPort);
// FormatHostPort of an address given as a number, first octet in the most significant byte.
wxString FormatAddressPort(uint32_t address, unsigned long webPort, unsigned long streamPort);
