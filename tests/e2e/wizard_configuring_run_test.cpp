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
        if (const auto* t = r.Find(32); t && t->intValue)
            s += " 32=" + std::to_string(*t->intValue);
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
        m_core->SetUiBridge(&m_ui);
        PanelServices s;
        s.core = [this] { return m_core.get(); };
        s.messageBox = m_boxes.Hook();
        m_services = std::make_unique<ScopedPanelServices>(s);
        m_frame = new wxFrame(nullptr, wxID_ANY, "configuring");
        SetProtocolTimeScale(kScale);

        const auto ips = tavori::test::TestNet::Info().deviceIps;
        ASSERT_FALSE(ips.empty());
        unsigned a, b, c, d;
        ASSERT_EQ(std::sscanf(ips[0].c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4);
        const uint8_t ip[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
        std::copy(ip, ip + 4, m_record.ipAddress);
        const uint8_t mask[4] = {255, 255, 255, 0}, dns[4] = {10, 99, 0, 1};
        std::copy(mask, mask + 4, m_record.subnetMask);
        std::copy(dns, dns + 4, m_record.primaryDns);
        const std::string model = Record(1).model;
        SetSettingsText(m_record.modelName, model.c_str());
        SetSettingsText(m_record.serverName, "vault");
        m_record.setNewPassword = 1;
        SetSettingsText(m_record.accountName, "admin");
        SetSettingsText(m_record.newPassword, "n3w-pass");
        m_record.codePage = 850;
        m_record.timeZoneIndex = 3;
        m_record.manualTime = 1;
        SetSettingsText(m_record.date, "06152026");
        SetSettingsText(m_record.time, "101500");
        m_record.captureTime = int64_t(wxGetLocalTimeMillis().GetValue()) - 61500;
        m_record.diskInitMode = 1;
        m_record.installFirmware = 1;
        m_record.firmwarePath = m_files.Image("fw.img", model);
    }
    void TearDown() override {
        if (m_frame) m_frame->Destroy();
        Pump(50);
        m_services.reset();
        if (m_core) m_core->SetUiBridge(nullptr);
        CommandRig::TearDown();
    }
    // Shows the page in a bare wizard until Next comes back (bounded).
    // `during` runs from the wizard's loop once the worker has started, instead of waiting for
    // the end.
    CWizardConfiguringPanel* Run(
        int timeoutMs, std::function<void(wxWizard*, CWizardConfiguringPanel*)> during = {}) {
        auto* wizard = new wxWizard(m_frame, wxID_ANY, "Velmora");
        auto* page = new CWizardConfiguring(wizard);
        CWizardConfiguringPanel* p = page->GetPanel();
        p->SetDeviceKey(CoreMac(1));
        p->SetSettings(&m_record);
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
            m_finished = PumpUntil(
                [&] {
                    if (m_endSeenMs < 0 && p->GetRunState().currentStep.load() >= CONFIG_STEP_END)
                        m_endSeenMs = ProtocolNowMs();
                    return wizard->FindWindow(wxID_FORWARD)->IsEnabled();
                },
                timeoutMs);
            if (m_endSeenMs >= 0) m_endShownLagMs = ProtocolNowMs() - m_endSeenMs;
            m_wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - t0)
                           .count();
            m_fixedMs = p->GetRunState().SleptRealMs();
            m_fixedLogicalMs = p->GetRunState().FixedWaitMs();
            m_longestTickMs = p->GetLongestTickDelayMs();
            m_protocolLevel = p->GetProtocolLevel();
            tavori::test::SaveScreenshot(p, m_shot);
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
        m_record.diskInitMode = 0;
        m_record.setNewPassword = 0;
        auto ports = [this] {
            std::vector<std::string> out;
            for (const SimRecord& r : m_sim->Requests(27))
                if (const auto* t = r.Find(53)) out.push_back(t->text.value_or("?"));
            return out;
        };
        std::vector<std::string> atQuit;
        Run(60000, [&](wxWizard* wizard, CWizardConfiguringPanel* p) {
            ASSERT_TRUE(PumpUntil(
                [&] {
                    return ports().size() >= opens && (opens > 1 || !m_sim->Requests(34).empty());
                },
                30000));
            atQuit = ports();
            m_boxes.answers = {wxYES};
            wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, wizard->GetId(), false, nullptr);
            p->OnWizardCancel(cancel);
            EXPECT_TRUE(cancel.IsAllowed());
            EXPECT_FALSE(p->IsWorkerRunning());
        });
        EXPECT_EQ(atQuit, std::vector<std::string>(opens, "8099"));
        m_sim->WaitForRequests(27, atQuit.size() + 1, 3000);
        const std::vector<std::string> after = ports();
        ASSERT_EQ(after.size(), atQuit.size() + 1)
            << "the receiver was left open: " << ::testing::PrintToString(Sequence());
        EXPECT_EQ(after.back(), "0");
    }
    std::vector<std::string> Sequence() {
        std::vector<std::string> lines;
        for (const SimRecord& r : m_sim->Events("rx"))
            if (r.cmd != CMD_DISCOVERY && r.cmd != 5 && r.cmd != 3) lines.push_back(Describe(r));
        return Folded(lines);
    }

    ScriptedUi m_ui;
    tavori::test::MessageBoxRecorder m_boxes;
    std::unique_ptr<ScopedPanelServices> m_services;
    wxFrame* m_frame = nullptr;
    WizardSettings m_record;
    tavori::test::ScratchFiles m_files;
    bool m_finished = false;
    int64_t m_wallMs = 0, m_fixedMs = 0, m_fixedLogicalMs = 0, m_longestTickMs = 0;
    int64_t m_endSeenMs = -1, m_endShownLagMs = 0;
    uint32_t m_protocolLevel = 0;
    std::string m_shot = "wizard_configuring_run.png";
};

