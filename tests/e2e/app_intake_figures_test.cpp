// Figures of the main window with many simulated devices (printed, not asserted): rows listed
// when the search ends, time from the first search to the last row, how long the GUI thread
// takes to handle a posted event during intake, CPU time, and the resident memory before and
// after 20 refreshes. The only checks are that every device is listed.
//
// A measuring run, not part of the suite (a few minutes): bench/main_window_figures.sh runs
// it in its test network for 1000 and 5000 devices.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AppSession.h"
#include "SimHarness.h"

namespace tavori::test {
namespace {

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
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Posts an event to the GUI thread every 5 ms and keeps how long each one waited until it was
// handled, with the time it was posted.
class LatencyProbe {
public:
    struct Sample {
        double atMs;  // posted, after the probe started
        double waitMs;
    };
    LatencyProbe() : m_thread([this] { Run(); }) {}
    ~LatencyProbe() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // Samples posted in [fromMs, toMs); those not yet handled count with the wait so far.
    std::vector<Sample> Samples(double fromMs = 0, double toMs = 1e18) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Sample> out;
        for (const Sample& s : m_samples)
            if (s.atMs >= fromMs && s.atMs < toMs) out.push_back(s);
        return out;
    }
    double NowMs() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - m_begun).count();
    }

private:
    void Run() {
        while (!m_stop) {
            const double posted = NowMs();
            wxTheApp->CallAfter([posted, this] {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_samples.push_back({posted, NowMs() - posted});
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::atomic<bool> m_stop{false};
    const Clock::time_point m_begun = Clock::now();
    std::mutex m_mutex;
    std::vector<Sample> m_samples;
    std::thread m_thread;
};

struct LatencyFigures {
    double maxMs = 0, maxAtS = 0, p99Ms = 0;
    size_t samples = 0;
};

LatencyFigures Summarise(std::vector<LatencyProbe::Sample> samples) {
    LatencyFigures f;
    f.samples = samples.size();
    if (samples.empty()) return f;
    for (const auto& s : samples)
        if (s.waitMs > f.maxMs) {
            f.maxMs = s.waitMs;
            f.maxAtS = s.atMs / 1000.0;
        }
    std::sort(samples.begin(), samples.end(),
              [](const auto& a, const auto& b) { return a.waitMs < b.waitMs; });
    f.p99Ms = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)].waitMs;
    return f;
}

void MeasureIntake(int count) {
    ASSERT_TRUE(TestNet::Available());
    const std::string config =
        R"({"many":{"count":)" + std::to_string(count) +
        R"(,"mac_base":"02:55:00:00:00:00","name_prefix":"kn-bulk-","template":{}}})";
    SimulatedDevices sim(config, SimOptions::InDevice(0));
    ASSERT_TRUE(sim.Ready()) << sim.Error();
    CGeneralTavoriDlg::SetSearchDurationMs(8000);

    AppSession app;
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    auto probe = std::make_unique<LatencyProbe>();
    ASSERT_TRUE(app.Start());
    const double windowShownMs = probe->NowMs();
    const double startSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    Clock::time_point lastRow = start;
    int rows = 0;
    while (app.Dialog()->IsSearching()) {
        tavori::test::PumpUntil([] { return false; }, 20);
        const int now = app.List()->GetItemCount();
        if (now != rows) {
            rows = now;
            lastRow = Clock::now();
        }
    }
    const double cpu = CpuSeconds() - cpu0;
    const int listed = app.List()->GetItemCount();
    const double toLastRow = std::chrono::duration<double>(lastRow - start).count();
    EXPECT_EQ(listed, count);
    // The end of the search (setup offers, selection) belongs to the first search.
    tavori::test::Pump(500);
    const double firstSearchEndMs = probe->NowMs();

    // Memory across 20 refreshes (shorter searches; the rows are rebuilt each time).
    CGeneralTavoriDlg::SetSearchDurationMs(3000);
    const long rssBefore = ResidentKb();
    int refreshedOk = 0;
    for (int i = 0; i < 20; ++i) {
        wxCommandEvent refresh;
        app.Dialog()->OnBtnRefresh(refresh);
        app.WaitSearchEnd(20000);
        tavori::test::Pump(200);
        if (app.List()->GetItemCount() == count) ++refreshedOk;
    }
    const long rssAfter = ResidentKb();
    probe->Stop();
    EXPECT_EQ(refreshedOk, 20);

    const LatencyFigures windowStart = Summarise(probe->Samples(0, windowShownMs));
    const LatencyFigures first = Summarise(probe->Samples(windowShownMs, firstSearchEndMs));
    const LatencyFigures refreshes = Summarise(probe->Samples(firstSearchEndMs));
    const LatencyFigures all = Summarise(probe->Samples());
    std::printf(
        "FIGURES devices=%d listed_at_search_end=%d first_search_to_last_row_s=%.2f "
        "gui_max_event_latency_ms=%.1f (at %.1f s) gui_p99_event_latency_ms=%.1f "
        "cpu_s_first_search=%.2f rss_kb_before_20_refreshes=%ld "
        "rss_kb_after_20_refreshes=%ld window_start_s=%.2f window_start_max_wait_ms=%.1f\n",
        count, listed, toLastRow, first.maxMs, first.maxAtS, first.p99Ms, cpu, rssBefore, rssAfter,
        startSeconds, windowStart.maxMs);
    std::printf(
        "FIGURES devices=%d refreshes=20 refreshed_complete=%d gui_max_event_latency_ms=%.1f "
        "(at %.1f s) gui_p99_event_latency_ms=%.1f all_p99_event_latency_ms=%.1f "
        "latency_samples=%zu\n",
        count, refreshedOk, refreshes.maxMs, refreshes.maxAtS, refreshes.p99Ms, all.p99Ms,
        all.samples);
    // The longest waits with their times, to see which phase they belong to; one per stall
    // (the samples posted during one stall all waited for the same thing).
    auto samples = probe->Samples();
    std::sort(samples.begin(), samples.end(),
              [](const auto& x, const auto& y) { return x.waitMs > y.waitMs; });
    std::printf("LONGEST_WAITS devices=%d", count);
    std::vector<double> shown;
    for (size_t i = 0; i < samples.size() && shown.size() < 8; ++i) {
        const double at = samples[i].atMs;
        if (std::any_of(shown.begin(), shown.end(),
                        [at](double t) { return std::abs(t - at) < 500; }))
            continue;
        shown.push_back(at);
        std::printf(" %.1fms@%.2fs", samples[i].waitMs, at / 1000.0);
    }
    std::printf("\n");
    std::fflush(stdout);
}

TEST(AppIntakeFigures, DISABLED_ThousandDevices) { MeasureIntake(1000); }
TEST(AppIntakeFigures, DISABLED_FiveThousandDevices) { MeasureIntake(5000); }

}  // namespace
}  // namespace tavori::test
