// How the device commands judge answers and what they do with them, against simulated devices
// with switchable outcomes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommandTestRig.h"
#include "ModelGroups.h"
#include "ScriptedUi.h"

namespace tavori::test {
namespace {

using nlohmann::json;

class CommandBehaviour : public CommandRig {};

TEST_F(CommandBehaviour, AccountChangeKeepsOrLeavesTheStoredAccount) {
    START_DEVICES({json::object()});
    // Same name: the new password is used from now on.
    EXPECT_EQ(m_core->ChangePassword(CoreMac(1), "admin", "pw1", nullptr), 1);
    EXPECT_STREQ(Record(1).adminName, "admin");
    EXPECT_STREQ(Record(1).adminPassword, "pw1");
    EXPECT_EQ(m_core->SetServerName(CoreMac(1), "NAS-A", nullptr), 1);
    EXPECT_TRUE(m_sim->CheckAccount(SimMac(1), "admin", "pw1"));

    // The same name in other case still counts as the same account.
    EXPECT_EQ(m_core->ChangePassword(CoreMac(1), "ADMIN", "pw2", nullptr), 1);
    EXPECT_STREQ(Record(1).adminName, "admin");
    EXPECT_STREQ(Record(1).adminPassword, "pw2");

    // A renamed account leaves the stored one as it was; the device now refuses it.
    ASSERT_TRUE(m_sim->SetFields(SimMac(1), {{"admin", {{"name", "admin"}, {"password", "pw2"}}}}));
    EXPECT_EQ(m_core->ChangePassword(CoreMac(1), "root", "pw3", nullptr), 1);
    EXPECT_STREQ(Record(1).adminName, "admin");
    EXPECT_STREQ(Record(1).adminPassword, "pw2");
    EXPECT_EQ(m_core->SetServerName(CoreMac(1), "NAS-B", nullptr), -4);

    // A refused change changes nothing.
    EXPECT_EQ(m_core->ChangePassword(CoreMac(1), "admin", "pw4", nullptr), -4);
    EXPECT_STREQ(Record(1).adminPassword, "pw2");
}

TEST_F(CommandBehaviour, DiskStatusPresetsEverySlotAndReadsTheStatus) {
    START_DEVICES(
        {{{"disk_slots", 1}, {"disks", json::array({{{"model", "KD-1"}, {"status", 0}}})}}});
    int32_t slots[8];
    int32_t status = 99;
    ASSERT_EQ(m_core->GetDiskStatus(CoreMac(1), &status, slots, sizeof(slots), nullptr), 1);
    EXPECT_EQ(slots[0], 0);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(slots[i], 255) << i;
    EXPECT_EQ(status, 0);  // tag 255

    // Without the result tag the header status is passed out, as a signed 16-bit number.
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 18, {{"omit", {255}}, {"status", 0xFFFE}}));
    EXPECT_EQ(m_core->GetDiskStatus(CoreMac(1), &status, nullptr, 0, nullptr), 1);
    EXPECT_EQ(status, -2);

    // A byte size that is no whole number of entries presets only the whole ones.
    int32_t odd[3] = {7, 7, 7};
    EXPECT_EQ(m_core->GetDiskStatus(CoreMac(1), nullptr, odd, 7, nullptr), 1);
    EXPECT_EQ(odd[0], 0);  // the device's value over the preset
    EXPECT_EQ(odd[1], 7);  // three bytes of room are no entry
    EXPECT_EQ(odd[2], 7);
}

struct JudgeCase {
    const char* what;
    int command;
    json knobs;
    int (*call)(Ravlo_NAS_Dll&, const wxString&);
    int expected;
};

int CallServerName(Ravlo_NAS_Dll& c, const wxString& m) {
    return c.SetServerName(m, "N1", nullptr);
}
int CallDisks(Ravlo_NAS_Dll& c, const wxString& m) { return c.InitializeDisks(m, 1, nullptr); }
int CallAnnounce(Ravlo_NAS_Dll& c, const wxString& m) { return c.AnnounceHost(m, "pc", nullptr); }
int CallInterfaces(Ravlo_NAS_Dll& c, const wxString& m) {
    return c.SetNetworkInterfaces(m, 0, {}, 0, 1, nullptr, nullptr, nullptr);
}
int CallShell(Ravlo_NAS_Dll& c, const wxString& m) {
    return c.ExecCommand(m, "/bin/true", nullptr);
}
int CallFlag(Ravlo_NAS_Dll& c, const wxString& m) { return c.SendInitializedFlag(m, 1, nullptr); }

