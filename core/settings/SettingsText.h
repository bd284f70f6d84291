// The text of "Tavori.ini" as the toolkit's parser may safely see it.
#pragma once

#include <string>

#include <wx/string.h>

// Reads the settings file (at most 1 MiB) and leaves out the lines whose key is empty
// ("=x"): they mean nothing and trip an assertion inside the toolkit's parser. False, with
// `text` empty, when the file is missing, unreadable or too large.
bool ReadSettingsText(const wxString& iniPath, std::string* text);

// The same filter over a text already read.
std::string WithoutNamelessEntries(const std::string& text);
