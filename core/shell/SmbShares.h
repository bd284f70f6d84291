// The file shares of a host, as the system's SMB client lists them.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "ShellProgress.h"
#include "StringArray.h"

namespace tavori::shell {

// The client's arguments: the machine-readable list ('|'-separated fields) without a password,
// the host as one argument of its own. Empty when the host text cannot be a host name (empty,
// starting with '-', or holding blanks or control characters).
std::vector<std::string> SmbShareListArguments(const wxString& host);

// Of each line the second '|' field; empty fields and "IPC$" are dropped.
void ParseSmbShareList(const tavori::StringArray& lines, tavori::StringArray& shares);

// Runs the client with a progress window titled "Tavori" (at most 10 polls of one second
// without output) and appends the host's shares to `shares`. Returns 1 when the client ran
// and reported success, 0 otherwise (nothing appended then).
int ListSmbShares(ShellProgressUi* ui, const wxString& host, tavori::StringArray& shares);

}  // namespace tavori::shell
