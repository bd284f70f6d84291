// The configuring run without a window: the nine steps against a scripted device, with a
// thread playing the GUI's side (answers, login, stop, pause). Long waits go through the
// protocol time seam.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "ConfigSteps.h"
#include "FirmwareTrailer.h"
#include "ProtocolClock.h"
#include "ScratchFiles.h"
#include "ScriptedConfigDevice.h"
#include "ServerEdition.h"

namespace tavori::test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the configuring steps on a worker thread while the test thread waits for questions, answers
// them, pauses or stops the run, and moves the clock. The fixture's context ties the settings
// record, the run state and the scripted device together, and the device's log of calls is what
// most checks compare. A test changes the record and scripts the device before the start, and
// reads the result after the join. The last tests check the host name cut and the edition lookup
// without a run.
constexpr int64_t kCaptureMs = 1'700'000'000'000;

// Restores the scale that was set before it, so a test can nest a real-time scale inside the
// fixture's short one and the fixture's value comes back when the inner object goes out of scope.
struct TimeScale {
    double previous;
    explicit TimeScale(double s) : previous(SetProtocolTimeScale(s)) {}
    ~TimeScale() { SetProtocolTimeScale(previous); }
};

WizardSettings FullRecord() {
    WizardSettings s;
    SetSettingsText(s.modelName, "KN-200");
    SetSettingsText(s.serverName, "vault");
    s.setNewPassword = 1;
    SetSettingsText(s.accountName, "admin");
    SetSettingsText(s.newPassword, "s3cret!");
    s.codePage = 850;
    s.timeZoneIndex = 7;
    s.manualTime = 1;
    SetSettingsText(s.date, "12312026");
    SetSettingsText(s.time, "235930");
    s.captureTime = kCaptureMs;
    SetSettingsText(s.ntpServer, "pool.example");
    s.dhcp = 0;
    const uint8_t ip[4] = {10, 99, 0, 10}, dns[4] = {10, 99, 0, 2};
    std::copy(ip, ip + 4, s.ipAddress);
    std::copy(dns, dns + 4, s.primaryDns);
    s.diskInitMode = 2;
    s.installFirmware = 1;
    s.firmwarePath = "/images/fw.img";
    return s;
}

// One run on a worker thread, with the GUI's side played by the test.
class ConfigRunFixture : public ::testing::Test {
protected:
    ConfigRunFixture() : scale(0.001) {
        context.deviceKey = "00-08-9B-AB-CD-EF";
        context.settings = &record;
        context.protocolLevel = PROTOCOL_LEVEL_FULL;
        context.run = &run;
        context.device = &device;
        context.nowMs = [this] { return now.load(); };
        context.hostName = "desk.example.lan";
        context.edition = [](const wxString&) { return wxString("std"); };
        context.checkImage = [this](const wxString&, const wxString&) { return imageCheck.load(); };
    }
    ~ConfigRunFixture() override { Join(); }

