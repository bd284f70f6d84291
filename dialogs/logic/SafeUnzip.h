// Unpacking a downloaded firmware archive into its private folder: every entry lands inside
// the folder or the whole archive is refused, stored permissions are ignored (files 0600,
// folders 0700), total size and entry count are capped, and on any error everything the
// archive had produced is removed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

class PrivateDownloadFolder;

struct UnzipLimits {
    uint64_t maxTotalBytes = 1ull << 30;  // all entries together
    int maxEntries = 256;
};

enum class UnzipResult { Ok, CannotOpen, BadEntryName, TooLarge, TooManyEntries, ReadFailed,
                         WriteFailed, Cancelled };

// Extracts `archive` into `folder`. `written` gets the files made (relative), in order.
UnzipResult UnzipInto(const wxString& archive, const PrivateDownloadFolder& folder,
                      const UnzipLimits& limits, std::vector<std::string>* written = nullptr,
                      const bool* cancel = nullptr);

// The entry name made relative and checked: false for a name with a ".." component, a
// backslash, a control character or nothing left after removing leading "/" and "./".
bool NormalizeEntryName(const std::string& name, std::string& relative);
