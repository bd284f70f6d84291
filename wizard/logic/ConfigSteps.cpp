#include "ConfigSteps.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "DiskChoices.h"
#include "FirmwareTrailer.h"
#include "ImageFileChecks.h"
#include "ModelGroups.h"
#include "ServerEdition.h"
#include "ServerNode.h"
#include "UploadStream.h"
#include "WallClock.h"
#include "WireText.h"

// The catalog picks the descriptions up from here; the rows translate them when shown.
#ifndef wxTRANSLATE
#define wxTRANSLATE(s) s
#endif

// The row index is the number RunSteps stores in currentStep. Order matters: the firmware upload
// goes to the static address that the network step sets, and the restart comes after everything
// else has been sent.
const ConfigStep ConfigStepTable[CONFIG_STEP_COUNT] = {
    {StepOccupyDevice, ""},
    {StepInitDisk, wxTRANSLATE("Initialize the hard disk.")},
    {StepSetServerName, wxTRANSLATE("Change the name for this server.")},
    {StepSetPassword, wxTRANSLATE("Change the administrator password.")},
    {StepSetTime, wxTRANSLATE("Change the time settings.")},
    {StepSetCodePage, wxTRANSLATE("Change the system code page settings.")},
    {StepSetNetwork, wxTRANSLATE("Change the network settings.")},
    {StepUpdateFirmware, wxTRANSLATE("Update the system firmware.")},
    {StepRestart, wxTRANSLATE("Restart the server for changes to take effect.")},
};

