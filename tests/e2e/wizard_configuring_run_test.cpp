// The configuring page run whole against a simulated device, without the wizard frame: a bare
// wizard holds the page, the record is filled as the earlier pages would leave it, and the
// real core talks to the simulator. The simulator's log must show the setup sequence; a
// refused login and a lost answer are injected. Long protocol waits go through the time seam.
// Prints the run's figures: fixed waits against everything else, and the longest GUI wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/wizard.h>

#include "CommandTestRig.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "PanelServices.h"
#include "ScratchFiles.h"
#include "ScriptedUi.h"
#include "WizardConfiguringPanel.h"
#include "WizardPageEvents.h"
#include "WizardPageKit.h"

namespace tavori::test {
namespace {

constexpr double kScale = 0.02;

// One log line per request: the command, and for 200, 27 and 25 the text or flag that tells
// them apart.
std::string Describe(const SimRecord& r) {
    std::string s = std::to_string(r.cmd);
    if (r.cmd == 200 || r.cmd == 27) {
        const int tag = r.cmd == 200 ? 200 : 53;
        if (const auto* t = r.Find(tag); t && t->text) s += " " + *t->text;
    }
    if (r.cmd == 25 || r.cmd == 18)
        if (const auto* t = r.Find(32); t && t->intValue) s += " 32=" + std::to_string(*t->intValue);
    return s;
}

// Runs of the same line folded into one ("18 x5").
std::vector<std::string> Folded(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    std::vector<int> counts;
    for (const auto& l : lines) {
        if (!out.empty() && out.back() == l) {
            ++counts.back();
            continue;
        }
        out.push_back(l);
        counts.push_back(1);
    }
    for (size_t i = 0; i < out.size(); ++i)
        if (counts[i] > 1) out[i] += " x" + std::to_string(counts[i]);
    return out;
}

class ConfiguringRun : public tavori::test::CommandRig {
protected:
    void Start(nlohmann::json device) {
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        ASSERT_NO_FATAL_FAILURE(StartDevices({device}));
        if (IsSkipped()) return;
        core_->SetUiBridge(&ui_);
        PanelServices s;
        s.core = [this] { return core_.get(); };
        s.messageBox = boxes_.Hook();
        services_ = std::make_unique<ScopedPanelServices>(s);
        frame_ = new wxFrame(nullptr, wxID_ANY, "configuring");
        SetProtocolTimeScale(kScale);

        const auto ips = tavori::test::TestNet::Info().deviceIps;
        ASSERT_FALSE(ips.empty());
        unsigned a, b, c, d;
        ASSERT_EQ(std::sscanf(ips[0].c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4);
        const uint8_t ip[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
        std::copy(ip, ip + 4, record_.ipAddress);
        const uint8_t mask[4] = {255, 255, 255, 0}, dns[4] = {10, 99, 0, 1};
        std::copy(mask, mask + 4, record_.subnetMask);
        std::copy(dns, dns + 4, record_.primaryDns);
        const std::string model = Record(1).model;
        SetSettingsText(record_.modelName, model.c_str());
        SetSettingsText(record_.serverName, "vault");
        record_.setNewPassword = 1;
        SetSettingsText(record_.accountName, "admin");
        SetSettingsText(record_.newPassword, "n3w-pass");
        record_.codePage = 850;
        record_.timeZoneIndex = 3;
        record_.manualTime = 1;
        SetSettingsText(record_.date, "06152026");
        SetSettingsText(record_.time, "101500");
        record_.captureTime = int64_t(wxGetLocalTimeMillis().GetValue()) - 61500;
        record_.diskInitMode = 1;
        record_.installFirmware = 1;
        record_.firmwarePath = files_.Image("fw.img", model);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Pump(50);
        services_.reset();
        if (core_) core_->SetUiBridge(nullptr);
        CommandRig::TearDown();
    }
    // Shows the page in a bare wizard until Next comes back (bounded).
    // `during` runs from the wizard's loop once the worker has started, instead of waiting for
    // the end.
    CWizardConfiguringPanel* Run(int timeoutMs,
                                 std::function<void(wxWizard*, CWizardConfiguringPanel*)> during = {}) {
        auto* wizard = new wxWizard(frame_, wxID_ANY, "Velmora");
        auto* page = new CWizardConfiguring(wizard);
        CWizardConfiguringPanel* p = page->GetPanel();
        p->SetDeviceKey(CoreMac(1));
        p->SetSettings(&record_);
        p->SetStepServices([](ConfigContext& c) { c.hostName = "desk.example"; });
        p->OnInitDialog();
        ModalScript script({ModalScript::RunForReal([&](wxDialog*) {
            const auto t0 = std::chrono::steady_clock::now();
            PostPageEvent(page, TAVORI_EVT_PAGE_SHOWN);
            ASSERT_TRUE(PumpUntil([&] { return p->IsWorkerRunning(); }, 5000));
            EXPECT_FALSE(wizard->FindWindow(wxID_FORWARD)->IsEnabled());
            if (during) {
                during(wizard, p);
                wizard->EndModal(wxID_CANCEL);
                return;
            }
            finished_ = PumpUntil(
                [&] {
                    if (endSeenMs_ < 0 && p->GetRunState().currentStep.load() >= CONFIG_STEP_END)
                        endSeenMs_ = ProtocolNowMs();
                    return wizard->FindWindow(wxID_FORWARD)->IsEnabled();
                },
                timeoutMs);
            if (endSeenMs_ >= 0) endShownLagMs_ = ProtocolNowMs() - endSeenMs_;
            wallMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - t0)
                          .count();
            fixedMs_ = p->GetRunState().SleptRealMs();
            fixedLogicalMs_ = p->GetRunState().FixedWaitMs();
            longestTickMs_ = p->GetLongestTickDelayMs();
            protocolLevel_ = p->GetProtocolLevel();
            tavori::test::SaveScreenshot(p, shot_);
            wizard->EndModal(wxID_CANCEL);
        })});
        wizard->RunWizard(page);
        wizard->Destroy();
        Pump(50);
        return nullptr;
    }
    // Quits the wizard (Yes) once the device has heard `opens` receiver openings and, for a
    // single one, a progress query too. The receiver must be closed after the quit, once.
    void QuitOnceOpened(size_t opens) {
        record_.diskInitMode = 0;
        record_.setNewPassword = 0;
        auto ports = [this] {
            std::vector<std::string> out;
            for (const SimRecord& r : sim_->Requests(27))
                if (const auto* t = r.Find(53)) out.push_back(t->text.value_or("?"));
            return out;
        };
        std::vector<std::string> atQuit;
        Run(60000, [&](wxWizard* wizard, CWizardConfiguringPanel* p) {
            ASSERT_TRUE(PumpUntil(
                [&] {
                    return ports().size() >= opens && (opens > 1 || !sim_->Requests(34).empty());
                },
                30000));
            atQuit = ports();
            boxes_.answers = {wxYES};
            wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, wizard->GetId(), false, nullptr);
            p->OnWizardCancel(cancel);
            EXPECT_TRUE(cancel.IsAllowed());
            EXPECT_FALSE(p->IsWorkerRunning());
        });
        EXPECT_EQ(atQuit, std::vector<std::string>(opens, "8099"));
        sim_->WaitForRequests(27, atQuit.size() + 1, 3000);
        const std::vector<std::string> after = ports();
        ASSERT_EQ(after.size(), atQuit.size() + 1)
            << "the receiver was left open: " << ::testing::PrintToString(Sequence());
        EXPECT_EQ(after.back(), "0");
    }
    std::vector<std::string> Sequence() {
        std::vector<std::string> lines;
        for (const SimRecord& r : sim_->Events("rx"))
            if (r.cmd != CMD_DISCOVERY && r.cmd != 5 && r.cmd != 3) lines.push_back(Describe(r));
        return Folded(lines);
    }

