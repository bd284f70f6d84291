#include "AppDeviceDialogs.h"

#include "Ravlo_NAS_Dll.h"
#include "SetupWizard.h"

AppDeviceDialogs& GetAppDeviceDialogs() {
    static AppDeviceDialogs dialogs;
    return dialogs;
}

// Until a dialog exists, its command ends as if the user cancelled it.

int AppDeviceDialogs::ShowConfigSheet(Ravlo_NAS_Dll&, const ConfigSheetRequest&) {
    return WAIT_RESULT_CANCEL;
}

void AppDeviceDialogs::ShowDetails(Ravlo_NAS_Dll&, const wxString&, const std::vector<uint8_t>&) {}

int AppDeviceDialogs::RunWizard(Ravlo_NAS_Dll& core, const WizardRequest& request) {
    return RunSetupWizard(core, request);
}

int AppDeviceDialogs::ShowFirmwareUpdate(Ravlo_NAS_Dll&, const wxString&) {
    return WAIT_RESULT_CANCEL;
}
