// The one copy of a text into a fixed field: cut to the field, always terminated.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies `text` (null: empty) into `field` of `size` bytes: at most size - 1 bytes, then the
// terminator. At most `textMax` bytes of the source are read, for a source field that may
// lack its own terminator. Returns the bytes copied; nothing happens for a size of 0.
size_t CopyFixedText(char* field, size_t size, const char* text, size_t textMax = SIZE_MAX);

template <size_t N>
size_t CopyFixedText(char (&field)[N], const char* text) {
    return CopyFixedText(field, N, text);
}
