#include "SinglePortNetworkRules.h"

#include <cstddef>

namespace {

// Leading digits of each dot-separated part, up to three parts; a part's value saturates
// instead of overflowing.
void SplitVersion(const std::string& text, long parts[3]) {
    parts[0] = parts[1] = parts[2] = 0;
    size_t i = 0;
    for (int k = 0; k < 3 && i < text.size(); ++k) {
        long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (v < 100000000) v = v * 10 + (text[i] - '0');
            ++i;
        }
        parts[k] = v;
        while (i < text.size() && text[i] != '.' && text[i] != ' ' && text[i] != '(') ++i;
        if (i >= text.size() || text[i] != '.') break;
        ++i;
    }
}

}  // namespace

bool ShowsDnsControls(const std::string& versionText) {
    if (versionText.empty()) return false;
    long v[3];
    SplitVersion(versionText, v);
    static const long kFirst[3] = {4, 1, 0};
    for (int k = 0; k < 3; ++k) {
        if (v[k] != kFirst[k]) return v[k] > kFirst[k];
    }
    return true;
}
