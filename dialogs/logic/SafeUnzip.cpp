/*
 * Unpacks a zip entry by entry into a private folder and undoes its own work if anything goes
 * wrong. NormalizeEntryName turns each stored name into a checked relative path before UnzipInto
 * creates anything for it. UnzipInto records every file and folder it makes, and the first error
 * ends the loop and becomes the result. The clean-up at the end then walks those records
 * backwards.
 */
#include "SafeUnzip.h"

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

UnzipResult UnzipInto(const wxString& archive, const PrivateDownloadFolder& folder,
                      const UnzipLimits& limits, std::vector<std::string>* written,
                      const bool* cancel) {
    std::vector<std::string> made;
    std::vector<std::string> madeFolders;
    // Folders the archive adds, each prefix once, so that a failure can take them away again.
    auto makeFolders = [&](const std::string& relative) {
        // Visits each prefix from the outside in: "a/b" gives "a", then "a/b", where find returns
        // npos and the loop ends. Starting the search at 1 is fine because a normalized name never
        // begins with a slash.
        size_t at = 0;
        for (;;) {
            at = relative.find('/', at + 1);
            const std::string prefix = relative.substr(0, at);
            struct stat st;
            // lstat does not follow symbolic links, so a link in the path fails the directory test
            // below instead of leading elsewhere.
            if (::lstat((folder.Path() + "/" + prefix).c_str(), &st) != 0) {
                if (!folder.CreateFolders(prefix)) return false;
                // Only folders made here are recorded; one that existed before must survive the
                // clean-up.
                madeFolders.push_back(prefix);
            } else if (!S_ISDIR(st.st_mode)) {
                return false;
            }
            if (at == std::string::npos) return true;
        }
    };
    UnzipResult result = UnzipResult::Ok;
    {
        // A damaged download is reported by the result, not by the toolkit's log boxes.
        wxLogNull quiet;
        wxFFileInputStream file(archive);
        // Nothing has been created yet, so the early returns can skip the clean-up; they also
        // leave `written` untouched.
        if (!file.IsOk() || !folder.Exists()) return UnzipResult::CannotOpen;
        wxZipInputStream zip(file);
        if (!zip.IsOk()) return UnzipResult::CannotOpen;
        uint64_t total = 0;
        int entries = 0;
        std::vector<char> buffer(1 << 16);
        for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
             entry.reset(zip.GetNextEntry())) {
            if (cancel && *cancel) {
                result = UnzipResult::Cancelled;
                break;
            }
            // Folder entries count too. With a limit of 256 the 257th entry ends the run.
            if (++entries > limits.maxEntries) {
                result = UnzipResult::TooManyEntries;
                break;
            }
            std::string relative;
            if (!NormalizeEntryName(std::string(entry->GetInternalName().utf8_str()), relative)) {
                result = UnzipResult::BadEntryName;
                break;
            }
            if (entry->IsDir()) {
                if (!makeFolders(relative)) {
                    result = UnzipResult::WriteFailed;
                    break;
                }
                continue;
            }
            const size_t slash = relative.rfind('/');
            if (slash != std::string::npos && !makeFolders(relative.substr(0, slash))) {
                result = UnzipResult::WriteFailed;
                break;
            }
            const int fd = folder.CreateFile(relative);
            if (fd < 0) {
                result = UnzipResult::WriteFailed;
                break;
            }
            // Recorded before any data is written, so a half-written file is also removed on
            // failure.
            made.push_back(relative);
            // This exit leaves the entry loop before the shared close further down, so it closes
            // the file itself.
            if (!zip.OpenEntry(*entry)) {
                ::close(fd);
                result = UnzipResult::ReadFailed;
                break;
            }
            for (;;) {
                zip.Read(buffer.data(), buffer.size());
                const size_t n = zip.LastRead();
                if (n == 0) break;
                total += n;
                // Counts the bytes really unpacked, across all entries, not the sizes the archive
                // states. The test precedes the write: with a limit of 100 and 90 already counted,
                // a chunk of 20 is refused unwritten.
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
            // A failed close becomes the result only if no earlier error is set, so the first
            // cause is kept.
            if (::close(fd) != 0 && result == UnzipResult::Ok) result = UnzipResult::WriteFailed;
            if (result != UnzipResult::Ok) break;
        }
        // GetNextEntry returns null both at the end of the archive and on a damaged one; only the
        // stream state tells them apart.
        if (result == UnzipResult::Ok && zip.GetLastError() != wxSTREAM_EOF &&
            zip.GetLastError() != wxSTREAM_NO_ERROR)
            result = UnzipResult::ReadFailed;
    }
    if (result != UnzipResult::Ok) {
        // Files go first because rmdir removes only empty folders, and the reverse order takes
        // "a/b" away before "a".
        for (auto it = made.rbegin(); it != made.rend(); ++it) folder.RemoveFile(*it);
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            ::rmdir((folder.Path() + "/" + *it).c_str());
        made.clear();
    }
    if (written) *written = made;
    return result;
}
