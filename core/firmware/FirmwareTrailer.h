// The 74-byte trailer at the end of a firmware image: magic "kelvod", model and version.
// The image body before it is never interpreted.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

constexpr int FIRMWARE_TRAILER_SIZE = 74;
constexpr int FIRMWARE_TRAILER_TEXT_SIZE = 16;  // model and version fields
constexpr char FIRMWARE_TRAILER_MAGIC[] = "kelvod";

// Decoded trailer. The texts are the fields up to their first zero byte (all 16 bytes when
// there is none), always terminated here.
struct FIRMWARE_TRAILER {
    uint8_t magic[10] = {};
    char model[FIRMWARE_TRAILER_TEXT_SIZE + 1] = {};
    char version[FIRMWARE_TRAILER_TEXT_SIZE + 1] = {};
};

// Result codes of CheckFirmwareImage.
enum FIRMWARE_IMAGE_CHECK {
    FIRMWARE_IMAGE_OK = 0,
    FIRMWARE_IMAGE_NO_PATH = -1,       // the path is empty
    FIRMWARE_IMAGE_UNREADABLE = -2,    // a folder, not a regular file, or cannot be opened
    FIRMWARE_IMAGE_NOT_FIRMWARE = -3,  // shorter than 74 bytes or wrong magic
    FIRMWARE_IMAGE_OTHER_MODEL = -4,   // built for another model
};

// The message a window shows for a check outcome (translated); empty for success and for
// codes without one.
wxString FirmwareCheckMessage(int code);

// Reads the trailer of a regular file. Returns one of the codes above (0 when the magic
// matched). Never blocks on a FIFO or device node: those are refused as -2.
int LoadFirmwareTrailer(const wxString& path, FIRMWARE_TRAILER& trailer);

// True when the file is a firmware image; then model (passed through the "No Brand"
// classification) and version are set. False with both unchanged otherwise.
bool ReadFirmwareTrailer(const wxString& path, wxString& model, wxString& version);
// The same into fixed buffers, each terminated inside its capacity.
bool ReadFirmwareTrailer(const wxString& path, char* model, size_t modelCapacity, char* version,
                         size_t versionCapacity);

// True (code 0) when the image may be uploaded to a device of `deviceModel` (null: any model).
// The comparison uses the trailer's model as stored, case regarded; a device of a suffix
// variant model also takes its base model's image. `code` may be null.
bool CheckFirmwareImage(const wxString& path, const char* deviceModel, int* code);
bool CheckFirmwareImage(const wxString& path, const wxString& deviceModel, int* code);
