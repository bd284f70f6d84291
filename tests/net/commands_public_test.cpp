// The main dialog's public device commands (configure, details, first-time setup, restart,
// shutdown, firmware update) and the wrapper around networking commands.
#include <gtest/gtest.h>

#include "CommandFlags.h"
#include "CommandTestRig.h"
#include "HelpersIpAddress.h"
#include "ModelGroups.h"
#include "RecordingDeviceDialogs.h"
#include "ScriptedUi.h"
#include "UrlRecorder.h"

namespace tavori::test {
namespace {

using nlohmann::json;

class PublicCommands : public CommandRig {
protected:
    // Runs a public command the way the main dialog does: on the GUI thread.
    int OnGui(const std::function<int()>& command) {
        int result = 0;
        m_ui.RunOnGuiThread([&] { result = command(); });
        return result;
    }
    void UseUi() {
        m_core->SetUiBridge(&m_ui);
        m_core->SetDeviceDialogs(&m_dialogs);
        m_core->SetUrlOpener(&m_urls);
    }
    void TearDown() override {
        if (m_core) {
            m_core->SetUiBridge(nullptr);
            m_core->SetDeviceDialogs(nullptr);
            m_core->SetUrlOpener(nullptr);
        }
        CommandRig::TearDown();
    }
    std::string DeviceIp(int k) {
        SERVER_NODE node;
        return m_core->GetServerByMac(CoreMac(k), &node) >= 0 ? FormatIPv4Text(node.ipAddress)
                                                              : std::string();
    }

    ScriptedUi m_ui;
    RecordingDeviceDialogs m_dialogs;
    UrlRecorder m_urls;
};

TEST_F(PublicCommands, LevelChecksOfRestartAndShutdown) {
    START_DEVICES({{{"protocol_level", 0x2000000}, {"restart_quiet_s", 0.5}}});
    UseUi();
    m_core->m_skipPasswordCheck = true;
    const wxString mac = CoreMac(1);

    EXPECT_EQ(OnGui([&] { return m_core->RestartServer(mac); }), 0);
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(mac); }), 0);
    // "Ignore Protocol Version" lifts the restart's check but not the shutdown's.
    m_core->m_ignoreProtocolVersion = true;
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(mac); }), 0);
    EXPECT_TRUE(m_sim->Requests(25).empty());
    EXPECT_EQ(OnGui([&] { return m_core->RestartServer(mac); }), 1);
    ASSERT_EQ(m_sim->Requests(25).size(), 1u);
    EXPECT_EQ(m_sim->Requests(25)[0].Find(32), nullptr);  // no set-up flag
    EXPECT_TRUE(m_ui.Logins().empty());                   // "Skip Password Check"

    EXPECT_EQ(OnGui([&] { return m_core->RestartServer("02-54-56-00-00-99"); }), -1);
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer("02-54-56-00-00-99"); }), -1);

    // The mask offers shutdown, yet the command refuses it before any login; the restart
    // goes on to the login.
    uint32_t mask = 0;
    ASSERT_EQ(m_core->GetCommandFlags(mac, &mask), 1);
    EXPECT_NE(mask & COMMAND_SHUTDOWN, 0u);
    m_core->m_skipPasswordCheck = false;
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(mac); }), 0);
    EXPECT_EQ(m_ui.LoginShowings(), 0);
    m_ui.QueueLogin({5101, "", ""});
    EXPECT_EQ(OnGui([&] { return m_core->RestartServer(mac); }), -2);
    EXPECT_EQ(m_ui.LoginShowings(), 1);
}

TEST_F(PublicCommands, LoginDecidesWhetherTheCommandIsSent) {
    START_DEVICES({json::object()});
    UseUi();
    const wxString mac = CoreMac(1);
    // Cancelled login: nothing sent.
    m_ui.QueueLogin({5101, "", ""});
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(mac); }), -2);
    // Rejected login: the message, -4, nothing sent.
    m_ui.QueueLogin({5100, "admin", "wrong"});
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(mac); }), -4);
    EXPECT_TRUE(m_sim->Requests(25).empty());
    ASSERT_FALSE(m_ui.Messages().empty());
    EXPECT_EQ(m_ui.Messages().back().text, "Incorrect name or password, please try again.");
    // Accepted: the device shuts down.
    m_ui.QueueLogin({5100, "admin", "admin"});
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(mac); }), 1);
    const std::vector<SimRecord> sent = m_sim->Requests(25);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0].Find(50), nullptr);
    EXPECT_EQ(sent[0].Find(50)->intValue.value_or(0), 1);
}

