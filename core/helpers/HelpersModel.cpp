#include "HelpersModel.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<int> g_noBrand{0};

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}  // namespace

void SetNoBrandSetting(int value) { g_noBrand.store(value, std::memory_order_relaxed); }
int GetNoBrandSetting() { return g_noBrand.load(std::memory_order_relaxed); }

const char* ClassifyModel(const char* model) {
    if (GetNoBrandSetting() == 0) return nullptr;
    if (!model) model = "";
    if (StartsWith(model, "HR-") || StartsWith(model, "JW-")) return "NAS";
    if (StartsWith(model, "PD-")) return "NVR";
    if (StartsWith(model, "KLQ-")) return "KLQ";
    return nullptr;
}

const char* ClassifyModel(const wxString& model) {
    return ClassifyModel(static_cast<const char*>(model.utf8_str()));
}

char* ClassifyModelInPlace(char* model) {
    if (!model) return model;
    if (const char* cls = ClassifyModel(model)) std::memcpy(model, cls, std::strlen(cls) + 1);
    return model;
}

wxString& ClassifyModelInPlace(wxString& model) {
    if (const char* cls = ClassifyModel(model)) model = cls;
    return model;
}
