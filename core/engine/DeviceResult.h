// What the core's commands return and what a worker hands them: the result codes, the
// progress record and the judgement forms. Small on purpose, for callers that need a code
// and not the core object (the logic floors).
#pragma once

#include <atomic>
#include <cstdint>

#include <wx/string.h>

constexpr int WAIT_RESULT_OK = 5100;  // wait/login dialog results
constexpr int WAIT_RESULT_CANCEL = 5101;

// Result of every core command.
enum DEVICE_RESULT : int {
    DEVICE_SUCCESS = 1,
    DEVICE_NOT_SUPPORTED = 0,  // protocol level too low, or no way to set it up
    DEVICE_UNUSABLE = -1,      // not in the list, or the answer is unusable
    DEVICE_CANCELLED = -2,     // wait dialog, login dialog or a worker's cancel flag
    DEVICE_NO_ANSWER = -3,     // no answer within all tries
    DEVICE_LOGIN_REJECTED = -4,
    DEVICE_NO_ENDPOINT = -5,  // EnsureSockets failed
    DEVICE_FAILURE = -6,      // the device reported failure
};

// What windows tell the user about command results: each text is written once, here. The keys
// are catalog keys (untranslated); the Message functions return them translated.
// The text for a result: -3, 0, -5 and -6 have one; every other code (success, cancel, ...)
// gives null.
const char* DeviceResultKey(int code);
wxString DeviceResultMessage(int code);  // empty where DeviceResultKey is null
// The general failure text, for a failure whose reason the device did not name.
const char* OperationFailedKey();
wxString OperationFailedMessage();
// The question of a step that is tried again: -3 asks whether to try again, any other code
// gives the general failure text.
wxString DeviceRetryMessage(int code);
// The text for the status a device reports after a setting was sent (0 success, 1 busy with
// another administrator, 2 could not write its configuration, anything else the general
// failure text).
const char* SettingStatusKey(int status);

// What a worker thread passes instead of letting the core show the wait dialog.
// The core writes `percent` and reads `cancel` every 100 ms; the GUI reads/writes the other
// side, hence atomics.
struct PROGRESS_INFO {
    std::atomic<uint32_t>* percent = nullptr;  // share of the current wait elapsed, 0..100
    std::atomic<bool>* cancel = nullptr;       // true ends the wait as cancelled
    int32_t rangeStart = 0;                    // firmware upload's percent range
    int32_t rangeEnd = 0;
};

// How a command judges the answer it waited for (tag 255 first, then the header status).
enum ANSWER_JUDGEMENT {
    JUDGE_NONE,  // any usable answer is a success
    JUDGE_S0,    // status 0 means success
    JUDGE_S1,    // a non-zero status means success
    JUDGE_T,     // the result tag is required
};