    ScriptedUi ui_;
    tavori::test::MessageBoxRecorder boxes_;
    std::unique_ptr<ScopedPanelServices> services_;
    wxFrame* frame_ = nullptr;
    WizardSettings record_;
    tavori::test::ScratchFiles files_;
    bool finished_ = false;
    int64_t wallMs_ = 0, fixedMs_ = 0, fixedLogicalMs_ = 0, longestTickMs_ = 0;
    int64_t endSeenMs_ = -1, endShownLagMs_ = 0;
    uint32_t protocolLevel_ = 0;
    std::string shot_ = "wizard_configuring_run.png";
};

const char* const kShare = "200 ls `/sbin/getcfg Public path -f /etc/smb.conf -d ...`";

TEST_F(ConfiguringRun, WholeRunSendsTheSetupSequence) {
    Start({{"disk_init", {{"progress", {0, 0, 50, 100}}, {"ready_after", 1}}},
           {"share_ready_after", 2},
           {"progress", {10, 60, 100}},
           {"restart_quiet_s", 1.0}});
    if (IsSkipped()) return;
    Run(60000);
    ASSERT_TRUE(finished_);
    EXPECT_EQ(protocolLevel_, Record(1).protocolLevel);
    EXPECT_EQ(record_.configuringResult, 0);
    EXPECT_TRUE(boxes_.asked.empty());

    const std::vector<std::string> expected = {
        "200 /bin/kill -9 `pidof burning`",
        "17",
        "24",
        "18 x5",  // start phase 0, 0, 50; progress phase 100; finish phase: the ready volume
        "200 /etc/init.d/player.sh start",
        "200 /etc/init.d/data_services.sh start",
        "200 /etc/init.d/btd.sh start",
        "19",
        "20",
        "21",
        "22",
        "23",
        "200 /bin/touch /mnt/HDA_ROOT/.std",
        std::string(kShare) + " x3",
        "27 8099",
        "34 x3",
        "27 0",
        "18 32=1",
        "25 32=1",
    };
    EXPECT_EQ(Sequence(), expected);

    // The manual time arrives advanced by the elapsed whole seconds (at least 61).
    const SimRecord time = LastRequest(21);
    ASSERT_TRUE(time.Find(4) && time.Find(4)->text);
    EXPECT_GE(*time.Find(4)->text, std::string("101601"));
    // The image arrived byte for byte.
    const auto uploads = sim_->Events("upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].raw.value("complete", false));
    EXPECT_EQ(uploads[0].raw.value("received", 0), int(files_.ImageBytes(record_.modelName, "3.5.2").size()));
    // The device is set up and announced itself after its silence.
    EXPECT_EQ(Record(1).initialized, 1);

    // The device's own silence after the restart (real time in the simulator) and the last
    // tick's lag until the end is shown are waits too, not our overhead.
    double restartAt = -1, announcedAt = -1;
    for (const SimRecord& r : sim_->ReadLog()) {
        if (r.event == "rx" && r.cmd == 25) restartAt = r.mono;
        if (restartAt >= 0 && announcedAt < 0 && r.event == "tx" && r.cmd == CMD_DISCOVERY &&
            r.mono > restartAt)
            announcedAt = r.mono;
    }
    const int64_t silenceMs = announcedAt > restartAt ? int64_t((announcedAt - restartAt) * 1000) : 0;
    std::printf("[figures] configuring run: wall %lld ms = fixed waits %lld ms (logical %lld ms, "
                "scale %.2f) + device restart silence %lld ms + last tick to the end shown %lld ms "
                "+ other (our overhead and the network) %lld ms; longest GUI wait for a posted "
                "tick %lld ms\n",
                (long long)wallMs_, (long long)fixedMs_, (long long)fixedLogicalMs_, kScale,
                (long long)silenceMs, (long long)endShownLagMs_,
                (long long)(wallMs_ - fixedMs_ - silenceMs - endShownLagMs_),
                (long long)longestTickMs_);
}

TEST_F(ConfiguringRun, RefusedLoginAndLostAnswerAreAskedThenRepeated) {
    Start({{"restart_quiet_s", 0.5}});
    if (IsSkipped()) return;
    record_.diskInitMode = 0;
    record_.installFirmware = 0;
    record_.setNewPassword = 0;
    // The stored account no longer works: the first account command is refused, the login
    // dialog asks, and the command goes again with the new account.
    ASSERT_TRUE(sim_->SetFields(SimMac(1), {{"admin", {{"name", "admin"}, {"password", "other"}}}}));
    ui_.QueueLogin({WAIT_RESULT_OK, "admin", "other"});
    // Command 22 loses its first answers (all tries of one request): the OK prompt, then a
    // resend.
    ASSERT_TRUE(sim_->SetBehaviour(SimMac(1), 22, {{"drop_first", 3}}));
    boxes_.answers = {wxOK};
    shot_ = "wizard_configuring_retry.png";
    Run(60000);
    ASSERT_TRUE(finished_);
    EXPECT_EQ(ui_.LoginShowings(), 1);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text,
              "Failed to get response from the server. Do you want to try again?");
    const auto seq = Sequence();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq[0], "200 /bin/kill -9 `pidof burning`");
    EXPECT_EQ(seq[1], "17 x2") << "refused, then repeated after the login";
    EXPECT_NE(std::find(seq.begin(), seq.end(), "22 x4"), seq.end());
    EXPECT_EQ(record_.configuringResult, 0);
}

TEST_F(ConfiguringRun, QuitDuringAQuestionSendsNothingAfterYes) {
    Start({});
    if (IsSkipped()) return;
    record_.diskInitMode = 0;
    ASSERT_TRUE(sim_->SetBehaviour(SimMac(1), 19, {{"silent", true}}));
    size_t before = 0;
    int64_t stopMs = -1;
    Run(60000, [&](wxWizard* wizard, CWizardConfiguringPanel* p) {
        ASSERT_TRUE(PumpUntil([&] { return p->GetRunState().questionPending.load(); }, 30000));
        before = sim_->Events("rx").size();
        boxes_.answers = {wxYES};
        wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, wizard->GetId(), false, nullptr);
        const int64_t t0 = ProtocolNowMs();
        p->OnWizardCancel(cancel);
        stopMs = ProtocolNowMs() - t0;
        EXPECT_TRUE(cancel.IsAllowed());
        EXPECT_FALSE(p->IsWorkerRunning());
    });
    EXPECT_GE(stopMs, 0);
    EXPECT_LT(stopMs, 2000);
    Pump(300);
    EXPECT_EQ(sim_->Events("rx").size(), before) << "a request after the user quit";
    EXPECT_EQ(sim_->Requests(19).size(), 3u) << "one request with its tries, no resend";
}

