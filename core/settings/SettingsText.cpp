#include "SettingsText.h"

#include <fstream>
#include <sstream>

#include <wx/filename.h>

namespace {
constexpr std::streamoff kMaxSettingsBytes = 1 << 20;
}  // namespace

std::string WithoutNamelessEntries(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '[' && line[first] != ';' &&
            line[first] != '#') {
            const size_t eq = line.find('=');
            if (eq != std::string::npos && line.find_first_not_of(" \t", first) >= eq) continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

bool ReadSettingsText(const wxString& iniPath, std::string* text) {
    text->clear();
    if (!wxFileName::FileExists(iniPath)) return false;
    std::ifstream in(static_cast<const char*>(iniPath.fn_str()), std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size < 0 || size > kMaxSettingsBytes) return false;
    std::string raw(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(&raw[0], size);
    if (!in) return false;
    *text = WithoutNamelessEntries(raw);
    return true;
}
