#include "HelpersTokenizer.h"

namespace {
char g_empty[1] = {'\0'};
char* g_position = nullptr;  // null: no scan in progress
}  // namespace

const char* FindCharOrEnd(const char* text, char c) {
    while (*text && *text != c) ++text;
    return text;
}

char* FindCharOrEnd(char* text, char c) {
    return const_cast<char*>(FindCharOrEnd(static_cast<const char*>(text), c));
}

char* NextToken(char* text, const char* delimiters) {
    if (text) g_position = text;
    if (!g_position) {
        g_empty[0] = '\0';
        return g_empty;
    }
    char* token = g_position;
    const char delimiter = delimiters ? delimiters[0] : '\0';
    char* end = delimiter ? FindCharOrEnd(token, delimiter) : FindCharOrEnd(token, '\0');
    if (*end) {
        *end = '\0';
        g_position = end + 1;
    } else {
        g_position = nullptr;  // the last token ran to the end
    }
    return token;
}
