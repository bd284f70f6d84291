// Unpacking a downloaded firmware archive into its private folder: every entry lands inside
// the folder or the whole archive is refused, stored permissions are ignored (files 0600,
// folders 0700; a stored link becomes a plain file), total size, entry count, name length
// and depth are capped, and on any error everything the archive had produced is removed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

class PrivateDownloadFolder;

struct UnzipLimits {
    uint64_t maxTotalBytes = 1ull << 30;  // all entries together
    int maxEntries = 256;
    int maxDepth = 16;           // path components of one entry, the file's own included
    size_t maxNameBytes = 1024;  // one entry's name once made relative
};

enum class UnzipResult {
    Ok,
    CannotOpen,
    BadEntryName,
    TooLarge,
    TooManyEntries,
    ReadFailed,
    WriteFailed,
    Cancelled
};

// Extracts `archive` into `folder`. `written` gets the files made (relative), in order.
// `cancel` is polled between entries and between 64 KiB blocks of an entry.
UnzipResult UnzipInto(const wxString& archive, const PrivateDownloadFolder& folder,
                      const UnzipLimits& limits, std::vector<std::string>* written = nullptr,
                      const std::atomic<bool>* cancel = nullptr);

// The entry name made relative and checked: false for a name with a ".." component, a
// backslash, a control character or nothing left after removing leading "/" and "./".
bool NormalizeEntryName(const std::string& name, std::string& relative);
