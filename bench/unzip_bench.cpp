// Figures of the downloaded-archive unpacker against one deeply nested entry ("a/a/.../f",
// DEPTH levels, a 16 KB zip at 4000):
//   1. unpack time and result with the dialog's limits;
//   2. cancel latency: the unpack runs on a thread as the download thread runs it, the flag is
//      set after 200 ms, and the time until the thread ends is printed; for the deep entry
//      with the limits lifted and for a long unpack (one entry of 512 MiB of zeros);
//   3. the same archive unpacked with the depth and name limits lifted: unpack time, then the
//      folder's removal under a limit of 1024 open descriptors and what is left of it.
//   unzip_bench [DEPTH]
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "../tests/support/FirmwareFixtures.h"
#include "DownloadFolder.h"
#include "FirmwareDownload.h"
#include "SafeUnzip.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const char* ResultName(UnzipResult r) {
    switch (r) {
        case UnzipResult::Ok:
            return "Ok";
        case UnzipResult::CannotOpen:
            return "CannotOpen";
        case UnzipResult::BadEntryName:
            return "BadEntryName";
        case UnzipResult::TooLarge:
            return "TooLarge";
        case UnzipResult::TooManyEntries:
            return "TooManyEntries";
        case UnzipResult::ReadFailed:
            return "ReadFailed";
        case UnzipResult::WriteFailed:
            return "WriteFailed";
        case UnzipResult::Cancelled:
            return "Cancelled";
    }
    return "?";
}

std::string DeepName(int depth) {
    std::string name;
    for (int i = 0; i < depth; ++i) name += "a/";
    return name + "f";
}

// The folder with the archive in it, as the download leaves it.
bool Prepare(PrivateDownloadFolder& folder, int depth) {
    if (!folder.Create()) return false;
    return tavori::test::WriteZip(folder.Path() + "/deep.zip", {{DeepName(depth), {'x'}}});
}

// One deflated entry of `mib` MiB of zeros: a long unpack from a small archive.
bool PrepareBomb(PrivateDownloadFolder& folder, int mib) {
    if (!folder.Create()) return false;
    wxFFileOutputStream file(wxString::FromUTF8(folder.Path() + "/deep.zip"));
    wxZipOutputStream zip(file, 1);
    zip.PutNextEntry("zeros.img");
    const std::vector<char> block(1 << 20, 0);
    for (int i = 0; i < mib; ++i) zip.Write(block.data(), block.size());
    return zip.Close() && file.Close();
}

// Unpacks on a thread, sets the flag after 200 ms; the time from the flag to the thread's end.
void CancelLatency(const char* what, PrivateDownloadFolder& folder, const UnzipLimits& limits) {
    std::atomic<bool> cancel{false};
    UnzipResult why = UnzipResult::Ok;
    Clock::time_point ended;
    std::thread worker([&] {
        PrepareDownloadedImage(folder, "deep.zip", limits, &why, &cancel);
        ended = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto set = Clock::now();
    cancel.store(true);
    worker.join();
    if (ended < set)
        std::printf("2. %s: %s before the flag was set (200 ms)\n", what, ResultName(why));
    else
        std::printf("2. %s, cancel after 200 ms: %s, thread ended %.1f ms after the flag\n", what,
                    ResultName(why), Ms(ended - set));
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int depth = std::clamp(argc > 1 ? std::atoi(argv[1]) : 4000, 1, 100000);
    wxInitialize();
    wxLog::EnableLogging(false);
    std::printf("one entry %d levels deep\n", depth);

    {
        PrivateDownloadFolder folder;
        if (!Prepare(folder, depth)) return 1;
        struct stat st {};
        if (::stat((folder.Path() + "/deep.zip").c_str(), &st) != 0) return 1;
        UnzipResult why = UnzipResult::Ok;
        const auto t0 = Clock::now();
        PrepareDownloadedImage(folder, "deep.zip", UnzipLimits(), &why);
        std::printf(
            "1. zip %lld bytes; unpack with the dialog's limits: %s in %.1f ms; "
            "\"a\" left: %s\n",
            (long long)st.st_size, ResultName(why), Ms(Clock::now() - t0),
            Exists(folder.Path() + "/a") ? "yes" : "no");
    }
    {
        PrivateDownloadFolder folder;
        if (!Prepare(folder, depth)) return 1;
        CancelLatency("deep entry, the dialog's limits", folder, UnzipLimits());
    }
    {
        UnzipLimits lifted;
        lifted.maxDepth = depth + 1;
        lifted.maxNameBytes = size_t(depth) * 2 + 16;
        PrivateDownloadFolder folder;
        if (!Prepare(folder, depth)) return 1;
        CancelLatency("deep entry, limits lifted", folder, lifted);
    }
    {
        PrivateDownloadFolder folder;
        if (!PrepareBomb(folder, 512)) return 1;
        CancelLatency("512 MiB entry", folder, UnzipLimits());
    }
    {
        UnzipLimits lifted;
        lifted.maxDepth = depth + 1;
        lifted.maxNameBytes = size_t(depth) * 2 + 16;
        PrivateDownloadFolder folder;
        if (!Prepare(folder, depth)) return 1;
        UnzipResult why = UnzipResult::Ok;
        const auto t0 = Clock::now();
        PrepareDownloadedImage(folder, "deep.zip", lifted, &why);
        const double unpack = Ms(Clock::now() - t0);
        const std::string path = folder.Path();
        rlimit lim{1024, 1024};
        rlimit old{};
        ::getrlimit(RLIMIT_NOFILE, &old);
        lim.rlim_max = old.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
        const auto t1 = Clock::now();
        folder.Remove();
        const double removal = Ms(Clock::now() - t1);
        ::setrlimit(RLIMIT_NOFILE, &old);
        std::printf(
            "3. limits lifted: unpack %s in %.1f ms; removal with 1024 descriptors "
            "%.1f ms; folder left: %s\n",
            ResultName(why), unpack, removal, Exists(path) ? "yes" : "no");
        if (Exists(path)) {
            std::string cmd = "rm -rf '" + path + "'";
            if (std::system(cmd.c_str()) != 0) std::printf("   could not clean %s\n", path.c_str());
        }
    }
    wxUninitialize();
    return 0;
}