namespace {

// Sent once before the device is claimed; its result is ignored.
constexpr const char* kKillBurner = "/bin/kill -9 `pidof burning`";
// The success of this command ends the wait before the firmware upload.
constexpr const char* kShareCheck = "ls `/sbin/getcfg Public path -f /etc/smb.conf -d ...`";
constexpr const char* kInitScripts[] = {"/etc/init.d/player.sh start",
                                        "/etc/init.d/data_services.sh start",
                                        "/etc/init.d/btd.sh start"};
constexpr const char* kThemeCommands[] = {
    "setcfg Personal Theme 2 -f /etc/config/settings.conf -c",
    "setcfg Personal ThemeIdx 0 -f /etc/config/settings.conf -c",
    "setcfg Personal ThemePath Download/ -f /etc/config/settings.conf -c",
    "setcfg Personal ThemeFile DemoMovie.avi -f /etc/config/settings.conf -c"};

// Polls one second apart, so about three minutes before the pass goes on without a value above 0.
constexpr int kDiskStartPolls = 180;
// Counted in a row; the eleventh ends the pass.
constexpr int kDiskFailureLimit = 10;
// Answers without a new highest value, about five minutes at one poll a second.
constexpr int kDiskStallLimit = 300;
// Nearly eleven minutes of one-second polls before the user is asked whether to wait on.
constexpr int kDiskFinishPolls = 640;
constexpr int kShareChecks = 60;
constexpr int kUploadWaitSeconds = 25;
constexpr int kProgressFailureLimit = 10;
// Answers that do not raise the percent. Each costs 100 ms plus the 2000 ms between polls, so 1200
// of them take about 42 minutes.
constexpr int kProgressStallLimit = 1200;

// Such a device is let through in two places: a failed claim and a failed disk pass both count as
// done.
bool Legacy(const ConfigContext& c) { return c.protocolLevel < PROTOCOL_LEVEL_FULL; }

void SetPercent(ConfigContext& c, int value) {
    c.run->currentPercent.store(uint32_t(std::clamp(value, 0, 100)));
}

// The failure prompt (OK only). False when the run is being stopped.
bool Prompt(ConfigContext& c, int result, const wxString& message = wxString()) {
    const int a = c.run->AskUser(result, wxString(), message, false);
    return a != CONFIG_ANSWER_CANCEL && !c.run->Stopping();
}

// A step that saw the stop during a question or before its next command: the panel shows the
// run as stopping and the step reports STEP_FAILED, where a stop inside a wait or a poll
// reports STEP_STOPPED. RunSteps treats the two alike (only STEP_ABORT ends it at once): the user
// sees the same stopped run either way.
int Stopped(ConfigContext& c) {
    c.run->currentStep.store(CONFIG_STEP_STOPPING);
    return STEP_FAILED;
}

// Sends until the command succeeds, with the failure prompt between attempts. False when the
// run is being stopped (nothing is sent after that).
template <typename Send>
bool SendUntilDone(ConfigContext& c, Send send) {
    for (;;) {
        if (!c.run->PassGate()) return false;
        const int r = send();
        if (r == DEVICE_SUCCESS) return true;
        if (c.run->Stopping() || !Prompt(c, r)) return false;
    }
}

// The same for the commands that only need the shared progress record.
template <typename Send>
int RepeatStep(ConfigContext& c, Send send) {
    if (!c.settings) return STEP_ABORT;
    PROGRESS_INFO p = c.run->Progress();
    return SendUntilDone(c, [&] { return send(*c.settings, &p); }) ? STEP_DONE : Stopped(c);
}

// Shell commands whose results do not matter; none is sent once stopping.
void SendQuietly(ConfigContext& c, const char* const* lines, size_t count) {
    PROGRESS_INFO p = c.run->Progress();
    for (size_t i = 0; i < count; ++i) {
        if (!c.run->PassGate()) return;
        c.device->ExecCommand(c.deviceKey, lines[i], &p);
    }
}

// Failed leaves the choice to StepInitDisk, which may ask the user and run the whole pass again.
enum class DiskOutcome { Done, Stopped, Failed };

// One pass of the disk algorithm from the initialisation command to the ready volume.
DiskOutcome InitDiskOnce(ConfigContext& c, int mode, int* failed) {
    ConfigRunState& run = *c.run;
    PROGRESS_INFO withoutPercent;
    withoutPercent.cancel = &run.stop;
    if (!SendUntilDone(
            c, [&] { return c.device->InitializeDisks(c.deviceKey, mode, &withoutPercent); }))
        return DiskOutcome::Stopped;

    SetPercent(c, 5);
    if (!run.Sleep(2000)) return DiskOutcome::Stopped;

    std::atomic<uint32_t> scratch{0};
    PROGRESS_INFO poll = run.ScratchProgress(scratch);
    int32_t value = 0;
    int32_t slots[DISK_STATUS_ENTRIES];
    // Preset as the disk pages do: an entry the answer leaves out is never taken for ready.
    auto query = [&] {
        value = 0;
        std::fill(std::begin(slots), std::end(slots), 255);
        return c.device->GetDiskStatus(c.deviceKey, &value, slots, &poll);
    };

    for (int i = 0; i < kDiskStartPolls; ++i) {
        if (!run.PassGate()) return DiskOutcome::Stopped;
        const int r = query();
        if (r == DEVICE_SUCCESS && value > 0) break;
        if (r == DEVICE_SUCCESS) SetPercent(c, 5 + 5 * i / kDiskStartPolls);
        if (i + 1 < kDiskStartPolls && !run.Sleep(1000)) return DiskOutcome::Stopped;
    }

    SetPercent(c, 0);
    int best = 0, failures = 0, stall = 0;
    for (;;) {
        if (!run.PassGate()) return DiskOutcome::Stopped;
        const int r = query();
        ++failures;
        if (r == DEVICE_SUCCESS && value != -1) failures = 0;
        if (failures > kDiskFailureLimit) {
            *failed = r;
            return DiskOutcome::Failed;
        }
        if (r == DEVICE_SUCCESS) {
            if (value > best) {
                SetPercent(c, 10 + 70 * std::clamp(value, 0, 100) / 100);
                best = value;
                stall = 0;
            } else if (++stall > kDiskStallLimit) {
                if (!AnyDiskReady(slots)) {
                    *failed = DEVICE_NO_ANSWER;
                    return DiskOutcome::Failed;
                }
                break;
            }
            if (value > 99) break;
        }
        if (!run.Sleep(1000)) return DiskOutcome::Stopped;
    }

    SetPercent(c, 80);
    for (;;) {
        int last = DEVICE_SUCCESS;
        for (int l = 0; l < kDiskFinishPolls; ++l) {
            if (!run.PassGate()) return DiskOutcome::Stopped;
            last = query();
            if (last == DEVICE_SUCCESS && AnyDiskReady(slots)) {
                SetPercent(c, 100);
                SendQuietly(c, kInitScripts, std::size(kInitScripts));
                return DiskOutcome::Done;
            }
            if (last == DEVICE_SUCCESS) SetPercent(c, 80 + 20 * l / kDiskFinishPolls);
            if (!run.Sleep(1000)) return DiskOutcome::Stopped;
        }
        const int a = run.AskUser(
            last, _("Warning"),
            _("The process did not finish as expected. Click OK to wait or Cancel to abort."),
            true);
        if (run.Stopping()) return DiskOutcome::Stopped;
        if (a != CONFIG_ANSWER_YES) {
            SetPercent(c, 100);
            *failed = last;
            return DiskOutcome::Failed;
        }
    }
}

// The image's address: none with DHCP (the core looks for one), else the static address the
// network step has just given the device.
void UploadAddress(const WizardSettings& s, uint8_t (&address)[4]) {
    std::fill(std::begin(address), std::end(address), 0);
    if (!s.dhcp) std::copy(std::begin(s.ipAddress), std::end(s.ipAddress), address);
}

bool WaitForReceiver(ConfigContext& c) {
    for (int i = 0; i < kUploadWaitSeconds; ++i)
        if (!c.run->Sleep(1000)) return false;
    return true;
}

enum class PollOutcome { Finished, Stopped, Again };

// Command-34 polls until the device reports 100; Again after a stall or too many failures
// (the user has been told).
PollOutcome PollUpdateProgress(ConfigContext& c) {
    ConfigRunState& run = *c.run;
    std::atomic<uint32_t> scratch{0};
    PROGRESS_INFO poll = run.ScratchProgress(scratch);
    SetPercent(c, 0);
    int stall = 0, failures = 0;
    for (;;) {
        if (!run.PassGate()) return PollOutcome::Stopped;
        int32_t value = 0;
        const int r = c.device->GetUpdateProgress(c.deviceKey, &value, &poll);
        if (r == DEVICE_SUCCESS) {
            value = std::clamp<int32_t>(value, 0, 100);
            failures = 0;
            if (uint32_t(value) > run.currentPercent.load()) {
                SetPercent(c, value);
                stall = 0;
            } else {
                if (!run.Sleep(100)) return PollOutcome::Stopped;
                if (++stall > kProgressStallLimit)
                    return Prompt(c, DEVICE_NO_ANSWER) ? PollOutcome::Again : PollOutcome::Stopped;
            }
            if (value >= 100) return PollOutcome::Finished;
        } else if (++failures > kProgressFailureLimit) {
            return Prompt(c, r) ? PollOutcome::Again : PollOutcome::Stopped;
        }
        if (!run.Sleep(2000)) return PollOutcome::Stopped;
    }
}

// What the upload-file steps share: prepare the receiver, wait, send the file.
int UploadFileOnce(ConfigContext& c) {
    const WizardSettings& s = *c.settings;
    PROGRESS_INFO p = c.run->Progress();
    for (;;) {
        if (!c.run->PassGate()) return Stopped(c);
        int r = c.device->PrepareFileUpload(c.deviceKey, UPLOAD_PORT, CONFIG_FILE_KIND_VIDEO, &p);
        if (r == DEVICE_SUCCESS) {
            uint8_t address[4];
            UploadAddress(s, address);
            if (!WaitForReceiver(c)) return STEP_STOPPED;
            if (!c.run->PassGate()) return Stopped(c);
            r = c.device->UploadFile(c.deviceKey, wxString::FromUTF8(s.uploadPath.c_str()), address,
                                     UPLOAD_PORT, &p);
            if (r == DEVICE_SUCCESS) return STEP_DONE;
        }
        if (c.run->Stopping() || !Prompt(c, r)) return Stopped(c);
    }
}

}  // namespace

