#include "SmbShares.h"

#include "ShellRunners.h"

namespace tavori::shell {

std::vector<std::string> SmbShareListArguments(const wxString& host) {
    if (host.empty() || host[0] == '-') return {};
    for (wxUniChar c : host) {
        if (c.GetValue() <= 0x20 || c.GetValue() == 0x7f) return {};
    }
    return {"smbclient", "-g", "-N", "-L", std::string(host.utf8_str())};
}

void ParseSmbShareList(const tavori::StringArray& lines, tavori::StringArray& shares) {
    for (int i = 0; i < lines.Count(); ++i) {
        const wxString& line = lines.Item(i);
        const int first = line.Find('|');
        if (first == wxNOT_FOUND) continue;
        const wxString name = line.Mid(first + 1).BeforeFirst('|');
        if (!name.empty() && name != wxS("IPC$")) shares.Add(name);
    }
}

int ListSmbShares(ShellProgressUi* ui, const wxString& host, tavori::StringArray& shares) {
    const std::vector<std::string> argv = SmbShareListArguments(host);
    if (argv.empty()) return 0;
    tavori::StringArray lines;
    if (RunCommandWithProgress(ui, argv, wxS("Tavori"), wxEmptyString, lines, 10) != 0) return 0;
    ParseSmbShareList(lines, shares);
    return 1;
}

}  // namespace tavori::shell
