#include "SafeUnzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "DownloadFolder.h"

bool NormalizeEntryName(const std::string& name, std::string& relative) {
    relative.clear();
    std::string part;
    // Ends one path component. Empty and "." components are dropped, so "/a//./b.img" becomes
    // "a/b.img", while ".." fails the whole name.
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
            part.clear();
            return true;
        }
        if (part == ".." || !IsPlainFileName(part)) return false;
        if (!relative.empty()) relative += '/';
        relative += part;
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '\\') return false;
        if (c == '/') {
            if (!flush()) return false;
        } else {
            part += c;
        }
    }
    // The last component has no slash after it and is still waiting in part. A name such as "./"
    // leaves nothing and is refused.
    return flush() && !relative.empty();
}

namespace {

// Within the depth and length the limits allow (the name is already relative).
bool WithinNameLimits(const std::string& relative, const UnzipLimits& limits) {
    if (relative.size() > limits.maxNameBytes) return false;
    int depth = 1;
    for (char c : relative)
        if (c == '/' && ++depth > limits.maxDepth) return false;
    return true;
}

}  // namespace

UnzipResult UnzipInto(const wxString& archive, const PrivateDownloadFolder& folder,
                      const UnzipLimits& limits, std::vector<std::string>* written,
                      const std::atomic<bool>* cancel) {
    std::vector<std::string> made;
    // The folders the archive added, each once, so that a failure can take them away again.
    std::vector<std::string> madeFolders;
    auto cancelled = [cancel]() { return cancel && cancel->load(); };
    UnzipResult result = UnzipResult::Ok;
    {
        // A damaged download is reported by the result, not by the toolkit's log boxes.
        wxLogNull quiet;
        wxFFileInputStream file(archive);
        if (!file.IsOk() || !folder.Exists()) return UnzipResult::CannotOpen;
        wxZipInputStream zip(file);
        if (!zip.IsOk()) return UnzipResult::CannotOpen;
        uint64_t total = 0;
        int entries = 0;
        std::vector<char> buffer(1 << 16);
        for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
             entry.reset(zip.GetNextEntry())) {
            if (cancelled()) {
                result = UnzipResult::Cancelled;
                break;
            }
            if (++entries > limits.maxEntries) {
                result = UnzipResult::TooManyEntries;
                break;
            }
            std::string relative;
            if (!NormalizeEntryName(std::string(entry->GetInternalName().utf8_str()), relative) ||
                !WithinNameLimits(relative, limits)) {
                result = UnzipResult::BadEntryName;
                break;
            }
            const size_t slash = entry->IsDir() ? relative.size() : relative.rfind('/');
            // Each folder is made relative to its open parent, never through a link.
            const int dir = folder.OpenFolders(
                slash == std::string::npos ? std::string() : relative.substr(0, slash),
                &madeFolders);
            if (dir < 0) {
                result = UnzipResult::WriteFailed;
                break;
            }
            if (entry->IsDir()) {
                ::close(dir);
                continue;
            }
            const std::string leaf =
                slash == std::string::npos ? relative : relative.substr(slash + 1);
            const int fd = ::openat(dir, leaf.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            ::close(dir);
            if (fd < 0) {
                result = UnzipResult::WriteFailed;
                break;
            }
            made.push_back(relative);
            if (!zip.OpenEntry(*entry)) {
                ::close(fd);
                result = UnzipResult::ReadFailed;
                break;
            }
            for (;;) {
                if (cancelled()) {
                    result = UnzipResult::Cancelled;
                    break;
                }
                zip.Read(buffer.data(), buffer.size());
                const size_t n = zip.LastRead();
                if (n == 0) break;
                total += n;
                if (total > limits.maxTotalBytes) {
                    result = UnzipResult::TooLarge;
                    break;
                }
                if (!WriteAllTo(fd, buffer.data(), n)) {
                    result = UnzipResult::WriteFailed;
                    break;
                }
            }
            // A damaged entry (bad CRC, cut short) leaves the stream in an error state.
            if (result == UnzipResult::Ok && zip.GetLastError() != wxSTREAM_EOF &&
                zip.GetLastError() != wxSTREAM_NO_ERROR)
                result = UnzipResult::ReadFailed;
            if (::close(fd) != 0 && result == UnzipResult::Ok) result = UnzipResult::WriteFailed;
            if (result != UnzipResult::Ok) break;
        }
        if (result == UnzipResult::Ok && zip.GetLastError() != wxSTREAM_EOF &&
            zip.GetLastError() != wxSTREAM_NO_ERROR)
            result = UnzipResult::ReadFailed;
    }
    if (result != UnzipResult::Ok) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) folder.RemoveFile(*it);
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            folder.RemoveEmptyFolder(*it);
        made.clear();
    }
    if (written) *written = made;
    return result;
}
