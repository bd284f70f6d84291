// A core talking to simulated devices in the test network, for the device-command tests.
// Header only: the fixture of tests/net/m_commands*_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "SimHarness.h"
#include "TestNet.h"

// Starts the devices and ends the test body when that failed or the network is missing.
#define START_DEVICES(...)                                  \
    do {                                                    \
        ASSERT_NO_FATAL_FAILURE(StartDevices(__VA_ARGS__)); \
        if (IsSkipped()) return;                            \
    } while (0)

namespace tavori::test {

class CommandRig : public ::testing::Test {
protected:
    // Simulated MAC "02:54:56:00:00:0k" is the core's "02-54-56-00-00-0K".
    static std::string SimMac(int k) { return "02:54:56:00:00:0" + std::to_string(k); }
    static wxString CoreMac(int k) { return wxString(MacToText(SimMac(k))); }

    // Devices 1..n (each overrides merged into the default profile), listed by the core and
    // logged in with the simulator's default account.
    void StartDevices(const std::vector<nlohmann::json>& devices, bool checkAuth = true) {
        if (!TestNet::Available() || !TestNet::InTestNamespace())
            GTEST_SKIP() << "needs the private test network (tools/netrun)";
        nlohmann::json config;
        config["check_auth"] = checkAuth;
        config["devices"] = nlohmann::json::array();
        for (size_t i = 0; i < devices.size(); ++i) {
            nlohmann::json d = devices[i];
            d["mac"] = SimMac(int(i) + 1);
            if (!d.contains("name")) d["name"] = "dev" + std::to_string(i + 1);
            if (!d.contains("restart_quiet_s")) d["restart_quiet_s"] = 0.0;
            config["devices"].push_back(d);
        }
        m_sim = std::make_unique<SimulatedDevices>(config);
        ASSERT_TRUE(m_sim->Ready()) << m_sim->Error();
        m_core = std::make_unique<Ravlo_NAS_Dll>();
        m_core->Refresh();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_core->GetServerCount() < int(devices.size()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(m_core->GetServerCount(), int(devices.size()));
        // A late discovery answer replaces the record and with it a pending request's state:
        // let all three answers of the search arrive before the first command.
        m_sim->WaitForRequests(CMD_DISCOVERY, 3, 5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (size_t i = 0; i < devices.size(); ++i)
            m_core->SetServerAccount(CoreMac(int(i) + 1), "admin", "admin");
    }

    void TearDown() override {
        SetProtocolTimeScale(1.0);
        m_core.reset();
        m_sim.reset();
    }

    // The last request of a command the simulator logged (waits a little for the log).
    SimRecord LastRequest(int command, size_t atLeast = 1) {
        const std::vector<SimRecord> all = m_sim->WaitForRequests(command, atLeast, 5000);
        return all.empty() ? SimRecord() : all.back();
    }

    SERVER_NODE Record(int k) {
        SERVER_NODE node;
        ClearServerNode(node);
        m_core->GetServerByMac(CoreMac(k), &node);
        return node;
    }

    std::unique_ptr<SimulatedDevices> m_sim;
    std::unique_ptr<Ravlo_NAS_Dll> m_core;
};

}  // namespace tavori::test
