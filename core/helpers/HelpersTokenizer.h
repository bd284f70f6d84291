// Small text scanners (no caller in the product; kept with the helpers).
#pragma once

// Position of the first `c` in `text`, or of its terminating zero when there is none.
const char* FindCharOrEnd(const char* text, char c);
char* FindCharOrEnd(char* text, char c);

// strtok-like scanner: a text starts a new scan, null continues the last one. Cuts the token at
// the first occurrence of the delimiter text's first character (overwritten with a zero);
// the last token runs to the end, after which null gives an empty text. The scan position is
// process-wide: not for use from two threads at once.
char* NextToken(char* text, const char* delimiters);
