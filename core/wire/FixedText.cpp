/*
 * Settles the length before copying, so the source is read no further than its NUL, textMax or
 * size - 1 bytes.
 */
#include "FixedText.h"

#include <cstring>

size_t CopyFixedText(char* field, size_t size, const char* text, size_t textMax) {
    if (!field || size == 0) return 0;
    const size_t limit = textMax < size - 1 ? textMax : size - 1;
    size_t n = 0;
    if (text)
        while (n < limit && text[n]) ++n;
    std::memcpy(field, text ? text : "", n);
    field[n] = '\0';
    return n;
}
