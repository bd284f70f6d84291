#pragma once
// The first-time setup wizard's record of the user's choices. The wizard owns one (zeroed at
// construction); each page writes its fields when the user moves forward from it, the
// confirmation page shows them and the configuring run sends them. The configuration sheet's
// panels get none (their settings pointer is null).
//
// Text fields that mirror protocol limits keep their widths and are always NUL-terminated:
// write them with SetSettingsText, never with strcpy. The two paths are std::string, so a long
// path is never cut. The new password is wiped when the record is destroyed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

constexpr int WIZARD_MAX_DISKS = 32;
constexpr int WIZARD_CAMERA_RECORD_SIZE = 268;

struct WizardSettings {
    char deviceKey[18] = {};  // MAC text
    char modelName[16] = {};
    char internalModel[16] = {};  // platform (tag 41)
    char displayModel[32] = {};   // tag 73
    char serverName[16] = {};     // new device name (at most 14 characters)
    uint8_t setNewPassword = 0;   // 1: change the administrator password
    char accountName[32] = {};
    char newPassword[32] = {};
    int codePage = 0;           // file-name code page; 0 = none chosen
    uint8_t timeZoneIndex = 0;  // position in the zone list the time page showed
    char timeZoneName[256] = {};
    uint8_t manualTime = 0;   // 1: date and time set by hand
    char date[9] = {};        // MMDDYYYY
    char time[7] = {};        // HHMMSS
    int64_t captureTime = 0;  // local ms (wxGetLocalTimeMillis) when date/time were valid
    uint8_t ntpOn = 0;
    char ntpServer[256] = {};
    uint8_t dhcp = 0;
    uint8_t ipAddress[4] = {};
    uint8_t subnetMask[4] = {};
    uint8_t gateway[4] = {};
    uint8_t primaryDns[4] = {};
    uint8_t secondaryDns[4] = {};
    int diskCount = 0;  // slot count of the disk page; a slot may be empty
    char diskModels[WIZARD_MAX_DISKS][128] = {};
    char diskCapacities[WIZARD_MAX_DISKS][64] = {};
    int diskInitMode = 0;  // 0 keep, 1 single, 2 RAID-1, 3 RAID-0, 4 linear, 5 RAID-5, 6 RAID-6
    uint8_t cameraRecords[WIZARD_MAX_DISKS][WIZARD_CAMERA_RECORD_SIZE] = {};
    int cameraCount = 0;  // stays 0: no page fills the camera table
    uint8_t installFirmware = 0;
    std::string firmwarePath;   // UTF-8
    int configuringResult = 0;  // 0 completed, -1 aborted
    uint8_t furtherAction = 0;  // the finish page's check box
    uint8_t uploadFile = 0;
    std::string uploadPath;  // UTF-8

    WizardSettings() = default;
    WizardSettings(const WizardSettings&) = default;
    WizardSettings& operator=(const WizardSettings&) = default;
    ~WizardSettings() { WipeSecret(newPassword, sizeof newPassword); }

    // Back to the state of construction (the secret wiped first).
    void Clear() {
        WipeSecret(newPassword, sizeof newPassword);
        *this = WizardSettings();
    }

    static void WipeSecret(char* field, size_t size) {
        volatile char* p = field;
        for (size_t i = 0; i < size; ++i) p[i] = 0;
    }
};

// Copies `length` bytes into a field of `size` bytes, cut where needed before a UTF-8
// character that would not fit, zero-filled after. False when the text was cut.
inline bool SetSettingsBytes(char* field, size_t size, const char* text, size_t length) {
    std::memset(field, 0, size);
    size_t n = length < size - 1 ? length : size - 1;
    if (n < length)
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text, n);
    return n == length;
}

// Copies `text` into a fixed field: at most N - 1 bytes, the rest zero-filled, so the field
// is always terminated. Returns false when the text had to be cut. A null text clears it.
template <size_t N>
bool SetSettingsText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (!text) return true;
    return SetSettingsBytes(field, N, text, std::strlen(text));
}
template <size_t N>
bool SetSettingsText(char (&field)[N], const std::string& text) {
    return SetSettingsBytes(field, N, text.data(), text.size());
}
// The field's text up to its terminator (or its end).
template <size_t N>
std::string GetSettingsText(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::string(field, n);
}