TEST_F(CommandBehaviour, JudgementForms) {
    START_DEVICES({json::object()});
    const JudgeCase cases[] = {
        {"S1: result 0", 19, json::object(), CallServerName, 1},
        {"S1: result 0, status 5", 19, {{"status", 5}}, CallServerName, 1},
        {"S1: no result, status 0", 19, {{"omit", {255}}}, CallServerName, -6},
        {"S1: no result, status 1", 19, {{"omit", {255}}, {"status", 1}}, CallServerName, 1},
        {"S1: result -1", 19, {{"result", -1}}, CallServerName, -6},
        {"S1: result -2", 19, {{"result", -2}}, CallServerName, -4},
        {"S0: no result, status 0", 24, {{"omit", {255}}}, CallDisks, 1},
        {"S0: no result, status 3", 24, {{"omit", {255}}, {"status", 3}}, CallDisks, -6},
        {"T: no result", 17, {{"omit", {255}}, {"status", 1}}, CallAnnounce, -6},
        {"T: result 0", 17, json::object(), CallAnnounce, 1},
        {"records: no result", 23, {{"omit", {255}}}, CallInterfaces, 1},
        {"records: result -1 is a failure", 23, {{"result", -1}}, CallInterfaces, -6},
        {"records: result -2", 23, {{"result", -2}}, CallInterfaces, -4},
        {"shell: no result, status 0", 200, {{"omit", {255}}}, CallShell, -6},
        {"flag: send-and-wait result only", 18, {{"result", -1}}, CallFlag, 1},
        {"answer of another device", 19, {{"wrong_mac", "02:54:56:00:00:99"}}, CallServerName, -3},
    };
    SetProtocolTimeScale(0.01);  // the "no answer" case runs all its tries
    for (const JudgeCase& c : cases) {
        ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), c.command, c.knobs)) << c.what;
        EXPECT_EQ(c.call(*m_core, CoreMac(1)), c.expected) << c.what;
        ASSERT_TRUE(m_sim->ClearBehaviour(SimMac(1), c.command));
    }
}

TEST_F(CommandBehaviour, UpdateProgressAndDeviceAddress) {
    START_DEVICES({{{"progress", {10, 55}}}});
    int32_t percent = -1;
    EXPECT_EQ(m_core->GetUpdateProgress(CoreMac(1), &percent, nullptr), 1);
    EXPECT_EQ(percent, 10);
    EXPECT_EQ(m_core->GetUpdateProgress(CoreMac(1), &percent, nullptr), 1);
    EXPECT_EQ(percent, 55);
    EXPECT_EQ(m_core->GetUpdateProgress(CoreMac(1), nullptr, nullptr), 1);
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 34, {{"result", -2}}));
    EXPECT_EQ(m_core->GetUpdateProgress(CoreMac(1), &percent, nullptr), -4);
    EXPECT_EQ(percent, -2);
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 34, {{"omit", {255}}}));
    percent = 33;
    EXPECT_EQ(m_core->GetUpdateProgress(CoreMac(1), &percent, nullptr), 1);
    EXPECT_EQ(percent, 33);  // no result tag: the value is left alone

    uint8_t address[4] = {};
    ASSERT_EQ(m_core->GetDeviceAddress(CoreMac(1), address, nullptr), 1);
    char text[20];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", address[0], address[1], address[2],
                  address[3]);
    EXPECT_EQ(std::string(text), TestNet::Info().deviceIps.at(0));
}

