// Wake-on-LAN store: time to load and save "WOL.ini" of various sizes, and to load files with
// hostile counts (which must cost no more than the groups they really hold).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/init.h>

#include "WolStore.h"

namespace {

std::string Dir() {
    // The static runs the lambda once, so every file lands in the same fresh directory, which main
    // removes at the end.
    static std::string dir = [] {
        char tmpl[] = "/tmp/wol_bench_XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir;
}

std::string MakeFile(int devices, int macsEach, const std::string& count,
                     const std::string& macCount) {
    std::ostringstream s;
    s << "[WOLInfo]\nCount=" << (count.empty() ? std::to_string(devices) : count) << "\n";
    for (int i = 0; i < devices; ++i) {
        s << "[WOL-" << i << "]\nSvrName=dev" << i << "\nSvrIPAddr=10.0." << i / 250 << "."
          << i % 250 << "\nSvrVersion=3.2.1 (0512)\nSvrType=HR-4200\nSvrModel=NAS\nSvrMac="
          << (macCount.empty() ? std::to_string(macsEach) : macCount) << "\n[WOL-" << i
          << "-SvrMac]\n";
        for (int j = 0; j < macsEach; ++j) {
            char mac[32];
            std::snprintf(mac, sizeof mac, "02-00-%02X-%02X-%02X-%02X", (i >> 8) & 0xFF, i & 0xFF,
                          j >> 8, j & 0xFF);
            s << j << "=" << mac << "\n";
        }
    }
    const std::string path = Dir() + "/WOL-" + std::to_string(devices) + "-" +
                             std::to_string(macsEach) + count + macCount + ".ini";
    std::ofstream(path) << s.str();
    return path;
}

void BM_Load(benchmark::State& state, const std::string& count, const std::string& macCount) {
    const std::string path = MakeFile(static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)), count, macCount);
    for (auto _ : state) {
        auto* store = new CWOLDeviceInfoArray(wxString::FromUTF8(path));
        benchmark::DoNotOptimize(store->GetCount());
        state.PauseTiming();
        // Destroying saves the file; keep that out of the load figure.
        delete store;
        state.ResumeTiming();
    }
}

void BM_Save(benchmark::State& state) {
    const std::string path =
        MakeFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "", "");
    CWOLDeviceInfoArray store(wxString::FromUTF8(path));
    for (auto _ : state) benchmark::DoNotOptimize(store.Save());
}

}  // namespace

BENCHMARK_CAPTURE(BM_Load, plain, std::string(), std::string())
    ->Args({10, 1})
    ->Args({200, 2})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, huge_count, std::string("2147483647"), std::string())
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, huge_mac_count, std::string(), std::string("2147483647"))
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, bad_count, std::string("abc"), std::string("-1"))
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, many_macs, std::string(), std::string())
    ->Args({4, 1025})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Args({10, 1})->Args({1000, 2})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // wxWidgets must be up before a benchmark creates a store, and stay up until the last one is
    // gone.
    wxInitializer init(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf " + Dir()).c_str());
    return 0;
}
