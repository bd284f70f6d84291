// The configuring run: nine steps that apply the wizard's record to the device, one command
// after the other, on the configuring worker thread. No window is touched here; questions go
// through ConfigRunState::AskUser and the GUI timer shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/string.h>

#include "ConfigDevice.h"
#include "ConfigRunState.h"
#include "WizardSettings.h"

constexpr int CONFIG_STEP_COUNT = 9;
constexpr int CONFIG_RESTART_WAIT_MS = 300000;
constexpr int CONFIG_FILE_KIND_VIDEO = 1;

struct ConfigContext {
    wxString deviceKey;
    const WizardSettings* settings = nullptr;
    uint32_t protocolLevel = 0;
    ConfigRunState* run = nullptr;
    ConfigDevice* device = nullptr;
    // This computer's clock in local ms (wxGetLocalTimeMillis); tests put their own.
    std::function<int64_t()> nowMs;
    // This computer's host name as the toolkit gives it (cut by the claim step).
    std::string hostName;
    // The edition for a model ("Tavori.ini" next to the executable in the product).
    std::function<wxString(const wxString& model)> edition;
    // The image is looked at again just before it is sent: FIRMWARE_IMAGE_OK or its fault.
    std::function<int(const wxString& path, const wxString& model)> checkImage;
};

typedef int (*ConfigStepFunction)(ConfigContext&);

struct ConfigStep {
    ConfigStepFunction function;
    const char* description;  // untranslated; empty for the claim step
};

extern const ConfigStep ConfigStepTable[CONFIG_STEP_COUNT];

// The context with the product's clock, host name, edition file and image check.
void UseProductServices(ConfigContext& context);

// The worker's body: every step in order with the pauses around them; ends with the current
// step at 255, or earlier when the run is stopped or a step aborts it.
int RunSteps(ConfigContext& context);

int StepOccupyDevice(ConfigContext& c);
int StepInitDisk(ConfigContext& c);
int StepSetServerName(ConfigContext& c);
int StepSetPassword(ConfigContext& c);
int StepSetTime(ConfigContext& c);
int StepSetCodePage(ConfigContext& c);
int StepSetNetwork(ConfigContext& c);
int StepUpdateFirmware(ConfigContext& c);
int StepRestart(ConfigContext& c);
// Steps no table row refers to.
int StepSetCameras(ConfigContext& c);
int StepEmpty(ConfigContext& c);
int StepUploadFile(ConfigContext& c);
int StepUploadDemoMovie(ConfigContext& c);

// The host name the device is told: cut at the first full stop, at most 32 bytes.
std::string ClaimHostName(const std::string& hostName);
// The manual date and time advanced by the whole seconds since `captureMs` (wall-clock
// arithmetic: no daylight-saving shift). The stored texts as they are when the capture time is
// 0, the clock went back, or they do not parse.
void AdvancedManualTime(const WizardSettings& s, int64_t nowMs, std::string* date,
                        std::string* time);