TEST_F(CommandBehaviour, UnlistedDevicesAndRefusedRequestsSendNothing) {
    START_DEVICES({{{"protocol_level", 0x2000000}}});
    EXPECT_EQ(m_core->SetServerName("02-54-56-00-00-99", "X", nullptr), -1);
    // Edition marker: a device below the full level gets nothing.
    EXPECT_EQ(m_core->SetEditionMarker(CoreMac(1), "STD", nullptr), 0);
    // Multi-port needs two ports.
    IP_SETTING_ARRAY one;
    one.Add(IP_SETTING());
    EXPECT_EQ(m_core->SetNetworkMulti(CoreMac(1), 0, 0, 0, one, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(
        m_core->SetNetworkMulti(CoreMac(1), 0, 0, 0, IP_SETTING_ARRAY(), nullptr, nullptr, nullptr),
        -1);
    // A command line that does not fit its tag is not sent without it.
    const std::string tooLong(128, 'x');
    EXPECT_EQ(m_core->ExecCommand(CoreMac(1), tooLong.c_str(), nullptr), -1);
    // A new name that does not fit its tag: refused the same way.
    EXPECT_EQ(m_core->SetServerName(CoreMac(1), std::string(200, 'n').c_str(), nullptr), -1);
    ASSERT_TRUE(m_sim->Mark("after refusals"));
    const std::string longest(127, 'y');
    EXPECT_EQ(m_core->ExecCommand(CoreMac(1), longest.c_str(), nullptr), 1);

    const std::vector<SimRecord> shell = m_sim->WaitForRequests(200, 1, 5000);
    ASSERT_EQ(shell.size(), 1u);
    ASSERT_NE(shell[0].Find(200), nullptr);
    EXPECT_EQ(shell[0].Find(200)->text.value_or(""), longest);
    EXPECT_TRUE(m_sim->Requests(23).empty());
    EXPECT_TRUE(m_sim->Requests(19).empty());
}

TEST_F(CommandBehaviour, RestartWaitsForTheAnnouncement) {
    // Real time-outs: the device is back two seconds after the restart request.
    START_DEVICES({{{"restart_quiet_s", 2.0}}});
    std::atomic<uint32_t> percent{0};
    std::atomic<bool> cancel{false};
    PROGRESS_INFO progress;
    progress.percent = &percent;
    progress.cancel = &cancel;
    const int64_t start = ProtocolNowMs();
    EXPECT_EQ(
        m_core->RestartAndWait(CoreMac(1), Ravlo_NAS_Dll::PUBLIC_RESTART_WAIT_MS, false, &progress),
        1);
    const int64_t took = ProtocolNowMs() - start;
    EXPECT_GE(took, 1800);
    EXPECT_LT(took, 20000 / 1);               // inside the first of the six waits
    EXPECT_TRUE(m_sim->Requests(5).empty());  // no details query needed
    EXPECT_EQ(m_core->GetServerCount(), 1);   // the announcement listed the device again
}

TEST_F(CommandBehaviour, SilentDeviceGetsSixWaitsABroadcastAndADetailsQuery) {
    START_DEVICES({{{"restart_quiet_s", 1000.0}}});
    ScriptedUi ui;
    m_core->SetUiBridge(&ui);
    SetProtocolTimeScale(0.01);
    int result = 0;
    ui.RunOnGuiThread([&] { result = m_core->RestartAndWait(CoreMac(1), 120000, false, nullptr); });
    EXPECT_EQ(result, -3);
    m_core->SetUiBridge(nullptr);

    // Modal waits: the restart request (20 s), six slices of 20 s, then the details query's
    // three tries (3 s, 5.5 s, 8 s), as scaled.
    std::vector<int> timeouts;
    for (const ScriptedUi::WaitRecord& w : ui.Waits()) timeouts.push_back(w.timeoutMs);
    const std::vector<int> expected = {200, 200, 200, 200, 200, 200, 200, 30, 55, 80};
    EXPECT_EQ(timeouts, expected);

    const std::vector<SimRecord> restart = m_sim->Requests(25);
    const std::vector<SimRecord> discovery = m_sim->Requests(1);
    const std::vector<SimRecord> details = m_sim->Requests(5);
    ASSERT_EQ(restart.size(), 1u);
    ASSERT_EQ(discovery.size(), 4u);  // the search's three and one broadcast after the waits
    ASSERT_EQ(details.size(), 3u);
    EXPECT_GE(discovery.back().mono - restart[0].mono, 6 * 0.2 * 0.9);
    EXPECT_GT(details[0].mono, discovery.back().mono);
}

TEST_F(CommandBehaviour, DeviceThatNeverAnnouncesIsFoundByTheDetailsQuery) {
    // The device is up again after 300 ms but does not announce itself: the six waits run
    // out, and the details query at the end finds it.
    START_DEVICES({{{"restart_quiet_s", 1000.0}}});
    SetProtocolTimeScale(0.05);
    std::thread waker([&] {
        // Woken only once the restart has begun: a wake before it would leave the device quiet.
        m_sim->WaitFor(
            [](const std::vector<SimRecord>& log) {
                for (const SimRecord& r : log)
                    if (r.event == "state" && r.raw.value("restarting", false)) return true;
                return false;
            },
            10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_sim->Wake(SimMac(1));
    });
    EXPECT_EQ(m_core->RestartAndWait(CoreMac(1), 12000, false, nullptr), 1);
    waker.join();
    // The answer to the closing broadcast may replace the record while the first details
    // request is pending, which costs that request its answer: one or more tries.
    EXPECT_GE(m_sim->Requests(5).size(), 1u);
}

TEST_F(CommandBehaviour, TwoDevicesRestartingTogetherBothComeBack) {
    START_DEVICES({{{"restart_quiet_s", 1.0}}, {{"restart_quiet_s", 2.0}}});
    int results[2] = {0, 0};
    std::vector<std::thread> workers;
    for (int k = 0; k < 2; ++k) {
        workers.emplace_back([&, k] {
            std::atomic<uint32_t> percent{0};
            PROGRESS_INFO progress;
            progress.percent = &percent;
            results[k] = m_core->RestartAndWait(CoreMac(k + 1), 30000, false, &progress);
        });
    }
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    EXPECT_TRUE(m_sim->Requests(5).empty());
}

TEST_F(CommandBehaviour, CancelledRestartWaitEndsAtOnce) {
    START_DEVICES({{{"restart_quiet_s", 1000.0}}});
    std::atomic<bool> cancel{false};
    PROGRESS_INFO progress;
    progress.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cancel = true;
    });
    const int64_t start = ProtocolNowMs();
    EXPECT_EQ(m_core->RestartAndWait(CoreMac(1), 120000, false, &progress), -2);
    EXPECT_LT(ProtocolNowMs() - start, 5000);
    canceller.join();
}

TEST_F(CommandBehaviour, MediaPlayerRuleForTheFirstMemberOnly) {
    const ModelGroupInfo& media = GetModelGroup(ModelGroup::MediaPlayerModels);
    const json silent = {{"25", {{"silent", true}}}};
    START_DEVICES({{{"model", media.members[0]}, {"behaviour", silent}},
                   {{"model", media.members[1]}, {"behaviour", silent}},
                   {{"model", "HR-219"}, {"behaviour", silent}}});
    SetProtocolTimeScale(0.01);
    EXPECT_EQ(m_core->RestartAndWait(CoreMac(1), 120000, false, nullptr), -1);
    EXPECT_EQ(m_core->SendShutdown(CoreMac(1), nullptr), -1);
    EXPECT_EQ(m_core->RestartAndWait(CoreMac(2), 120000, false, nullptr), -3);
    EXPECT_EQ(m_core->SendShutdown(CoreMac(2), nullptr), -3);
    EXPECT_EQ(m_core->SendShutdown(CoreMac(3), nullptr), -3);

    // Cancelled: -1 for the first media player, -2 for anybody else.
    std::atomic<bool> cancel{true};
    PROGRESS_INFO progress;
    progress.cancel = &cancel;
    EXPECT_EQ(m_core->SendShutdown(CoreMac(1), &progress), -1);
    EXPECT_EQ(m_core->SendShutdown(CoreMac(3), &progress), -2);

    // An answer is judged as usual for the media player too.
    ASSERT_TRUE(m_sim->ClearBehaviour(SimMac(1), 25));
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), 25, {{"result", -1}}));
    EXPECT_EQ(m_core->SendShutdown(CoreMac(1), nullptr), -6);
}

}  // namespace
}  // namespace tavori::test
