#include "ImageFileChecks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "FirmwareTrailer.h"

bool IsReadableRegularFile(const wxString& path) {
    if (path.empty()) return false;
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data()) return false;
    struct stat st;
    if (::stat(name.data(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // O_NONBLOCK: should the path be swapped for a FIFO after stat(), opening still returns.
    const int fd = ::open(name.data(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

int CheckFirmwarePath(const wxString& path, const wxString& deviceModel) {
    // The trailer check itself refuses an empty path, a folder, a FIFO or a device node
    // without blocking, so the file is opened once.
    int code = FIRMWARE_IMAGE_UNREADABLE;
    CheckFirmwareImage(path, deviceModel, &code);
    return code;
}

int CheckUploadFile(const wxString& path, bool skip) {
    if (skip) return UPLOAD_FILE_OK;
    if (path.empty()) return UPLOAD_FILE_NO_PATH;
    return IsReadableRegularFile(path) ? UPLOAD_FILE_OK : UPLOAD_FILE_UNREADABLE;
}

wxString UploadFileCheckMessage(int code) {
    // The upload page shares the firmware page's texts for these two outcomes.
    switch (code) {
        case UPLOAD_FILE_NO_PATH:
            return FirmwareCheckMessage(FIRMWARE_IMAGE_NO_PATH);
        case UPLOAD_FILE_UNREADABLE:
            return FirmwareCheckMessage(FIRMWARE_IMAGE_UNREADABLE);
        default:
            return wxString();
    }
}

wxString FirmwareInfoText(const wxString& model, const wxString& version) {
    return wxString::Format(_("Firmware Model: %s, Version: %s."), model, version);
}

BrowseStart BrowseStartFor(const wxString& text, const wxString& cwd, const wxString& pattern) {
    wxString folder = text.empty() ? cwd + "/Firmware/" : text;
    if (!wxDirExists(folder)) folder = cwd;
    if (!folder.EndsWith("/")) folder += "/";
    folder += pattern;
    BrowseStart start;
    start.directory = folder.BeforeLast('/');
    start.defaultFile = folder.AfterLast('/');
    return start;
}
