// Simulated devices for the firmware update dialog's end-to-end tests: device k (from 1) runs
// alone in device namespace k, so each has a TCP 8099 receiver of its own; the core uses the
// application's real dialogs. Header only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "ModelGroups.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "SimHarness.h"
#include "TestNet.h"
#include "UpdateFirmwareDlg.h"
#include "UploadJob.h"

namespace tavori::test {

class FirmwareRig : public ::testing::Test {
protected:
    static std::string SimMac(int k) { return "02:54:56:00:00:0" + std::to_string(k); }
    static wxString CoreMac(int k) { return wxString::Format("02-54-56-00-00-%02X", k); }
    static std::string Model() { return FirstModelInGroup(ModelGroup::TwoBayFirmwareModels); }

    void SetUp() override {
        m_savedJobTiming = GetUploadJobTiming();
        UploadJobTiming t = m_savedJobTiming;
        t.beforeRestartMs = 100;
        t.restartWaitMs = 30000;
        SetUploadJobTiming(t);
    }
    void TearDown() override {
        SetProtocolTimeScale(1.0);
        SetUploadJobTiming(m_savedJobTiming);
        m_core.reset();
        m_sims.clear();
    }

    // One device per namespace, each profile merged over the simulator's defaults; all are
    // listed by the core and carry the simulator's default account.
    void StartDevices(const std::vector<nlohmann::json>& devices) {
        if (!TestNet::Available() || !TestNet::InTestNamespace())
            GTEST_SKIP() << "needs the private test network (tools/netrun)";
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        for (size_t i = 0; i < devices.size(); ++i) {
            nlohmann::json d = devices[i];
            d["mac"] = SimMac(int(i) + 1);
            if (!d.contains("name")) d["name"] = "dev" + std::to_string(i + 1);
            d["restart_quiet_s"] = 0.5;  // the announcement comes after the wait began
            nlohmann::json config = {{"check_auth", true},
                                     {"reply", "unicast"},
                                     {"devices", nlohmann::json::array({d})}};
            m_sims.push_back(
                std::make_unique<SimulatedDevices>(config, SimOptions::InDevice(int(i))));
            ASSERT_TRUE(m_sims.back()->Ready()) << m_sims.back()->Error();
        }
        m_core = std::make_unique<Ravlo_NAS_Dll>();
        m_core->SetUiBridge(&m_bridge);
        m_core->Refresh();
        ASSERT_TRUE(tavori::test::PumpUntil(
            [&] { return m_core->GetServerCount() == int(devices.size()); }, 10000));
        tavori::test::Pump(500);  // the search's later answers
        for (size_t i = 0; i < devices.size(); ++i)
            m_core->SetServerAccount(CoreMac(int(i) + 1), "admin", "admin");
    }

    // A device of the rig's model that takes the image with "2" and reports `progress`.
    static nlohmann::json UpdatingDevice(const nlohmann::json& progress = {0, 100}) {
        return {{"model", Model()}, {"firmware", {{"reply", "2"}}}, {"progress", progress}};
    }

    static void SetPath(CUpdateFirmwareDlg* dlg, const std::string& path) {
        auto* box = wxDynamicCast(dlg->FindWindow(XRCID("IDC_UPDATE_PATH")), wxTextCtrl);
        ASSERT_TRUE(box);
        box->ChangeValue(wxString::FromUTF8(path));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
    }
    static void Click(wxWindow* dlg, int id) {
        wxWindow* w = dlg->FindWindow(id);
        ASSERT_TRUE(w);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(click);
    }

    std::vector<std::unique_ptr<SimulatedDevices>> m_sims;
    std::unique_ptr<Ravlo_NAS_Dll> m_core;
    GuiBridge m_bridge;
    UploadJobTiming m_savedJobTiming;
};

}  // namespace tavori::test
