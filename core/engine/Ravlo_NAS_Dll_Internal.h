// Private pieces of the core shared by its source files.
#pragma once

#include <string>

#include "FixedText.h"
#include "Ravlo_NAS_Dll.h"

// One request waiting for its answer: matched by the receiver thread under the core's lock,
// which gives it its own copy of the answer.
struct Ravlo_NAS_Dll::WaitRegistration {
    uint16_t command = 0;
    uint8_t mac[6] = {};
    bool answered = false;  // under the core's lock
    DEVICE_ANSWER answer;   // under the core's lock
    std::shared_ptr<WaitDialogSignal> signal = std::make_shared<WaitDialogSignal>();
};

// A found-device call prepared under the lock and run on the GUI thread.
struct Ravlo_NAS_Dll::PendingCallback {
    SERVER_FOUND_CALLBACK callback = nullptr;
    void* userData = nullptr;
    uint64_t generation = 0;
    std::shared_ptr<std::atomic<uint64_t>> currentGeneration;
    SERVER_NODE node;
    std::string ipText, versionText, modelText, macText, cloudHostName;
    void Run();
};