const char* const kShare = "200 ls `/sbin/getcfg Public path -f /etc/smb.conf -d ...`";

TEST_F(ConfiguringRun, WholeRunSendsTheSetupSequence) {
    Start({{"disk_init", {{"progress", {0, 0, 50, 100}}, {"ready_after", 1}}},
           {"share_ready_after", 2},
           {"progress", {10, 60, 100}},
           {"restart_quiet_s", 1.0}});
    if (IsSkipped()) return;
    Run(60000);
    ASSERT_TRUE(m_finished);
    EXPECT_EQ(m_protocolLevel, Record(1).protocolLevel);
    EXPECT_EQ(m_record.configuringResult, 0);
    EXPECT_TRUE(m_boxes.asked.empty());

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
    const auto uploads = m_sim->Events("upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].raw.value("complete", false));
    EXPECT_EQ(uploads[0].raw.value("received", 0),
              int(m_files.ImageBytes(m_record.modelName, "3.5.2").size()));
    // The device is set up and announced itself after its silence.
    EXPECT_EQ(Record(1).initialized, 1);

    // The device's own silence after the restart (real time in the simulator) and the last
    // tick's lag until the end is shown are waits too, not our overhead.
    double restartAt = -1, announcedAt = -1;
    for (const SimRecord& r : m_sim->ReadLog()) {
        if (r.event == "rx" && r.cmd == 25) restartAt = r.mono;
        if (restartAt >= 0 && announcedAt < 0 && r.event == "tx" && r.cmd == CMD_DISCOVERY &&
            r.mono > restartAt)
            announcedAt = r.mono;
    }
    const int64_t silenceMs =
        announcedAt > restartAt ? int64_t((announcedAt - restartAt) * 1000) : 0;
    std::printf(
        "[figures] configuring run: wall %lld ms = fixed waits %lld ms (logical %lld ms, "
        "scale %.2f) + device restart silence %lld ms + last tick to the end shown %lld ms "
        "+ other (our overhead and the network) %lld ms; longest GUI wait for a posted "
        "tick %lld ms\n",
        (long long)m_wallMs, (long long)m_fixedMs, (long long)m_fixedLogicalMs, kScale,
        (long long)silenceMs, (long long)m_endShownLagMs,
        (long long)(m_wallMs - m_fixedMs - silenceMs - m_endShownLagMs),
        (long long)m_longestTickMs);
}

TEST_F(ConfiguringRun, RefusedLoginAndLostAnswerAreAskedThenRepeated) {
    Start({{"restart_quiet_s", 0.5}});
    if (IsSkipped()) return;
    m_record.diskInitMode = 0;
    m_record.installFirmware = 0;
    m_record.setNewPassword = 0;
    // The stored account no longer works: the first account command is refused, the login
    // dialog asks, and the command goes again with the new account.
    ASSERT_TRUE(
        m_sim->SetFields(SimMac(1), {{"admin", {{"name", "admin"}, {"password", "other"}}}}));
    m_ui.QueueLogin({WAIT_RESULT_OK, "admin", "other"});
    // Command 22 loses its first answers (all tries of one request): the OK prompt, then a
    // resend.
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 22, {{"drop_first", 3}}));
    m_boxes.answers = {wxOK};
    m_shot = "wizard_configuring_retry.png";
    Run(60000);
    ASSERT_TRUE(m_finished);
    EXPECT_EQ(m_ui.LoginShowings(), 1);
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].text,
              "Failed to get response from the server. Do you want to try again?");
    const auto seq = Sequence();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq[0], "200 /bin/kill -9 `pidof burning`");
    EXPECT_EQ(seq[1], "17 x2") << "refused, then repeated after the login";
    EXPECT_NE(std::find(seq.begin(), seq.end(), "22 x4"), seq.end());
    EXPECT_EQ(m_record.configuringResult, 0);
}