std::string ClaimHostName(const std::string& hostName) {
    return TruncateUtf8(hostName.substr(0, hostName.find('.')), 32);
}

void AdvancedManualTime(const WizardSettings& s, int64_t nowMs, std::string* date,
                        std::string* time) {
    *date = s.date;
    *time = s.time;
    if (s.captureTime == 0 || nowMs < s.captureTime) return;
    WallTime t;
    if (!ParseDeviceDateTime(wxString::FromUTF8(s.date), wxString::FromUTF8(s.time), &t)) return;
    const int64_t seconds = WallTimeToSeconds(t) + (nowMs - s.captureTime) / 1000;
    const WallTime advanced = WallTimeFromSeconds(seconds);
    *date = FormatDeviceDate(advanced);
    *time = FormatDeviceTime(advanced);
}

void UseProductServices(ConfigContext& context) {
    context.nowMs = [] { return int64_t(wxGetLocalTimeMillis().GetValue()); };
    context.hostName = std::string(wxGetHostName().utf8_str());
    context.edition = [](const wxString& model) { return ReadServerEdition(model); };
    context.checkImage = [](const wxString& path, const wxString& model) {
        return CheckFirmwarePath(path, model);
    };
}

int RunSteps(ConfigContext& c) {
    ConfigRunState& run = *c.run;
    for (int i = 0; i < CONFIG_STEP_COUNT; ++i) {
        run.currentStep.store(i);
        SetPercent(c, 0);
        if (!run.Sleep(500)) return STEP_STOPPED;
        SetPercent(c, 0);
        if (ConfigStepTable[i].function(c) == STEP_ABORT) return STEP_ABORT;
        SetPercent(c, 100);
        if (!run.Sleep(500)) return STEP_STOPPED;
    }
    run.currentStep.store(CONFIG_STEP_END);
    SetPercent(c, 100);
    run.Sleep(1200);
    return 0;
}

