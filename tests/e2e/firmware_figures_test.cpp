// Figures of the firmware update (printed, not asserted): four devices whose receivers are
// throttled to the same rate against one, the longest wait of an event posted to the GUI
// thread during the four uploads, and the dialog's download against curl -o from the same
// server in the same run.
//
// A measuring run, not part of the suite (about a minute); from the build folder's stage/,
// as one command line:
//   tools/netrun --config tests/e2e/firmware_figures_test.netrun tools/xrun
//       ../tests/e2e_firmware_figures_test --gtest_also_run_disabled_tests
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "../net/ReleaseTestServers.h"
#include "DownloadFolder.h"
#include "FirmwareDownload.h"
#include "FirmwareFixtures.h"
#include "FirmwareRig.h"
#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"
#include "SimHarness.h"
#include "TestNet.h"
#include "UpdateFirmwareDlg.h"
#include "UploadJob.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, so a change of the system time during a run does not distort the figure.
double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Posts an event to the GUI thread every 20 ms and keeps the longest time until it ran.
class LatencyProbe {
public:
    // The thread starts inside the initializer list and Loop reads m_stop at once. m_thread is
    // therefore declared last: the flag and both counters are initialised before it, whatever
    // order the initializers are written in.
    LatencyProbe() : m_thread([this] { Loop(); }) {}
    ~LatencyProbe() {
        m_stop = true;
        m_thread.join();
    }
    // Converts the stored microseconds, so 12345 gives 12.345 ms. The result is 0 until the first
    // posted callback has run.
    double MaxMs() const { return m_maxUs.load() / 1000.0; }
    int Count() const { return m_count.load(); }

private:
    void Loop() {
        while (!m_stop) {
            const auto sent = Clock::now();
            auto* self = this;
            wxTheApp->CallAfter([self, sent] {
                const long us =
                    long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent)
                             .count());
                long seen = self->m_maxUs.load();
                // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop
                // ends either when `us` is stored or when the stored value is already at least as
                // large: with 3000 stored, 5000 replaces it and 2000 leaves it alone.
                while (us > seen && !self->m_maxUs.compare_exchange_weak(seen, us)) {
                }
                ++self->m_count;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_maxUs{0};
    std::atomic<int> m_count{0};
    std::thread m_thread;
};

class FirmwareFigures : public tavori::test::FirmwareRig {
protected:
    // Gives all the simulators the same description, so they differ in nothing but their place in
    // the list. The rate applies to each receiver: four devices at 4e6 can take 16 MB/s together.
    void StartDevices(int count, double rate) {
        nlohmann::json d = UpdatingDevice();
        d["firmware"]["throttle_bps"] = rate;
        FirmwareRig::StartDevices(std::vector<nlohmann::json>(size_t(count), d));
    }

    // One update run through the dialog: seconds from Start to the summary.
    double UpdateOnce(const std::string& image, bool group, double* maxLatencyMs) {
        double seconds = -1;
        std::vector<ModalScript::Step> steps{ModalScript::RunForReal([&](wxDialog* d) {
            auto* dlg = dynamic_cast<CUpdateFirmwareDlg*>(d);
            auto* box = wxDynamicCast(dlg->FindWindow(XRCID("IDC_GROUP_UPDATE")), wxCheckBox);
            box->SetValue(group);
            // wxCheckBox::SetValue sends no event, so the list has to be refilled by hand to match
            // the new state of the box.
            dlg->FillServerList(group);
            SetPath(dlg, image);
            const auto t0 = Clock::now();
            {
                // The probe already runs when Start is clicked, so time the click handler spends
                // on the GUI thread counts as waiting too.
                LatencyProbe probe;
                Click(dlg, XRCID("IDC_START"));
                PumpUntil([&] { return !dlg->IsUpdating(); }, 120000);
                // Taken before the extra Pump, which would otherwise add 50 ms to the result. That
                // Pump gives events still queued a chance to run and enter the maximum before it
                // is read.
                seconds = Since(t0);
                Pump(50);
                *maxLatencyMs = probe.MaxMs();
            }
            dlg->EndModal(wxID_CANCEL);
        })};
        // Answers for the dialogs that follow the firmware dialog: a progress dialog is left to
        // run, and anything else, such as the summary, is closed with OK.
        for (int i = 0; i < 12; ++i)
            steps.push_back([](wxDialog* d) -> int {
                return dynamic_cast<CWaitProgressDlg*>(d) ? wxID_NONE : wxID_OK;
            });
        ModalScript script(std::move(steps));
        RunFirmwareUpdateDialog(*m_core, CoreMac(1));
        return seconds;
    }
};

TEST_F(FirmwareFigures, DISABLED_FourThrottledDevicesAgainstOne) {
    constexpr double kRate = 4e6;  // bytes per second per receiver
    ASSERT_NO_FATAL_FAILURE(StartDevices(4, kRate));
    if (IsSkipped()) return;
    const std::string image = tavori::test::MakeTempDir() + "/fw.img";
    // 16 MiB are 16777216 bytes, which take at least about 4.2 s at 4e6 bytes per second. Four
    // uploads running side by side therefore give a ratio near 1, and four in a row a ratio near
    // 4.
    ASSERT_TRUE(tavori::test::WriteBytes(
        image, tavori::test::FirmwareImageBytes(16 << 20, Model(), "3.6.0")));
    double latencyOne = 0, latencyFour = 0;
    const double one = UpdateOnce(image, false, &latencyOne);
    const double four = UpdateOnce(image, true, &latencyFour);
    size_t uploads = 0;
    for (const auto& s : m_sims) uploads += s->Events("upload").size();
    std::printf(
        "FIGURES throttled 16 MiB at %.0f MB/s per receiver: one device %.2f s, four "
        "devices %.2f s, ratio %.3f; uploads %zu; longest GUI wait for a posted event "
        "%.1f ms (one), %.1f ms (four)\n",
        kRate / 1e6, one, four, four / one, uploads, latencyOne, latencyFour);
    // One upload from the single run plus four from the group run. A different count means that
    // the two times do not compare one device with four.
    EXPECT_EQ(uploads, 5u);
    tavori::test::RemoveTree(image.substr(0, image.rfind('/')));
}

TEST_F(FirmwareFigures, DISABLED_DownloadAgainstCurl) {
    if (!TestNet::Available() || !TestNet::InTestNamespace())
        GTEST_SKIP() << "needs the private test network (tools/netrun)";
    const std::string dir = tavori::test::MakeTempDir();
    const std::string body = dir + "/FW_1.zip";
    constexpr size_t kMb = 256;
    ASSERT_TRUE(tavori::test::WriteBytes(body, std::vector<uint8_t>(kMb << 20, 0x5A)));
    tavori::test::ScriptedServer server(1, "ok", "", {"--body", body, "--max-seconds", "600"});
    ASSERT_TRUE(server.WaitReady());
    const std::string url = "http://" + tavori::test::DeviceAddress(1) + "/images/FW_1.zip";
    FirmwareDownloadLimits limits = GetFirmwareDownloadLimits();
    // Starting values larger than a real duration, so the first successful round replaces them. If
    // no round succeeds the value stays and the printed rate is practically zero.
    double best = 1e30, bestCurl = 1e30;
    for (int i = 0; i < 3; ++i) {
        {
            PrivateDownloadFolder folder;
            ASSERT_TRUE(folder.Create());
            std::atomic<bool> abort{false};
            const auto t0 = Clock::now();
            const DownloadResult r =
                DownloadToFolder(wxString::FromUTF8(url), folder, &abort, nullptr, limits.download);
            const double s = Since(t0);
            EXPECT_EQ(r.outcome, DownloadOutcome::Ok);
            if (r.outcome == DownloadOutcome::Ok) best = std::min(best, s);
        }
        const auto t0 = Clock::now();
        const auto c =
            tavori::test::RunCommand({"curl", "-s", "-o", dir + "/curl.out", url}, 120000);
        // This time includes starting the curl process, whereas the dialog's download runs inside
        // the test process.
        const double s = Since(t0);
        EXPECT_EQ(c.exitCode, 0);
        if (c.exitCode == 0) bestCurl = std::min(bestCurl, s);
        ::unlink((dir + "/curl.out").c_str());
    }
    // Sizes are in MiB but rates in decimal megabytes: 268435456 bytes in 0.5 s print as 536.9
    // MB/s. The ratio divides curl's time by the dialog's, so a value above 1 means that the
    // dialog was faster.
    std::printf(
        "FIGURES download of %zu MiB from the local HTTP server: dialog's download "
        "%.1f MB/s, curl -o %.1f MB/s, ratio %.3f (best of 3 each, interleaved)\n",
        kMb, double(kMb << 20) / best / 1e6, double(kMb << 20) / bestCurl / 1e6, bestCurl / best);
    tavori::test::RemoveTree(dir);
}

}  // namespace
}  // namespace tavori::test
