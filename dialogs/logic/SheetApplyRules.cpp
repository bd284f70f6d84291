#include "SheetApplyRules.h"

#include "DeviceResult.h"

const char* ApplyFailureKey(int result) {
    switch (result) {
    case DEVICE_NO_ANSWER: return "Failed to get response from the server.";
    case DEVICE_NOT_SUPPORTED: return "The operation is not supported.";
    default:
        return "Operation failed. Please check the correctness of settings, network connection "
               "stability, and make sure the disk drive is installed and initialized on the "
               "server.";
    }
}

std::string ApplyFailureMessage(const std::vector<TabApplyFailure>& failures,
                                const std::function<std::string(const char*)>& translate) {
    const auto tr = [&](const char* key) { return translate ? translate(key) : std::string(key); };
    std::string text = tr("The following settings were not applied:");
    for (const TabApplyFailure& f : failures)
        text += "\n\n" + f.tabTitle + ": " + tr(ApplyFailureKey(f.result));
    return text;
}

int RestartUntilBack(const std::function<int()>& restart) {
    int result = DEVICE_NO_ANSWER;
    for (int attempt = 0; attempt < kSheetRestartAttempts; ++attempt) {
        result = restart();
        if (result == DEVICE_SUCCESS || result == DEVICE_CANCELLED) break;
    }
    return result;
}
