#pragma once
// What the configuration sheet tells the user after applying its tabs, and how often it
// restarts the device after a network change. No window needed.
#include <functional>
#include <string>
#include <vector>

// A tab whose apply failed, with the DEVICE_RESULT of its command.
struct TabApplyFailure {
    std::string tabTitle;  // UTF-8, as shown on the tab
    int result = 0;
};

// The catalog key of the main window's text for a result: -3 no answer, 0 not supported,
// anything else the general failure text.
const char* ApplyFailureKey(int result);

// "The following settings were not applied:" and one line per failed tab ("title: reason").
std::string ApplyFailureMessage(const std::vector<TabApplyFailure>& failures,
                                const std::function<std::string(const char*)>& translate);

// Restart attempts after a network change.
constexpr int SHEET_RESTART_ATTEMPTS = 4;
constexpr int SHEET_RESTART_WAIT_MS = 240000;
constexpr int SHEET_RESTART_DELAY_MS = 2000;

// Calls `restart` until it gives 1 (the device is back) or -2 (the user cancelled the wait), at
// most SHEET_RESTART_ATTEMPTS times. Returns the last result.
int RestartUntilBack(const std::function<int()>& restart);
