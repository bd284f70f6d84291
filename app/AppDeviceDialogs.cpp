/*
 * Shows device dialogs on the core's behalf: the sheet and the details dialog are stack objects
 * filled before ShowModal, while the wizard and the firmware update go to their own run functions,
 * whose results are passed on unchanged.
 */
#include "AppDeviceDialogs.h"

#include "DlgConfigProperty.h"
#include "KTFindSrvDetailDlg.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "SetupWizard.h"
#include "UpdateFirmwareDlg.h"

AppDeviceDialogs& GetAppDeviceDialogs() {
    static AppDeviceDialogs dialogs;
    return dialogs;
}

int AppDeviceDialogs::ShowConfigSheet(Ravlo_NAS_Dll& core, const ConfigSheetRequest& request) {
    CDlgConfigProperty sheet(nullptr, 5030, wxS("Orvanta"), wxDefaultPosition, wxSize(310, 220));
    sheet.SetCore(&core);
    sheet.SetServerName(request.serverName);
    sheet.SetKey(request.macText);
    sheet.SetModel(request.model);
    sheet.SetUserName(request.adminName);
    sheet.SetVersionText(request.versionText);
    // The tabs apply through this core while the sheet is open.
    PanelServices services;
    services.core = [&core] { return &core; };
    // Declared after the sheet, so the scope ends before the sheet is destroyed; it has to last
    // through ShowModal, while the tabs are in use.
    ScopedPanelServices scope(services);
    core.SetParentWindow(&sheet);
    const int result = sheet.ShowModal();
    // The sheet lives on this stack frame, so the core must drop its pointer before the return.
    core.SetParentWindow(nullptr);
    return result;
}

void AppDeviceDialogs::ShowDetails(Ravlo_NAS_Dll&, const wxString& title,
                                   const std::vector<uint8_t>& answer) {
    CKTFindSrvDetailDlg dialog(nullptr, 5001, wxS("Orvanta"));
    dialog.SetAnswer(answer.data(), int(answer.size()));
    dialog.SetServerName(title);
    dialog.ShowModal();
}

int AppDeviceDialogs::RunWizard(Ravlo_NAS_Dll& core, const WizardRequest& request) {
    return RunSetupWizard(core, request);
}

int AppDeviceDialogs::ShowFirmwareUpdate(Ravlo_NAS_Dll& core, const wxString& macText) {
    return RunFirmwareUpdateDialog(core, macText);
}