TEST_F(PublicCommands, RestartComesBackWithTheRealWait) {
    START_DEVICES({{{"restart_quiet_s", 2.0}}});
    UseUi();
    m_ui.QueueLogin({5100, "admin", "admin"});
    EXPECT_EQ(OnGui([&] { return m_core->RestartServer(CoreMac(1)); }), 1);
    // The restart request's wait, then the first slice of 120 s / 6 ended by the announcement.
    const std::vector<ScriptedUi::WaitRecord> waits = m_ui.Waits();
    ASSERT_GE(waits.size(), 3u);  // login, restart, first slice
    EXPECT_EQ(waits.back().timeoutMs, 20000);
    EXPECT_TRUE(waits.back().byAnswer);
}

TEST_F(PublicCommands, NoOccupyNetworkPortClosesTheEndpointsAfterEachCommand) {
    START_DEVICES({{{"restart_quiet_s", 0.2}}, json::object()});
    UseUi();
    m_core->m_skipPasswordCheck = true;
    ASSERT_GE(m_core->GetEndpointCount(), 1);

    EXPECT_EQ(OnGui([&] { return m_core->RestartServer(CoreMac(1)); }), 1);
    EXPECT_GE(m_core->GetEndpointCount(), 1);  // the setting is off: endpoints stay

    m_core->m_noOccupyNetworkPort = true;
    EXPECT_EQ(OnGui([&] { return m_core->RestartServer(CoreMac(1)); }), 1);
    EXPECT_EQ(m_core->GetEndpointCount(), 0);
    // The next command opens them again, and closes them when it ends.
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer(CoreMac(2)); }), 1);
    EXPECT_EQ(m_core->GetEndpointCount(), 0);
    EXPECT_EQ(m_sim->Requests(25).size(), 3u);
    // A command that fails early still leaves the port free.
    EXPECT_EQ(OnGui([&] { return m_core->ShutdownServer("02-54-56-00-00-99"); }), -1);
    EXPECT_EQ(m_core->GetEndpointCount(), 0);

    // The wrapper itself: endpoints open while the body runs.
    int seen = -1;
    EXPECT_EQ(m_core->RunNetworkingCommand([&] {
        seen = m_core->GetEndpointCount();
        return 7;
    }),
              7);
    EXPECT_GE(seen, 1);
    EXPECT_EQ(m_core->GetEndpointCount(), 0);
}

