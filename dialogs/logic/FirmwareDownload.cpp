#include "FirmwareDownload.h"

#include <unistd.h>

#include <mutex>
#include <vector>

#include <wx/filename.h>

#include "DownloadFolder.h"
#include "FirmwareTrailer.h"
#include "WireText.h"

#include "HttpClient.h"

namespace {
constexpr size_t kWriteBlock = 1 << 20;
std::mutex g_limitsLock;
FirmwareDownloadLimits g_limits;
}  // namespace

FirmwareDownloadLimits GetFirmwareDownloadLimits() {
    // The copy is made under the lock, so the caller gets one consistent set even if another
    // thread replaces the limits right after.
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

void SetFirmwareDownloadLimits(const FirmwareDownloadLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
}

bool IsDownloadScheme(const wxString& url) {
    const wxString lower = url.Lower();
    return lower.StartsWith("http://") || lower.StartsWith("https://");
}

uint32_t DownloadPercent(uint64_t received, uint64_t total) {
    if (total == 0) return 0;
    if (received >= total) return 100;
    // The 128-bit product cannot overflow for any 64-bit count. The division rounds down, so 999
    // of 1000 gives 99 and 100 is kept for a complete body.
    return uint32_t((unsigned __int128)received * 100 / total);
}

DownloadResult DownloadToFolder(const wxString& url, const PrivateDownloadFolder& folder,
                                const std::atomic<bool>* abort,
                                const std::function<void(uint32_t)>& onPercent,
                                const DownloadLimits& limits) {
    DownloadResult out;
    // Tested before a file is created, so this return has nothing to clean up.
    if (!IsDownloadScheme(url)) {
        out.outcome = DownloadOutcome::UnsupportedScheme;
        return out;
    }
    const std::string name = SafeDownloadName(url);
    const int fd = folder.CreateFile(name);
    if (fd < 0) {
        out.outcome = DownloadOutcome::WriteFailed;
        return out;
    }
    bool writeFailed = false;
    // The body arrives in the client's small pieces: gather them and write large blocks.
    std::vector<char> pending;
    pending.reserve(kWriteBlock);
    // A write failure is sticky: once it is set nothing more goes to the file, though the buffer
    // is still emptied.
    auto flush = [&]() {
        if (!writeFailed && !WriteAllTo(fd, pending.data(), pending.size())) writeFailed = true;
        pending.clear();
        return !writeFailed;
    };
    tavori::HttpGetOptions options;
    options.url = std::string(url.utf8_str());
    options.connectTimeoutMs = limits.connectTimeoutMs;
    options.lowSpeedLimitBytes = 1;
    options.lowSpeedSeconds = limits.stallSeconds;
    options.maxBodyBytes = limits.maxBytes;
    options.cancel = abort;
    options.onBody = [&](const char* data, size_t n) {
        // With 1,048,000 bytes gathered, a piece of 1,000 would pass the 1,048,576 of a block, so
        // the gathered bytes are written first and the piece starts a new block.
        if (pending.size() + n > kWriteBlock && !flush()) return false;
        // Whatever was gathered has been flushed by now, so replacing the buffer with a piece of
        // block size or more loses nothing and keeps the byte order.
        if (n >= kWriteBlock) {
            pending.assign(data, data + n);
            return flush();
        }
        pending.insert(pending.end(), data, data + n);
        return true;
    };
    uint32_t lastPercent = 0;
    options.onProgress = [&](uint64_t done, uint64_t total) {
        const uint32_t p = DownloadPercent(done, total);
        if (p != lastPercent && onPercent) onPercent(p);
        lastPercent = p;
    };
    const tavori::HttpGetResult r = tavori::HttpGet(options);
    // The tail of the body, less than a block, is usually still in the buffer here. After an error
    // the file is removed anyway, so it is not written.
    if (r.error == tavori::HttpError::None) flush();
    // close can report a write error that earlier writes did not, so its result counts towards the
    // outcome.
    const bool closed = ::close(fd) == 0;
    out.httpStatus = r.status;
    out.received = r.received;
    // The order sets which cause is reported. A failed write comes first because it makes onBody
    // refuse data, and the client's error would then hide the real cause. The abort flag is read
    // again, so a cancel that arrives after the last byte still discards the file.
    if (writeFailed || !closed)
        out.outcome = DownloadOutcome::WriteFailed;
    else if (r.error == tavori::HttpError::Cancelled || (abort && abort->load()))
        out.outcome = DownloadOutcome::Cancelled;
    else if (r.error == tavori::HttpError::BodyTooLarge)
        out.outcome = DownloadOutcome::TooLarge;
    else if (r.error == tavori::HttpError::ShortBody)
        out.outcome = DownloadOutcome::ShortBody;
    else if (r.error != tavori::HttpError::None)
        out.outcome = DownloadOutcome::Failed;
    else if (r.contentLength < 0)
        out.outcome = DownloadOutcome::NoLength;
    else if (uint64_t(r.contentLength) != r.received)
        out.outcome = DownloadOutcome::ShortBody;
    else
        out.outcome = DownloadOutcome::Ok;
    if (out.outcome == DownloadOutcome::Ok) {
        out.fileName = name;
        if (onPercent && lastPercent != 100) onPercent(100);
    } else {
        folder.RemoveFile(name);
    }
    return out;
}

wxString PrepareDownloadedImage(const PrivateDownloadFolder& folder, const std::string& fileName,
                                const UnzipLimits& limits, UnzipResult* unzip,
                                const std::atomic<bool>* cancel) {
    if (unzip) *unzip = UnzipResult::Ok;
    if (!folder.Exists() || !IsPlainFileName(fileName)) return wxString();
    const wxString path = wxString::FromUTF8(folder.Path() + "/" + fileName);
    wxFileName name(path);
    if (!name.GetExt().IsSameAs("zip", false)) return path;
    const UnzipResult r = UnzipInto(path, folder, limits, nullptr, cancel);
    if (unzip) *unzip = r;
    if (r != UnzipResult::Ok) return wxString();
    name.SetExt("img");
    return name.GetFullPath();
}

int VerifyDownloadedImage(const wxString& path, const wxString& deviceModel,
                          const wxString& releaseVersion, wxString* model, wxString* version) {
    int code = 0;
    FIRMWARE_TRAILER trailer;
    const int loaded = LoadFirmwareTrailer(path, trailer);
    if (loaded == FIRMWARE_IMAGE_OK) {
        if (model) *model = WireTextToString(trailer.model, sizeof trailer.model);
        if (version) *version = WireTextToString(trailer.version, sizeof trailer.version);
    }
    if (!CheckFirmwareImage(path, deviceModel, &code)) return code;
    if (WireTextToString(trailer.version, sizeof trailer.version) != releaseVersion)
        return DOWNLOADED_IMAGE_OTHER_VERSION;
    return 0;
}
