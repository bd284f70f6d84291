#include "SheetApplyRules.h"

#include "DeviceResult.h"

const char* ApplyFailureKey(int result) {
    if (result == DEVICE_NO_ANSWER || result == DEVICE_NOT_SUPPORTED)
        return DeviceResultKey(result);
    return OperationFailedKey();
}

std::string ApplyFailureMessage(const std::vector<TabApplyFailure>& failures,
                                const std::function<std::string(const char*)>& translate) {
    // An empty `translate` is allowed: the English key then serves as the text.
    const auto tr = [&](const char* key) { return translate ? translate(key) : std::string(key); };
    std::string text = tr("The following settings were not applied:");
    for (const TabApplyFailure& f : failures)
        text += "\n\n" + f.tabTitle + ": " + tr(ApplyFailureKey(f.result));
    return text;
}

int RestartUntilBack(const std::function<int()>& restart) {
    int result = DEVICE_NO_ANSWER;
    for (int attempt = 0; attempt < SHEET_RESTART_ATTEMPTS; ++attempt) {
        result = restart();
        if (result == DEVICE_SUCCESS || result == DEVICE_CANCELLED) break;
    }
    return result;
}
