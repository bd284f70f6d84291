#pragma once
// Dotted IPv4 texts of the network panels: the lenient parse that the port tabs use when they
// hand their boxes back, and the one text form every address box shows.
#include <cstdint>
#include <string>

// Splits `text` at every '.' and stores, piece by piece, the low 8 bits of the piece's decimal
// value (blanks, one sign, then digits; anything else ends the number) as the next byte. At
// most four bytes are stored; bytes that no piece reaches keep their value. Null stores nothing.
void ParseDottedAddress(const char* text, uint8_t out[4]);

// "%d.%d.%d.%d", first byte first.
std::string FormatDottedAddress(const uint8_t address[4]);

bool IsZeroAddress(const uint8_t address[4]);
