// The automatic mode's download: one HTTP(S) GET through the bounded HTTP client into the
// private download folder, the unpacking of a ".zip", and the checks of the image before it
// may be uploaded (the model of the device and the version of the release entry).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include <wx/string.h>

#include "SafeUnzip.h"

class PrivateDownloadFolder;

enum class DownloadOutcome {
    Ok,
    UnsupportedScheme,  // not http:// or https:// (any letter case)
    Failed,             // no connection, an HTTP error status, a time-out
    NoLength,           // the server did not announce the size
    ShortBody,          // fewer or more bytes than announced
    TooLarge,
    WriteFailed,
    Cancelled,
};

struct DownloadLimits {
    uint64_t maxBytes = 2ull << 30;
    long connectTimeoutMs = 10000;
    long stallSeconds = 30;  // a server that sends nothing this long is given up
};

// The limits the dialog's downloads use (tests shrink them).
struct FirmwareDownloadLimits {
    DownloadLimits download;
    UnzipLimits unzip;
};
FirmwareDownloadLimits GetFirmwareDownloadLimits();
void SetFirmwareDownloadLimits(const FirmwareDownloadLimits& limits);  // test seam

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string fileName;  // the stored file, relative to the folder (Ok only)
    long httpStatus = 0;
    uint64_t received = 0;
};

// True for "http://" and "https://" in any letter case.
bool IsDownloadScheme(const wxString& url);
// received x 100 / total in 64 bits; 0 while the total is 0 or unknown; at most 100.
uint32_t DownloadPercent(uint64_t received, uint64_t total);

// Downloads `url` into a new file of the folder named by SafeDownloadName. A failed download
// leaves no file behind. `onPercent` is called from the calling thread as data arrives.
DownloadResult DownloadToFolder(const wxString& url, const PrivateDownloadFolder& folder,
                                const std::atomic<bool>* abort,
                                const std::function<void(uint32_t)>& onPercent,
                                const DownloadLimits& limits = DownloadLimits());

// The image to check after a download: for "x.zip" the archive is unpacked into the folder
// and "x.img" there is the image; any other file is the image itself. Empty on failure
// (`unzip` tells why). `cancel` ends the unpacking within a 64 KiB block.
wxString PrepareDownloadedImage(const PrivateDownloadFolder& folder, const std::string& fileName,
                                const UnzipLimits& limits, UnzipResult* unzip = nullptr,
                                const std::atomic<bool>* cancel = nullptr);

// Result codes of VerifyDownloadedImage beyond those of CheckFirmwareImage.
constexpr int DOWNLOADED_IMAGE_OTHER_VERSION = -5;
// The trailer's model must suit the device and its version equal the release entry's. 0 when
// it does; `model` and `version` get the trailer's texts whenever it could be read.
int VerifyDownloadedImage(const wxString& path, const wxString& deviceModel,
                          const wxString& releaseVersion, wxString* model, wxString* version);
