// The main dialog's restart and shutdown commands and the wrapper around networking commands.
#include <gtest/gtest.h>

#include "CommandTestRig.h"
#include "ScriptedUi.h"

namespace tavori::test {
namespace {

using nlohmann::json;

class PublicCommands : public CommandRig {
protected:
    // Runs a public command the way the main dialog does: on the GUI thread.
    int OnGui(const std::function<int()>& command)
    {
        int result = 0;
        ui_.RunOnGuiThread([&] { result = command(); });
        return result;
    }
    void UseUi() { core_->SetUiBridge(&ui_); }
    void TearDown() override
    {
        if (core_)
            core_->SetUiBridge(nullptr);
        CommandRig::TearDown();
    }

    ScriptedUi ui_;
};

TEST_F(PublicCommands, LevelChecksOfRestartAndShutdown)
{
    START_DEVICES({{{"protocol_level", 0x2000000}, {"restart_quiet_s", 0.5}}});
    UseUi();
    core_->m_skipPasswordCheck = true;
    const wxString mac = CoreMac(1);

    EXPECT_EQ(OnGui([&] { return core_->RestartServer(mac); }), 0);
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer(mac); }), 0);
    // "Ignore Protocol Version" lifts the restart's check but not the shutdown's.
    core_->m_ignoreProtocolVersion = true;
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer(mac); }), 0);
    EXPECT_TRUE(sim_->Requests(25).empty());
    EXPECT_EQ(OnGui([&] { return core_->RestartServer(mac); }), 1);
    ASSERT_EQ(sim_->Requests(25).size(), 1u);
    EXPECT_EQ(sim_->Requests(25)[0].Find(32), nullptr);  // no set-up flag
    EXPECT_TRUE(ui_.Logins().empty());                   // "Skip Password Check"

    EXPECT_EQ(OnGui([&] { return core_->RestartServer("02-54-56-00-00-99"); }), -1);
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer("02-54-56-00-00-99"); }), -1);
}

TEST_F(PublicCommands, LoginDecidesWhetherTheCommandIsSent)
{
    START_DEVICES({json::object()});
    UseUi();
    const wxString mac = CoreMac(1);
    // Cancelled login: nothing sent.
    ui_.QueueLogin({5101, "", ""});
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer(mac); }), -2);
    // Rejected login: the message, -4, nothing sent.
    ui_.QueueLogin({5100, "admin", "wrong"});
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer(mac); }), -4);
    EXPECT_TRUE(sim_->Requests(25).empty());
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text, "Incorrect name or password, please try again.");
    // Accepted: the device shuts down.
    ui_.QueueLogin({5100, "admin", "admin"});
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer(mac); }), 1);
    const std::vector<SimRecord> sent = sim_->Requests(25);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0].Find(50), nullptr);
    EXPECT_EQ(sent[0].Find(50)->intValue.value_or(0), 1);
}

TEST_F(PublicCommands, RestartComesBackWithTheRealWait)
{
    START_DEVICES({{{"restart_quiet_s", 2.0}}});
    UseUi();
    ui_.QueueLogin({5100, "admin", "admin"});
    EXPECT_EQ(OnGui([&] { return core_->RestartServer(CoreMac(1)); }), 1);
    // The restart request's wait, then the first slice of 120 s / 6 ended by the announcement.
    const std::vector<ScriptedUi::WaitRecord> waits = ui_.Waits();
    ASSERT_GE(waits.size(), 3u);  // login, restart, first slice
    EXPECT_EQ(waits.back().timeoutMs, 20000);
    EXPECT_TRUE(waits.back().byAnswer);
}

TEST_F(PublicCommands, NoOccupyNetworkPortClosesTheEndpointsAfterEachCommand)
{
    START_DEVICES({{{"restart_quiet_s", 0.2}}, json::object()});
    UseUi();
    core_->m_skipPasswordCheck = true;
    ASSERT_GE(core_->GetEndpointCount(), 1);

    EXPECT_EQ(OnGui([&] { return core_->RestartServer(CoreMac(1)); }), 1);
    EXPECT_GE(core_->GetEndpointCount(), 1);  // the setting is off: endpoints stay

    core_->m_noOccupyNetworkPort = true;
    EXPECT_EQ(OnGui([&] { return core_->RestartServer(CoreMac(1)); }), 1);
    EXPECT_EQ(core_->GetEndpointCount(), 0);
    // The next command opens them again, and closes them when it ends.
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer(CoreMac(2)); }), 1);
    EXPECT_EQ(core_->GetEndpointCount(), 0);
    EXPECT_EQ(sim_->Requests(25).size(), 3u);
    // A command that fails early still leaves the port free.
    EXPECT_EQ(OnGui([&] { return core_->ShutdownServer("02-54-56-00-00-99"); }), -1);
    EXPECT_EQ(core_->GetEndpointCount(), 0);

    // The wrapper itself: endpoints open while the body runs.
    int seen = -1;
    EXPECT_EQ(core_->RunNetworkingCommand([&] {
        seen = core_->GetEndpointCount();
        return 7;
    }), 7);
    EXPECT_GE(seen, 1);
    EXPECT_EQ(core_->GetEndpointCount(), 0);
}

}  // namespace
}  // namespace tavori::test