    void Start(ConfigStepFunction step = nullptr) {
        worker = std::thread([this, step] { result = step ? step(context) : RunSteps(context); });
    }
    void Join() {
        if (worker.joinable()) worker.join();
    }
    // Waits (bounded) for a question; false when none came.
    bool WaitForQuestion(int ms = 5000) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!run.questionPending.load()) {
            if (Clock::now() > until || finished()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool finished() { return done.load(); }
    void RunToEnd(ConfigStepFunction step = nullptr) {
        Start(step);
        Join();
    }

    // Declared first, so it is destroyed last and the short scale holds until the other members
    // are gone.
    TimeScale scale;
    WizardSettings record = FullRecord();
    ConfigRunState run;
    ScriptedConfigDevice device;
    ConfigContext context;
    // The clock stands 61.5 seconds after the capture. The half second is dropped when the manual
    // time is advanced, so 23:59:30 becomes 00:00:31 on the next day.
    std::atomic<int64_t> now{kCaptureMs + 61'500};
    std::atomic<int> imageCheck{FIRMWARE_IMAGE_OK};
    std::atomic<bool> done{false};
    int result = 0;
    std::thread worker;
};

TEST_F(ConfigRunFixture, FullRunSendsThePartsSequence) {
    device.disk = [](int poll, int32_t* v, bool* ready) {
        *v = poll < 2 ? 0 : 100;
        *ready = poll >= 4;
    };
    device.progress = [](int poll) { return poll * 40; };
    RunToEnd();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.currentStep.load(), CONFIG_STEP_END);
    EXPECT_EQ(run.currentPercent.load(), 100u);
    EXPECT_FALSE(run.questionPending.load());

    const std::vector<std::string> expected = {
        "ExecCommand /bin/kill -9 `pidof burning`",
        "AnnounceHost desk",
        "InitializeDisks 2",
        "GetDiskStatus 0",
        "GetDiskStatus 0",
        "GetDiskStatus 100",  // progress phase at once
        "GetDiskStatus 100",  // finish phase, no ready slot yet
        "GetDiskStatus 100",  // a ready slot
        "ExecCommand /etc/init.d/player.sh start",
        "ExecCommand /etc/init.d/data_services.sh start",
        "ExecCommand /etc/init.d/btd.sh start",
        "SetServerName vault",
        "ChangePassword admin",
        // 23:59:30 on the last day of the year plus 61 whole seconds
        "SetDateTime 7 1 01012027 000031 0 pool.example",
        "SetCodePage 850",
        "SetNetwork 0 10.99.0.10 0 10.99.0.2",
        "SetEditionMarker std",
        "ExecCommand ls `/sbin/getcfg Public path -f /etc/smb.conf -d ...`",
        "SetUpdateReceiver 8099",
        "UploadFirmware /images/fw.img 10.99.0.10 8099",
        "GetUpdateProgress 0",
        "GetUpdateProgress 40",
        "GetUpdateProgress 80",
        "GetUpdateProgress 120",
        "SetUpdateReceiver 0",
        "SendInitializedFlag 1",
        "RestartAndWait 300000 1",
    };
    EXPECT_EQ(device.Log(), expected);
    EXPECT_TRUE(device.percentWithoutRecord);
}

TEST_F(ConfigRunFixture, NothingChosenSkipsDiskPasswordAndFirmware) {
    record.diskInitMode = 0;
    record.setNewPassword = 0;
    record.installFirmware = 0;
    record.manualTime = 0;
    record.dhcp = 1;
    RunToEnd();
    EXPECT_EQ(device.Commands(),
              (std::vector<std::string>{"ExecCommand", "AnnounceHost", "SetServerName",
                                        "SetDateTime", "SetCodePage", "SetNetwork",
                                        "SendInitializedFlag", "RestartAndWait"}));
    EXPECT_EQ(device.Log()[3], "SetDateTime 7 0   0 pool.example");
}

TEST_F(ConfigRunFixture, NullRecordAbortsAtOnce) {
    context.settings = nullptr;
    RunToEnd();
    EXPECT_EQ(result, STEP_ABORT);
    EXPECT_TRUE(device.Log().empty());
}

TEST_F(ConfigRunFixture, NoAnswerAsksThenResends) {
    device.Script("SetServerName", {DEVICE_NO_ANSWER});
    Start(StepSetServerName);
    ASSERT_TRUE(WaitForQuestion());
    const ConfigQuestion q = run.PendingQuestion();
    EXPECT_EQ(q.failedResult, DEVICE_NO_ANSWER);
    EXPECT_EQ(q.caption, "Error");
    EXPECT_EQ(q.message, "Failed to get response from the server. Do you want to try again?");
    EXPECT_FALSE(q.yesNoCancel);
    EXPECT_FALSE(run.loginPending.load());
    run.Answer(CONFIG_ANSWER_OK);
    Join();
    EXPECT_EQ(result, STEP_DONE);
    EXPECT_EQ(device.Count("SetServerName"), 2u);
}

TEST_F(ConfigRunFixture, RefusedLoginAsksForLoginThenRepeatsTheCommand) {
    device.Script("SetCodePage", {DEVICE_LOGIN_REJECTED, DEVICE_FAILURE});
    Start(StepSetCodePage);
    ASSERT_TRUE(WaitForQuestion());
    EXPECT_TRUE(run.loginPending.load());
    run.Answer(CONFIG_ANSWER_NONE);  // a new login
    ASSERT_TRUE(WaitForQuestion());
    EXPECT_FALSE(run.loginPending.load());
    EXPECT_EQ(run.PendingQuestion().message.Left(16), "Operation failed");
    run.Answer(CONFIG_ANSWER_OK);
    Join();
    EXPECT_EQ(device.Count("SetCodePage"), 3u);
}

TEST_F(ConfigRunFixture, StopDuringAQuestionSendsNothingMore) {
    TimeScale real(1.0);  // AskUser's real one-second poll: the stop must cut it short
    device.Script("InitializeDisks", {DEVICE_NO_ANSWER});
    Start();
    ASSERT_TRUE(WaitForQuestion(20000));
    const size_t before = device.Log().size();
    const auto t0 = Clock::now();
    run.Withdraw();
    run.RequestStop();
    Join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0);
    EXPECT_LT(ms.count(), 2000);
    EXPECT_EQ(device.Log().size(), before);  // in particular no second initialisation
    EXPECT_EQ(device.Count("InitializeDisks"), 1u);
    EXPECT_NE(run.currentStep.load(), CONFIG_STEP_END);
}

