// Base64 with the standard alphabet (no caller in the product; kept with the helpers).
#pragma once

#include <cstddef>

// Encodes with '=' padding and a line feed after every 76 output characters, zero-terminated.
// Returns the characters written without the terminator, or -1 when `capacity` cannot hold
// the whole text and its terminator (the output is then an empty text when capacity > 0).
long Base64Encode(const unsigned char* input, size_t length, char* output, size_t capacity);

// Decodes, skipping blanks, tabs, CR and LF, ending at the '=' padding; zero-terminates the
// output. Returns the bytes written (0 for an empty text), or -1 for a character outside the
// alphabet or when `capacity` cannot hold the bytes and the terminator.
long Base64Decode(const char* text, size_t length, unsigned char* output, size_t capacity);

// Upper bound of Base64Encode's output for `length` input bytes, terminator included.
size_t Base64EncodedCapacity(size_t length);
