#include "FirmwareTrailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <wx/intl.h>

#include "FixedText.h"
#include "HelpersModel.h"
#include "ModelGroups.h"
#include "WireText.h"

namespace {

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A trailer text field: up to its first NUL, at most the field's width.
void TakeText(const uint8_t* field, char (&out)[FIRMWARE_TRAILER_TEXT_SIZE + 1]) {
    CopyFixedText(out, sizeof out, reinterpret_cast<const char*>(field),
                  FIRMWARE_TRAILER_TEXT_SIZE);
}

}  // namespace

int LoadFirmwareTrailer(const wxString& path, FIRMWARE_TRAILER& trailer) {
    if (path.empty()) return FIRMWARE_IMAGE_NO_PATH;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused right after.
    Fd file{::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return FIRMWARE_IMAGE_UNREADABLE;
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return FIRMWARE_IMAGE_UNREADABLE;
    if (st.st_size < FIRMWARE_TRAILER_SIZE) return FIRMWARE_IMAGE_NOT_FIRMWARE;

    // The fields lie back to back, so one buffer covers them: in a 1000-byte file the trailer
    // starts at 926, the model at 936 and the version at 952.
    uint8_t raw[42];  // magic (10), model (16), version (16); the last 32 bytes are not read
    const off_t at = st.st_size - FIRMWARE_TRAILER_SIZE;
    size_t got = 0;
    // pread may return fewer bytes than asked, so the loop goes on from the offset reached until
    // all 42 are in.
    while (got < sizeof raw) {
        const ssize_t n = ::pread(file.fd, raw + got, sizeof raw - got, at + off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FIRMWARE_IMAGE_UNREADABLE;  // shrank under us or an I/O error
        got += size_t(n);
    }
    // Of the 10 magic bytes only the first 6 are compared; the other 4 are copied unchecked. The
    // caller's trailer is written only after this test, so a failed load leaves it unchanged.
    if (std::memcmp(raw, FIRMWARE_TRAILER_MAGIC, 6) != 0) return FIRMWARE_IMAGE_NOT_FIRMWARE;
    std::memcpy(trailer.magic, raw, sizeof trailer.magic);
    TakeText(raw + 10, trailer.model);
    TakeText(raw + 26, trailer.version);
    return FIRMWARE_IMAGE_OK;
}

bool ReadFirmwareTrailer(const wxString& path, wxString& model, wxString& version) {
    FIRMWARE_TRAILER t;
    if (LoadFirmwareTrailer(path, t) != FIRMWARE_IMAGE_OK) return false;
    ClassifyModelInPlace(t.model);
    model = WireTextToString(t.model, sizeof t.model);
    version = WireTextToString(t.version, sizeof t.version);
    return true;
}

bool ReadFirmwareTrailer(const wxString& path, char* model, size_t modelCapacity, char* version,
                         size_t versionCapacity) {
    FIRMWARE_TRAILER t;
    if (LoadFirmwareTrailer(path, t) != FIRMWARE_IMAGE_OK) return false;
    ClassifyModelInPlace(t.model);
    CopyFixedText(model, modelCapacity, t.model);
    CopyFixedText(version, versionCapacity, t.version);
    return true;
}

bool CheckFirmwareImage(const wxString& path, const char* deviceModel, int* code) {
    FIRMWARE_TRAILER t;
    int result = LoadFirmwareTrailer(path, t);
    if (result == FIRMWARE_IMAGE_OK && deviceModel && std::strcmp(t.model, deviceModel) != 0) {
        // Only the device's name is reduced to its base, so the rule works one way: a base model's
        // device does not take a variant's image. An empty base means there is no fallback.
        const std::string base = SuffixVariantBase(deviceModel);
        if (base.empty() || base != t.model) result = FIRMWARE_IMAGE_OTHER_MODEL;
    }
    if (code) *code = result;
    return result == FIRMWARE_IMAGE_OK;
}

bool CheckFirmwareImage(const wxString& path, const wxString& deviceModel, int* code) {
    const std::string model = StringToWireText(deviceModel);
    return CheckFirmwareImage(path, model.c_str(), code);
}

wxString FirmwareCheckMessage(int code) {
    switch (code) {
        case FIRMWARE_IMAGE_NO_PATH:
            return _("Please select the firmware file to be installed on the system.");
        case FIRMWARE_IMAGE_UNREADABLE:
            return _("Failed to open the selected firmware file, please check again.");
        case FIRMWARE_IMAGE_NOT_FIRMWARE:
            return _("The selected firmware file is not in correct format, please check.");
        case FIRMWARE_IMAGE_OTHER_MODEL:
            return _("The selected firmware file is not with the correct model, please check.");
        default:
            return wxString();
    }
}