TEST_F(ConfigRunFixture, StopBeforeAskingPublishesNoQuestion) {
    run.RequestStop();
    EXPECT_EQ(run.AskUser(DEVICE_NO_ANSWER, "", "", false), CONFIG_ANSWER_CANCEL);
    EXPECT_FALSE(run.questionPending.load());
}

TEST_F(ConfigRunFixture, StopEndsALongSleepAtOnce) {
    TimeScale real(1.0);
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run.RequestStop();
    });
    const auto t0 = Clock::now();
    EXPECT_FALSE(run.Sleep(25000));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
    stopper.join();
}

TEST_F(ConfigRunFixture, PauseHoldsTheNextCommand) {
    std::atomic<bool> first{true};
    device.onCall = [&](const std::string&) {
        if (first.exchange(false)) run.Pause();  // the quit question opens now
    };
    record.setNewPassword = 0;
    Start(StepRestart);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(device.Count("SendInitializedFlag"), 1u);
    EXPECT_EQ(device.Count("RestartAndWait"), 0u);  // held at the gate
    run.Resume();
    Join();
    EXPECT_EQ(device.Count("RestartAndWait"), 1u);
    EXPECT_EQ(result, STEP_DONE);
}

TEST_F(ConfigRunFixture, LegacyDeviceTakesTheSkipPaths) {
    context.protocolLevel = 0x2000000;
    device.Script("AnnounceHost", {DEVICE_NO_ANSWER});
    device.Script("SetEditionMarker", {DEVICE_NOT_SUPPORTED});
    device.disk = [](int, int32_t* v, bool* ready) {
        *v = 0;
        *ready = false;
    };
    // The disk step would poll for ever on a device that never reports progress; the legacy
    // path ends it as done after the stall.
    device.Script("GetDiskStatus", std::vector<int>(11 + 180, DEVICE_NO_ANSWER));
    RunToEnd();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(device.Count("AnnounceHost"), 1u);
    EXPECT_EQ(device.Count("InitializeDisks"), 1u);
    EXPECT_EQ(device.Count("UploadFirmware"), 1u);
}

