// Rules for server names, passwords and short texts. They never show messages: callers
// turn the codes into their own.
#pragma once

#include <wx/string.h>

// 1 with code 0 when valid; else 0 with code -1 empty, -2 15 characters or more,
// -3 a character other than an ASCII letter, digit or '-', -4 digits only, -5 leading '-'.
int CheckServerName(const char* name, int* code);
int CheckServerName(const wxString& name, int* code);

// 1 with code 0 for 1 to 16 characters; else 0 with -1 (null or empty) or -2 (longer).
int CheckPassword(const char* password, int* code);
int CheckPassword(const wxString& password, int* code);

// 1 with code 0 for 1 to 20 (15) characters without ':' or '^'; else 0 with -1 empty,
// -2 longer, -3 a forbidden character.
int CheckText20(const char* text, int* code);
int CheckText15(const char* text, int* code);

bool IsHexDigit(int c);
