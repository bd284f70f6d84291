#pragma once
// The server-name panel's rules: the check, its messages and what goes into the record.
#include <wx/string.h>

struct WizardSettings;

constexpr int SERVER_NAME_MAX_CHARS = 14;

// CheckServerName's code for `name` (0: valid; -1 empty, -2 too long, -3 invalid characters,
// -4 digits only, -5 leading '-').
int ServerNameCode(const wxString& name);
// The translated message for a code, or empty for 0 and codes without one.
wxString ServerNameMessage(int code);
// The record's server-name field := name (16 bytes, zero-filled).
void StoreServerName(WizardSettings& record, const wxString& name);