TEST_F(ConfigRunFixture, DiskStallAsksNoAnswerThenInitialisesAgain) {
    device.disk = [](int poll, int32_t* v, bool* ready) {
        *v = poll < 400 ? 40 : 100;
        *ready = poll >= 400;
    };
    Start(StepInitDisk);
    ASSERT_TRUE(WaitForQuestion(20000));
    EXPECT_EQ(run.PendingQuestion().failedResult, DEVICE_NO_ANSWER);
    EXPECT_EQ(device.Count("InitializeDisks"), 1u);
    EXPECT_EQ(device.Count("GetDiskStatus"), 1u + 302u);  // start phase, then 1 + 301 stalls
    run.Answer(CONFIG_ANSWER_OK);
    Join();
    EXPECT_EQ(result, STEP_DONE);
    EXPECT_EQ(device.Count("InitializeDisks"), 2u);
}

TEST_F(ConfigRunFixture, FinishPhaseQuestionYesWaitsAgainCancelFails) {
    struct Case {
        int answer;
        uint32_t level;
        int initialisations;
    };
    for (const Case& k : {Case{CONFIG_ANSWER_YES, PROTOCOL_LEVEL_FULL, 1},
                          Case{CONFIG_ANSWER_CANCEL, 0x2000000, 1}}) {
        SCOPED_TRACE(k.answer);
        ScriptedConfigDevice dev;
        dev.disk = [](int poll, int32_t* v, bool* ready) {
            *v = 100;
            *ready = poll > 1 + 640 + 10;
        };
        ConfigRunState state;
        ConfigContext c = context;
        c.device = &dev;
        c.run = &state;
        c.protocolLevel = k.level;
        int r = 0;
        std::thread t([&] { r = StepInitDisk(c); });
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (!state.questionPending.load() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(state.questionPending.load());
        const ConfigQuestion q = state.PendingQuestion();
        EXPECT_EQ(q.caption, "Warning");
        EXPECT_TRUE(q.yesNoCancel);
        EXPECT_EQ(q.message,
                  "The process did not finish as expected. Click OK to wait or Cancel to abort.");
        state.Answer(k.answer);
        t.join();
        EXPECT_EQ(r, STEP_DONE);
        EXPECT_EQ(int(dev.Count("InitializeDisks")), k.initialisations);
        EXPECT_EQ(dev.Count("ExecCommand") == 3, k.answer == CONFIG_ANSWER_YES);
    }
}

TEST_F(ConfigRunFixture, TimeRetryIsAdvancedAgainAndExemptModelsPass) {
    device.Script("SetDateTime", {DEVICE_FAILURE});
    Start(StepSetTime);
    ASSERT_TRUE(WaitForQuestion());
    now += 10'000;
    run.Answer(CONFIG_ANSWER_OK);
    Join();
    const auto log = device.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "SetDateTime 7 1 01012027 000031 0 pool.example");
    EXPECT_EQ(log[1], "SetDateTime 7 1 01012027 000041 0 pool.example");

    ScriptedConfigDevice exempt;
    exempt.Script("SetDateTime", {DEVICE_FAILURE});
    SetSettingsText(record.modelName, "PD-400");
    context.device = &exempt;
    EXPECT_EQ(StepSetTime(context), STEP_DONE);
    EXPECT_FALSE(run.questionPending.load());
}

TEST_F(ConfigRunFixture, ImageCheckedAgainBeforeUpload) {
    imageCheck = FIRMWARE_IMAGE_NOT_FIRMWARE;
    Start(StepUpdateFirmware);
    ASSERT_TRUE(WaitForQuestion(20000));
    EXPECT_EQ(device.Count("UploadFirmware"), 0u);
    EXPECT_FALSE(run.PendingQuestion().message.empty());
    imageCheck = FIRMWARE_IMAGE_OK;
    run.Answer(CONFIG_ANSWER_OK);
    Join();
    EXPECT_EQ(result, STEP_DONE);
    EXPECT_EQ(device.Count("SetUpdateReceiver"), 3u);  // opened twice, closed once
    EXPECT_EQ(device.Count("UploadFirmware"), 1u);
}

