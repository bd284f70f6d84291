// Release lists: time to parse a firmware list of various sizes (the GUI thread's look-ups
// wait for the list's lock this long when a fetch lands), a look-up by model, and a parse of
// a body at the size cap.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include <wx/init.h>
#include <wx/mstream.h>

#include "FirmwareReleaseList.h"
#include "ReleaseFetchHttp.h"

namespace {

std::string MakeFirmwareList(int models) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docRoot>\n<storage>\n";
    for (int i = 0; i < models; ++i) {
        s << "<model><productName>Ravlo Storage " << i << "</productName><modelName>NS-" << i
          << "</modelName><internalModelName>KS" << i << "</internalModelName><firmware>"
          << "<version>3.2." << i % 10 << "</version><buildNumber>05" << i % 100
          << "</buildNumber><severity>1</severity><pubDate>2026-05-12</pubDate>"
          << "<downloadURL>http://download.ravlo.example/fw/NS-" << i << ".zip</downloadURL>"
          << "</firmware></model>\n";
    }
    s << "</storage>\n</docRoot>\n";
    return s.str();
}

void BM_LoadFirmwareList(benchmark::State& state) {
    const std::string body = MakeFirmwareList(static_cast<int>(state.range(0)));
    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
    for (auto _ : state) {
        list->Clear();
        wxMemoryInputStream in(body.data(), body.size());
        benchmark::DoNotOptimize(list->Load(in));
    }
    state.counters["bytes"] = static_cast<double>(body.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_LoadFirmwareList)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadBodyAtTheCap(benchmark::State& state) {
    const std::string one = MakeFirmwareList(1);
    std::string body = MakeFirmwareList(RELEASE_LIST_MAX_BYTES / (one.size() - 40));
    body.resize(std::min(body.size(), RELEASE_LIST_MAX_BYTES - 32));
    body += "</storage></docRoot>";  // a cut model makes it fail, as a hostile body would
    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
    for (auto _ : state) {
        list->Clear();
        wxMemoryInputStream in(body.data(), body.size());
        benchmark::DoNotOptimize(list->Load(in));
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_LoadBodyAtTheCap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindByModel(benchmark::State& state) {
    const std::string body = MakeFirmwareList(static_cast<int>(state.range(0)));
    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
    list->Clear();
    wxMemoryInputStream in(body.data(), body.size());
    list->Load(in);
    const wxString last = wxString::Format("NS-%d", static_cast<int>(state.range(0)) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(list->FindByModel(last));
}
BENCHMARK(BM_FindByModel)->Arg(50)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init;
    // Load prints every model name; keep the figures readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
