#pragma once
// The application's side of the core's DeviceDialogs: the real configuration sheet, details
// dialog, setup wizard and firmware update dialog, each shown modally and destroyed before the
// call returns.
#include "DeviceDialogs.h"

class AppDeviceDialogs : public DeviceDialogs {
public:
    int ShowConfigSheet(Ravlo_NAS_Dll& core, const ConfigSheetRequest& request) override;
    void ShowDetails(Ravlo_NAS_Dll& core, const wxString& title,
                     const std::vector<uint8_t>& answer) override;
    int RunWizard(Ravlo_NAS_Dll& core, const WizardRequest& request) override;
    int ShowFirmwareUpdate(Ravlo_NAS_Dll& core, const wxString& macText) override;
};

// The one instance the main dialog installs in its core.
AppDeviceDialogs& GetAppDeviceDialogs();