TEST_F(PublicCommands, ConfigureLogsInReadsTheConfigurationAndMapsTheSheetsResult) {
    START_DEVICES({{{"name", "office"}}});
    UseUi();
    m_core->m_skipPasswordCheck = true;
    const wxString mac = CoreMac(1);

    struct Case {
        int sheet;
        int result;
    } cases[] = {{WAIT_RESULT_OK, 1}, {WAIT_RESULT_CANCEL, -2}, {7, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        m_dialogs.Clear();
        m_dialogs.configResult = c.sheet;
        EXPECT_EQ(OnGui([&] { return m_core->ConfigureServer(mac); }), c.result);
        ASSERT_EQ(m_dialogs.Calls().size(), 1u);
        const RecordingDeviceDialogs::Call& call = m_dialogs.Calls()[0];
        EXPECT_EQ(call.dialog, "config");
        EXPECT_EQ(call.config.serverName, "office");
        EXPECT_EQ(call.config.macText, mac);
        EXPECT_EQ(call.config.adminName, "admin");
        EXPECT_FALSE(call.config.model.empty());
        EXPECT_FALSE(call.config.versionText.empty());
    }
    // The configuration query carries the stored account.
    const SimRecord query = LastRequest(CMD_READ_CONFIG, 3);
    ASSERT_NE(query.Find(11), nullptr);
    ASSERT_NE(query.Find(10), nullptr);

    // A cancelled login opens nothing.
    m_dialogs.Clear();
    m_core->m_skipPasswordCheck = false;
    m_ui.QueueLogin({5101, "", ""});
    EXPECT_EQ(OnGui([&] { return m_core->ConfigureServer(mac); }), -2);
    EXPECT_TRUE(m_dialogs.Calls().empty());
    EXPECT_EQ(OnGui([&] { return m_core->ConfigureServer("02-54-56-00-00-99"); }), -1);
}

TEST_F(PublicCommands, DetailsOpenOverTheFreshAnswerWithTheDeviceName) {
    START_DEVICES({{{"name", "attic"}}});
    UseUi();
    EXPECT_EQ(OnGui([&] { return m_core->ShowServerDetail(CoreMac(1)); }), 1);
    ASSERT_EQ(m_dialogs.Calls().size(), 1u);
    const RecordingDeviceDialogs::Call& call = m_dialogs.Calls()[0];
    EXPECT_EQ(call.dialog, "details");
    EXPECT_EQ(call.text, "attic");
    ASSERT_GE(call.answer.size(), size_t(PACKET_HEADER_SIZE));
    PACKET_HEADER header;
    ASSERT_TRUE(ReadPacketHeader(call.answer.data(), int(call.answer.size()), header));
    EXPECT_EQ(header.command, CMD_DETAILS);
    EXPECT_EQ(OnGui([&] { return m_core->ShowServerDetail("02-54-56-00-00-99"); }), -1);
    EXPECT_EQ(m_dialogs.Calls().size(), 1u);
}

TEST_F(PublicCommands, NoOccupyNetworkPortHoldsTheEndpointsOnlyWhileADialogCommandRuns) {
    START_DEVICES({json::object()});
    UseUi();
    m_core->m_skipPasswordCheck = true;
    m_core->m_noOccupyNetworkPort = true;
    EXPECT_EQ(OnGui([&] { return m_core->ConfigureServer(CoreMac(1)); }), 1);
    EXPECT_EQ(m_core->GetEndpointCount(), 0);
    // The next command opens them again for its request and its dialog.
    EXPECT_EQ(OnGui([&] { return m_core->ShowServerDetail(CoreMac(1)); }), 1);
    EXPECT_EQ(m_core->GetEndpointCount(), 0);
    ASSERT_EQ(m_dialogs.Calls().size(), 2u);
    EXPECT_GE(m_dialogs.Calls()[0].endpointsOpen, 1);
    EXPECT_GE(m_dialogs.Calls()[1].endpointsOpen, 1);
    EXPECT_EQ(m_sim->Requests(CMD_DETAILS).empty(), false);
}

TEST_F(PublicCommands, QuickSetupRunsTheWizardForLocalModelsAndMapsItsExitCode) {
    START_DEVICES({json::object()});  // the default internal model is set up here
    UseUi();
    m_core->m_skipPasswordCheck = true;
    const wxString mac = CoreMac(1);
    struct Case {
        int exitCode;
        int result;
    } cases[] = {{WAIT_RESULT_OK, 1}, {WIZARD_RESULT_DONE, 1}, {WAIT_RESULT_CANCEL, -2}, {42, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        m_dialogs.Clear();
        m_dialogs.wizardResult = c.exitCode;
        EXPECT_EQ(OnGui([&] { return m_core->RunQuickSetup(mac); }), c.result);
        ASSERT_EQ(m_dialogs.Calls().size(), 1u);
        const WizardRequest& request = m_dialogs.Calls()[0].wizard;
        EXPECT_EQ(request.macText, mac);
        EXPECT_EQ(request.internalModel, FirstModelInGroup(ModelGroup::LocalWizardModels));
        EXPECT_EQ(request.protocolLevel, 0x03010200u);
        EXPECT_EQ(request.title, "Velmora");
    }
    // The login comes first when it is asked; cancelling it opens no wizard.
    m_dialogs.Clear();
    m_core->m_skipPasswordCheck = false;
    m_ui.QueueLogin({5101, "", ""});
    EXPECT_EQ(OnGui([&] { return m_core->RunQuickSetup(mac); }), -2);
    EXPECT_TRUE(m_dialogs.Calls().empty());
    // The direct form may skip the login.
    m_dialogs.wizardResult = WAIT_RESULT_OK;
    EXPECT_EQ(OnGui([&] { return m_core->DoQuickSetup(mac, nullptr, false); }), 1);
    EXPECT_EQ(m_dialogs.Calls().size(), 1u);
    EXPECT_EQ(m_ui.LoginShowings(), 1);
}

TEST_F(PublicCommands, QuickSetupOfOtherModelsOpensAWebPage) {
    // Level 0: neither tag 201 nor tag 255 in the answers.
    const json noLevel = {{"*", {{"result", nullptr}}}};
    START_DEVICES({{{"internal_model", "PX9000"}},
                   {{"protocol_level", nullptr}, {"behaviour", noLevel}, {"model", "HR-050"}},
                   {{"protocol_level", nullptr}, {"behaviour", noLevel}, {"model", "HR-219"}}});
    ASSERT_EQ(Record(2).protocolLevel, 0u);
    UseUi();
    m_core->m_skipPasswordCheck = true;
    // Not set up here: the device's own page.
    EXPECT_EQ(OnGui([&] { return m_core->RunQuickSetup(CoreMac(1)); }), 1);
    ASSERT_EQ(m_urls.Urls().size(), 1u);
    EXPECT_EQ(m_urls.Urls()[0], "http://" + DeviceIp(1) + ":8080/index.html");
    // No protocol level: the legacy page on port 6000 for its models, nothing for the others.
    EXPECT_EQ(OnGui([&] { return m_core->RunQuickSetup(CoreMac(2)); }), 1);
    ASSERT_EQ(m_urls.Urls().size(), 2u);
    EXPECT_EQ(m_urls.Urls()[1], "http://" + DeviceIp(2) + ":6000/");
    EXPECT_EQ(OnGui([&] { return m_core->RunQuickSetup(CoreMac(3)); }), 0);
    EXPECT_EQ(m_urls.Urls().size(), 2u);
    EXPECT_TRUE(m_dialogs.Calls().empty());
    // A browser that does not start is a failure.
    UrlRecorder refusing(false);
    m_core->SetUrlOpener(&refusing);
    EXPECT_EQ(OnGui([&] { return m_core->RunQuickSetup(CoreMac(2)); }), -1);
}

TEST_F(PublicCommands, FirmwareUpdateReturnsTheDialogsOwnResult) {
    START_DEVICES({json::object(), {{"protocol_level", 0x2000000}}});
    UseUi();
    m_core->m_skipPasswordCheck = true;
    m_dialogs.firmwareResult = 42;
    EXPECT_EQ(OnGui([&] { return m_core->UpdateFirmware(CoreMac(1)); }), 42);
    ASSERT_EQ(m_dialogs.Calls().size(), 1u);
    EXPECT_EQ(m_dialogs.Calls()[0].dialog, "firmware");
    EXPECT_EQ(m_dialogs.Calls()[0].text, CoreMac(1));
    // Below the full level only with "Ignore Protocol Version".
    EXPECT_EQ(OnGui([&] { return m_core->UpdateFirmware(CoreMac(2)); }), 0);
    m_core->m_ignoreProtocolVersion = true;
    EXPECT_EQ(OnGui([&] { return m_core->UpdateFirmware(CoreMac(2)); }), 42);
    EXPECT_EQ(m_dialogs.Calls().size(), 2u);
    EXPECT_EQ(OnGui([&] { return m_core->UpdateFirmware("02-54-56-00-00-99"); }), -1);
    // Without dialogs installed nothing opens: not supported.
    m_core->SetDeviceDialogs(nullptr);
    EXPECT_EQ(OnGui([&] { return m_core->UpdateFirmware(CoreMac(1)); }), 0);
}

}  // namespace
}  // namespace tavori::test
