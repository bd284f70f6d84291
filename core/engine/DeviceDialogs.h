// How the core's public commands open the device dialogs (configuration sheet, details,
// first-time setup wizard, firmware update). The core links no GUI library: the application
// implements this with its real dialogs; tests record or script the calls. Every call runs
// on the GUI thread, shows its dialog modally and destroys it before returning.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

class Ravlo_NAS_Dll;
class wxWindow;

// The wizard's exit code when it finished through its last page (5100 finishes too).
constexpr int WIZARD_RESULT_DONE = 12325;

// What the configuration sheet is opened with (the device's record at the time of the call).
struct ConfigSheetRequest {
    wxString serverName;
    wxString macText;
    wxString model;
    wxString adminName;
    wxString versionText;
};

// What the setup wizard is opened with.
struct WizardRequest {
    wxString macText;
    wxString model;
    wxString internalModel;
    wxString displayModel;
    uint32_t protocolLevel = 0;
    wxString title;              // already translated ("Velmora")
    wxWindow* parent = nullptr;  // the wizard's parent (the main dialog)
};

class DeviceDialogs {
public:
    virtual ~DeviceDialogs() = default;

    // The configuration sheet; the core's parent window is the sheet while it is shown and
    // null afterwards. Returns the modal result (5100 OK, 5101 Cancel).
    virtual int ShowConfigSheet(Ravlo_NAS_Dll& core, const ConfigSheetRequest& request) = 0;

    // The details dialog over a copy of the details answer; `title` is the device name.
    virtual void ShowDetails(Ravlo_NAS_Dll& core, const wxString& title,
                             const std::vector<uint8_t>& answer) = 0;

    // The setup wizard run from its first page. Returns its exit code (5100 or 12325 done,
    // 5101 cancelled).
    virtual int RunWizard(Ravlo_NAS_Dll& core, const WizardRequest& request) = 0;

    // The firmware update dialog for one device key. Returns the dialog's own result code,
    // not the modal return value.
    virtual int ShowFirmwareUpdate(Ravlo_NAS_Dll& core, const wxString& macText) = 0;
};