TEST_F(ConfiguringRun, QuitDuringAQuestionSendsNothingAfterYes) {
    Start({});
    if (IsSkipped()) return;
    m_record.diskInitMode = 0;
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 19, {{"silent", true}}));
    size_t before = 0;
    int64_t stopMs = -1;
    Run(60000, [&](wxWizard* wizard, CWizardConfiguringPanel* p) {
        ASSERT_TRUE(PumpUntil([&] { return p->GetRunState().questionPending.load(); }, 30000));
        before = m_sim->Events("rx").size();
        m_boxes.answers = {wxYES};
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
    EXPECT_EQ(m_sim->Events("rx").size(), before) << "a request after the user quit";
    EXPECT_EQ(m_sim->Requests(19).size(), 3u) << "one request with its tries, no resend";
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
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 17, {{"result", -1}}));
    m_record.setNewPassword = 0;
    m_boxes.answers = {wxCANCEL};
    m_shot = "wizard_configuring_legacy.png";
    Run(120000);
    ASSERT_TRUE(m_finished);
    ASSERT_EQ(m_boxes.asked.size(), 1u);
    EXPECT_EQ(m_boxes.asked[0].caption, "Warning");
    EXPECT_EQ(m_boxes.asked[0].style, long(wxYES_NO | wxCANCEL | wxICON_ERROR));
    EXPECT_EQ(m_record.configuringResult, 0);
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
    m_record.installFirmware = 0;
    Run(120000, [&](wxWizard*, CWizardConfiguringPanel* p) {
        // The no-answer prompt after 300 polls without progress; the device then finishes.
        m_boxes.answers = {};
        ASSERT_TRUE(PumpUntil([&] { return !m_boxes.asked.empty(); }, 60000));
        EXPECT_EQ(m_boxes.asked[0].text,
                  "Failed to get response from the server. Do you want to try again?");
        ASSERT_TRUE(m_sim->SetFields(
            SimMac(1), {{"disk_init", {{"progress", {100}}, {"stall_at", nullptr}}}}));
        ASSERT_TRUE(PumpUntil([&] { return p->GetRunState().currentStep.load() >= 2; }, 60000));
    });
    EXPECT_EQ(m_sim->Requests(24).size(), 2u);
}

}  // namespace
}  // namespace tavori::test