// The device's progress never reaches 100: the run stays in the firmware step until the quit.
TEST_F(ConfiguringRun, QuitWhileTheDeviceUpdatesClosesTheReceiver) {
    Start({{"progress", {10}}, {"firmware", {{"reply", "2"}}}});
    if (IsSkipped()) return;
    QuitOnceOpened(1);
}

TEST_F(ConfiguringRun, QuitAfterARefusedImageWasOfferedAgainClosesTheReceiver) {
    // Every image is refused; the OK prompt leads to a new opening of the receiver.
    Start({{"firmware", {{"reply", "0"}}}});
    if (IsSkipped()) return;
    QuitOnceOpened(2);
}

TEST_F(ConfiguringRun, LegacyDeviceTakesTheSkipPathsAfterThe640PollQuestion) {
    Start({{"protocol_level", 0x02000000},
           {"disk_init", {{"progress", {100}}, {"ready_after", nullptr}}}});
    if (IsSkipped()) return;
    SetProtocolTimeScale(0.005);
    // The claim is refused; a device of this level counts as claimed anyway.
    ASSERT_TRUE(sim_->SetBehaviour(SimMac(1), 17, {{"result", -1}}));
    record_.setNewPassword = 0;
    boxes_.answers = {wxCANCEL};
    shot_ = "wizard_configuring_legacy.png";
    Run(120000);
    ASSERT_TRUE(finished_);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].caption, "Warning");
    EXPECT_EQ(boxes_.asked[0].style, long(wxYES_NO | wxCANCEL | wxICON_ERROR));
    EXPECT_EQ(record_.configuringResult, 0);
    const auto seq = Sequence();
    ASSERT_GE(seq.size(), 4u);
    EXPECT_EQ(seq[1], "17");
    EXPECT_EQ(seq[2], "24") << "not initialised again";
    EXPECT_EQ(seq[3], "18 x" + std::to_string(1 + 1 + 640));
    EXPECT_EQ(std::count(seq.begin(), seq.end(), "200 /bin/touch /mnt/HDA_ROOT/.std"), 0)
        << "no edition marker below the full protocol level";
}

TEST_F(ConfiguringRun, DiskStallAsksThenInitialisesAgain) {
    Start({{"disk_init", {{"progress", {20, 40}}, {"stall_at", 40}}}});
    if (IsSkipped()) return;
    SetProtocolTimeScale(0.005);
    record_.installFirmware = 0;
    Run(120000, [&](wxWizard*, CWizardConfiguringPanel* p) {
        // The no-answer prompt after 300 polls without progress; the device then finishes.
        boxes_.answers = {};
        ASSERT_TRUE(PumpUntil([&] { return !boxes_.asked.empty(); }, 60000));
        EXPECT_EQ(boxes_.asked[0].text,
                  "Failed to get response from the server. Do you want to try again?");
        ASSERT_TRUE(sim_->SetFields(SimMac(1), {{"disk_init", {{"progress", {100}}, {"stall_at", nullptr}}}}));
        ASSERT_TRUE(PumpUntil([&] { return p->GetRunState().currentStep.load() >= 2; }, 60000));
    });
    EXPECT_EQ(sim_->Requests(24).size(), 2u);
}

}  // namespace
}  // namespace tavori::test