int StepOccupyDevice(ConfigContext& c) {
    if (!c.settings) return STEP_ABORT;
    const std::string host = ClaimHostName(c.hostName);
    PROGRESS_INFO p = c.run->Progress();
    if (!c.run->PassGate()) return STEP_ABORT;
    c.device->ExecCommand(c.deviceKey, kKillBurner, &p);
    for (;;) {
        if (!c.run->PassGate()) return STEP_ABORT;
        const int r = c.device->AnnounceHost(c.deviceKey, host.c_str(), &p);
        if (r == DEVICE_SUCCESS || Legacy(c)) return STEP_DONE;
        if (c.run->Stopping() || !Prompt(c, r)) {
            Stopped(c);
            return STEP_ABORT;
        }
    }
}

int StepInitDisk(ConfigContext& c) {
    if (!c.settings) return STEP_ABORT;
    const int mode = c.settings->diskInitMode;
    if (mode == 0) return STEP_DONE;
    for (;;) {
        int failed = DEVICE_UNUSABLE;
        switch (InitDiskOnce(c, mode, &failed)) {
            case DiskOutcome::Done:
                return STEP_DONE;
            case DiskOutcome::Stopped:
                return c.run->Stopping() ? Stopped(c) : STEP_STOPPED;
            case DiskOutcome::Failed:
                break;
        }
        // An older device may never report a ready volume; it counts as done.
        if (Legacy(c)) return STEP_DONE;
        if (c.run->Stopping() || !Prompt(c, failed)) return Stopped(c);
    }
}

int StepSetServerName(ConfigContext& c) {
    return RepeatStep(c, [&](const WizardSettings& s, PROGRESS_INFO* p) {
        return c.device->SetServerName(c.deviceKey, s.serverName, p);
    });
}

int StepSetPassword(ConfigContext& c) {
    if (c.settings && !c.settings->setNewPassword) return STEP_DONE;
    return RepeatStep(c, [&](const WizardSettings& s, PROGRESS_INFO* p) {
        return c.device->ChangePassword(c.deviceKey, s.accountName, s.newPassword, p);
    });
}

int StepSetTime(ConfigContext& c) {
    return RepeatStep(c, [&](const WizardSettings& s, PROGRESS_INFO* p) {
        // Computed anew on every attempt, after any pause, so the device gets the time now.
        std::string date, time;
        if (s.manualTime) AdvancedManualTime(s, c.nowMs ? c.nowMs() : 0, &date, &time);
        const int r =
            c.device->SetDateTime(c.deviceKey, s.timeZoneIndex, s.manualTime != 0, date.c_str(),
                                  time.c_str(), s.ntpOn != 0, s.ntpServer, p);
        // These models refuse the time command although they keep the setting.
        if (r == DEVICE_FAILURE && IsModelInGroup(ModelGroup::TimeSetExemptModels, s.modelName))
            return int(DEVICE_SUCCESS);
        return r;
    });
}

int StepSetCodePage(ConfigContext& c) {
    return RepeatStep(c, [&](const WizardSettings& s, PROGRESS_INFO* p) {
        return c.device->SetCodePage(c.deviceKey, s.codePage, p);
    });
}

int StepSetNetwork(ConfigContext& c) {
    return RepeatStep(c, [&](const WizardSettings& s, PROGRESS_INFO* p) {
        return c.device->SetNetwork(c.deviceKey, s.dhcp != 0, s.ipAddress, s.subnetMask, s.gateway,
                                    0, s.primaryDns, s.secondaryDns, p);
    });
}

