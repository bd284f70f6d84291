// Figures of the main window with many simulated devices (printed, not asserted): rows listed
// when the search ends, time from the first search to the last row, how long the GUI thread
// takes to handle a posted event during intake, CPU time, and the resident memory before and
// after 20 refreshes. The only checks are that every device is listed.
//
// A measuring run, not part of the suite (a few minutes); from the build folder's stage/:
//   tools/netrun --config tests/e2e/app_intake_figures_test.netrun tools/xrun \
//       ../tests/e2e_app_intake_figures_test --gtest_also_run_disabled_tests
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "AppSession.h"
#include "SimHarness.h"

namespace {

using tavori::test::SimOptions;
using tavori::test::SimulatedDevices;
using tavori::test::TestNet;
using tavori_apps::AppSession;
using Clock = std::chrono::steady_clock;

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Posts an event to the GUI thread every 5 ms and keeps the longest wait until it was handled.
class LatencyProbe {
public:
    LatencyProbe() : thread_([this] { Run(); }) {}
    ~LatencyProbe() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double MaxMs() const { return double(maxUs_.load()) / 1000.0; }
    // When the longest wait began, in ms after the probe started.
    long long MaxAtMs() const { return maxAtMs_.load(); }

private:
    void Run() {
        while (!stop_) {
            const auto posted = Clock::now();
            wxTheApp->CallAfter([posted, this] {
                const long long us =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted).count();
                if (us > maxUs_.load()) {
                    maxUs_ = us;
                    maxAtMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(posted - begun_).count();
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<long long> maxUs_{0};
    std::atomic<long long> maxAtMs_{0};
    const Clock::time_point begun_ = Clock::now();
    std::thread thread_;
};

void MeasureIntake(int count) {
    ASSERT_TRUE(TestNet::Available());
    const std::string config = R"({"many":{"count":)" + std::to_string(count) +
                               R"(,"mac_base":"02:55:00:00:00:00","name_prefix":"kn-bulk-","template":{}}})";
    SimulatedDevices sim(config, SimOptions::InDevice(0));
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    CGeneralTavoriDlg::SetSearchDurationMs(8000);

    AppSession app;
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    auto probe = std::make_unique<LatencyProbe>();
    ASSERT_TRUE(app.Start());
    const double startSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    Clock::time_point lastRow = start;
    int rows = 0;
    while (app.Dialog()->IsSearching()) {
        tavori_test::PumpUntil([] { return false; }, 20);
        const int now = app.List()->GetItemCount();
        if (now != rows) {
            rows = now;
            lastRow = Clock::now();
        }
    }
    probe->Stop();
    const double cpu = CpuSeconds() - cpu0;
    const int listed = app.List()->GetItemCount();
    const double toLastRow = std::chrono::duration<double>(lastRow - start).count();
    EXPECT_EQ(listed, count);

    // Memory across 20 refreshes (shorter searches; the rows are rebuilt each time).
    CGeneralTavoriDlg::SetSearchDurationMs(3000);
    const long rssBefore = ResidentKb();
    int refreshedOk = 0;
    for (int i = 0; i < 20; ++i) {
        wxCommandEvent refresh;
        app.Dialog()->OnBtnRefresh(refresh);
        app.WaitSearchEnd(20000);
        if (app.List()->GetItemCount() == count) ++refreshedOk;
    }
    const long rssAfter = ResidentKb();
    EXPECT_EQ(refreshedOk, 20);

    std::printf("FIGURES devices=%d listed_at_search_end=%d first_search_to_last_row_s=%.2f "
                "gui_max_event_latency_ms=%.1f (at %.1f s) cpu_s_first_search=%.2f rss_kb_before_20_refreshes=%ld "
                "rss_kb_after_20_refreshes=%ld window_start_s=%.2f\n",
                count, listed, toLastRow, probe->MaxMs(), double(probe->MaxAtMs()) / 1000.0, cpu, rssBefore, rssAfter, startSeconds);
    std::fflush(stdout);
}

TEST(AppIntakeFigures, DISABLED_ThousandDevices) { MeasureIntake(1000); }
TEST(AppIntakeFigures, DISABLED_FiveThousandDevices) { MeasureIntake(5000); }

}  // namespace