TEST_F(ConfigRunFixture, DeviceProgressIsClampedAndDhcpSendsNoAddress) {
    record.dhcp = 1;
    std::atomic<uint32_t> highest{0};
    device.progress = [](int poll) { return poll == 0 ? -20 : 250; };
    device.onCall = [&](const std::string&) {
        highest = std::max(highest.load(), run.currentPercent.load());
    };
    RunToEnd(StepUpdateFirmware);
    EXPECT_EQ(result, STEP_DONE);
    EXPECT_LE(highest.load(), 100u);
    EXPECT_EQ(device.Log()[3], "UploadFirmware /images/fw.img 0.0.0.0 8099");
}

TEST_F(ConfigRunFixture, StoppedFirmwareStepClosesTheReceiverItOpened) {
    struct Case {
        const char* what;
        const char* stopAt;  // the command during which the GUI stops the run
        bool uploadFails;
        bool closes;
    } cases[] = {
        {"during the share check", "ExecCommand", false, false},
        {"while the receiver opens", "SetUpdateReceiver", false, true},
        {"during the upload", "UploadFirmware", false, true},
        {"during a refused upload", "UploadFirmware", true, true},
        {"during the progress polls", "GetUpdateProgress", false, true},
    };
    for (const Case& k : cases) {
        ScriptedConfigDevice dev;
        ConfigRunState state;
        context.device = &dev;
        context.run = &state;
        if (k.uploadFails) dev.Script("UploadFirmware", {DEVICE_UNUSABLE});
        dev.onCall = [&](const std::string& entry) {
            if (entry.rfind(k.stopAt, 0) == 0) state.RequestStop();
        };
        const int r = StepUpdateFirmware(context);
        EXPECT_TRUE(r == STEP_STOPPED || r == STEP_FAILED) << k.what << ": " << r;
        const std::vector<std::string> log = dev.Log();
        ASSERT_FALSE(log.empty()) << k.what;
        EXPECT_EQ(dev.Count("CloseUpdateReceiverQuickly"), k.closes ? 1u : 0u) << k.what;
        if (k.closes) {
            EXPECT_EQ(log.back(), "CloseUpdateReceiverQuickly 0") << k.what;
            EXPECT_FALSE(dev.closeCancellable) << k.what << ": the stop would cancel the close";
        }
        EXPECT_EQ(dev.Count("SetUpdateReceiver"), k.closes ? 1u : 0u) << k.what;
    }
}

TEST(ConfigHostName, CutAtFullStopAnd32Bytes) {
    EXPECT_EQ(ClaimHostName("desk.example.lan"), "desk");
    EXPECT_EQ(ClaimHostName("plain"), "plain");
    EXPECT_EQ(ClaimHostName(std::string(40, 'h')), std::string(32, 'h'));
    EXPECT_EQ(ClaimHostName(std::string(31, 'h') + "\xC3\xA9"), std::string(31, 'h'));
    EXPECT_EQ(ClaimHostName(""), "");
}

TEST(ConfigServerEdition, ReadFromTheGivenFile) {
    tavori::test::ScratchFiles dir;
    const std::string ini = dir.Path("Tavori.ini");
    std::ofstream(ini) << "[ServerEdition]\nKN-200=pro\nKN-300=" << std::string(300, 'e') << "\n";
    EXPECT_EQ(ReadServerEditionFrom(ini, "KN-200"), "pro");
    EXPECT_EQ(ReadServerEditionFrom(ini, "KN-300").length(), 259u);
    EXPECT_EQ(ReadServerEditionFrom(ini, "KN-999"), "");
    EXPECT_EQ(ReadServerEditionFrom(ini, "../x"), "");
    EXPECT_EQ(ReadServerEditionFrom(dir.Path("missing.ini"), "KN-200"), "");
}

}  // namespace
}  // namespace tavori::test
