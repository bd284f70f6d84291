// Checks of the files the firmware and upload-file pages name, and the messages for their
// outcomes. A path is taken whole, however long; only regular files pass, and nothing here
// waits on a FIFO or a device node.
#pragma once

#include <wx/string.h>

#include "FirmwareTrailer.h"

// Outcomes of the upload-file check (the firmware check uses FIRMWARE_IMAGE_CHECK's codes).
enum UPLOAD_FILE_CHECK {
    UPLOAD_FILE_OK = 0,
    UPLOAD_FILE_NO_PATH = -1,
    UPLOAD_FILE_UNREADABLE = -2,
};

// stat() first: a regular file that opens for reading (without blocking) passes; folders,
// FIFOs, sockets, device nodes and missing paths do not.
bool IsReadableRegularFile(const wxString& path);

// The firmware page's check: CheckFirmwareImage behind the regular-file test (a path that is
// no regular file gives FIRMWARE_IMAGE_UNREADABLE without being opened).
int CheckFirmwarePath(const wxString& path, const wxString& deviceModel);

// The upload-file page's check; a ticked skip box passes whatever the path.
int CheckUploadFile(const wxString& path, bool skip);

// Messages for the firmware check's outcomes: FirmwareCheckMessage (FirmwareTrailer.h).
// Message for an upload-file check outcome; empty for success.
wxString UploadFileCheckMessage(int code);

// "Firmware Model: %s, Version: %s." filled with the trailer's texts (translated).
wxString FirmwareInfoText(const wxString& model, const wxString& version);

// Where a Browse dialog starts: `text` is the path box's text, `cwd` the working directory,
// `pattern` e.g. "*.img". The folder is the text, or cwd + "/Firmware/" when the text is
// empty; cwd when that is no existing folder; then "/" and the pattern are appended. The
// dialog gets that text split at its last "/": the toolkit refuses a default file name that
// holds a folder.
struct BrowseStart {
    wxString directory;    // everything before the last "/"
    wxString defaultFile;  // the rest: the pattern
};
BrowseStart BrowseStartFor(const wxString& text, const wxString& cwd, const wxString& pattern);
