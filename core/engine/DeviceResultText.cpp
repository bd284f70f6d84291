#include <wx/translation.h>

#include "DeviceResult.h"

namespace {

// The port-busy text also tells the user which programs usually hold the port.
constexpr const char* kNoEndpointKey = wxTRANSLATE(
    "Failed to open network communication port, please close all applications that "
    "use the same network port. If the Orvanta or Palvent Player software is running, "
    "please close it and try again.");
constexpr const char* kOperationFailedKey = wxTRANSLATE(
    "Operation failed. Please check the correctness of settings, network connection "
    "stability, and make sure the disk drive is installed and initialized on the "
    "server.");

}  // namespace

const char* DeviceResultKey(int code) {
    switch (code) {
        case DEVICE_NO_ANSWER:
            return wxTRANSLATE("Failed to get response from the server.");
        case DEVICE_NOT_SUPPORTED:
            return wxTRANSLATE("The operation is not supported.");
        case DEVICE_NO_ENDPOINT:
            return kNoEndpointKey;
        case DEVICE_FAILURE:
            return wxTRANSLATE("The device reported that the operation failed.");
        default:
            return nullptr;
    }
}

wxString DeviceResultMessage(int code) {
    const char* key = DeviceResultKey(code);
    return key ? wxGetTranslation(key) : wxString();
}

const char* OperationFailedKey() { return kOperationFailedKey; }

wxString OperationFailedMessage() { return wxGetTranslation(kOperationFailedKey); }

wxString DeviceRetryMessage(int code) {
    if (code == DEVICE_NO_ANSWER)
        return wxGetTranslation(
            wxTRANSLATE("Failed to get response from the server. Do you want to try again?"));
    return OperationFailedMessage();
}

const char* SettingStatusKey(int status) {
    switch (status) {
        case 0:
            return wxTRANSLATE("The configurations have been modified successfully.");
        case 1:
            return wxTRANSLATE(
                "Another using is performing system administration, please try again later.");
        case 2:
            return wxTRANSLATE(
                "Failed to write to the configuration file, please contact the technical support.");
        default:
            return kOperationFailedKey;
    }
}