// The firmware step after its checks. `receiverOpen` tells whether the device may still have
// its receiver open when this returns.
static int UpdateFirmware(ConfigContext& c, bool& receiverOpen) {
    const WizardSettings& s = *c.settings;
    ConfigRunState& run = *c.run;
    PROGRESS_INFO p = run.Progress();
    const wxString model = wxString::FromUTF8(s.modelName);
    const wxString path = wxString::FromUTF8(s.firmwarePath.c_str());

    const std::string edition =
        c.edition ? std::string(c.edition(model).utf8_str()) : std::string();
    if (!SendUntilDone(c, [&] {
            const int r = c.device->SetEditionMarker(c.deviceKey, edition.c_str(), &p);
            // 0: an older device has no marker; -6: the file was already as wanted.
            return r == DEVICE_FAILURE || r == DEVICE_NOT_SUPPORTED ? int(DEVICE_SUCCESS) : r;
        }))
        return Stopped(c);

    // The share exists once the device has mounted its volume; go on anyway after 60 tries.
    for (int k = 0; k < kShareChecks; ++k) {
        if (!run.PassGate()) return STEP_STOPPED;
        if (c.device->ExecCommand(c.deviceKey, kShareCheck, &p) == DEVICE_SUCCESS) break;
        if (k + 1 < kShareChecks && !run.Sleep(5000)) return STEP_STOPPED;
    }

    for (;;) {
        if (!SendUntilDone(c, [&] {
                // Sent, so perhaps open even when the answer was lost.
                receiverOpen = true;
                return c.device->SetUpdateReceiver(c.deviceKey, UPLOAD_PORT, &p);
            }))
            return Stopped(c);
        uint8_t address[4];
        UploadAddress(s, address);
        if (!WaitForReceiver(c)) return STEP_STOPPED;
        // The file may have changed since the firmware page looked at it.
        const int check = c.checkImage ? c.checkImage(path, model) : FIRMWARE_IMAGE_OK;
        if (check != FIRMWARE_IMAGE_OK) {
            if (!Prompt(c, DEVICE_UNUSABLE, FirmwareCheckMessage(check))) return Stopped(c);
            continue;
        }
        if (!run.PassGate()) return Stopped(c);
        PROGRESS_INFO upload = p;
        upload.rangeStart = 0;
        upload.rangeEnd = 100;
        const int r = c.device->UploadFirmware(c.deviceKey, path, address, UPLOAD_PORT, &upload);
        if (r != DEVICE_SUCCESS) {
            if (run.Stopping() || !Prompt(c, r)) return Stopped(c);
            continue;
        }
        const PollOutcome polled = PollUpdateProgress(c);
        if (polled == PollOutcome::Stopped) return run.Stopping() ? Stopped(c) : STEP_STOPPED;
        if (polled == PollOutcome::Finished) break;
    }

    if (!SendUntilDone(c, [&] { return c.device->SetUpdateReceiver(c.deviceKey, 0, &p); }))
        return Stopped(c);
    receiverOpen = false;
    return STEP_DONE;
}

int StepUpdateFirmware(ConfigContext& c) {
    if (!c.settings) return STEP_ABORT;
    if (!c.settings->installFirmware) return STEP_DONE;
    bool receiverOpen = false;
    const int result = UpdateFirmware(c, receiverOpen);
    if (receiverOpen) {
        // Only a stopped run gets here. The run's own record would cancel the request before
        // it is sent: this one has no cancel flag, and the close waits only briefly.
        std::atomic<uint32_t> scratch{0};
        PROGRESS_INFO close;
        close.percent = &scratch;
        c.device->CloseUpdateReceiverQuickly(c.deviceKey, &close);
    }
    return result;
}

int StepRestart(ConfigContext& c) {
    if (!c.settings) return STEP_ABORT;
    PROGRESS_INFO p = c.run->Progress();
    if (!SendUntilDone(c, [&] { return c.device->SendInitializedFlag(c.deviceKey, 1, &p); }))
        return Stopped(c);
    if (!SendUntilDone(c, [&] {
            return c.device->RestartAndWait(c.deviceKey, CONFIG_RESTART_WAIT_MS, true, &p);
        }))
        return Stopped(c);
    return STEP_DONE;
}

int StepSetCameras(ConfigContext& c) {
    if (!c.settings) return STEP_ABORT;
    const int count = std::clamp(c.settings->cameraCount, 0, WIZARD_MAX_DISKS);
    for (int i = 0; i < count; ++i)
        if (!SendUntilDone(c, [&] { return c.device->SetCameraSetting(); })) return Stopped(c);
    return STEP_DONE;
}

// Sends nothing, but keeps the rule that missing settings end the run.
int StepEmpty(ConfigContext& c) { return c.settings ? STEP_DONE : STEP_ABORT; }

int StepUploadFile(ConfigContext& c) {
    if (!c.settings) return STEP_ABORT;
    if (!c.settings->uploadFile) return STEP_DONE;
    return UploadFileOnce(c);
}

int StepUploadDemoMovie(ConfigContext& c) {
    const int r = StepUploadFile(c);
    if (r == STEP_DONE && c.settings->uploadFile)
        SendQuietly(c, kThemeCommands, std::size(kThemeCommands));
    return r;
}
