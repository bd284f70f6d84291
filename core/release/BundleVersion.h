// Tavori's own version. There is no application bundle to ask on this platform: the build
// writes the short version and the build date into BuildInfo.h, and tests may replace both.
#pragma once

#include <wx/string.h>

// "<short version>.<build date>", UTF-8, e.g. "3.2.0.20261218". The pointer stays valid for
// the rest of the process (also after SetBundleVersion), so callers may keep it.
const char* GetBundleVersionText();
// The short version alone, e.g. "3.2.0"; same lifetime rule.
const char* GetBundleShortVersion();

// Replaces the version the two functions above report (for tests; any thread).
// Null arguments restore the built-in values.
void SetBundleVersion(const char* shortVersion, const char* buildDate);

// The running Tavori's version text as a toolkit string (GetBundleVersionText).
wxString GetOwnVersionString();

// A NUL-terminated text in the local character set as a toolkit string; null gives "".
wxString ToWxString(const char* text);
