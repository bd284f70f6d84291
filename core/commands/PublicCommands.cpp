// Public commands of the main dialog that talk to a device: the common wrapper, configure,
// details, first-time setup, restart, shutdown and firmware update. The dialogs are opened
// through the DeviceDialogs the application installed.
#include <wx/intl.h>

#include "DeviceDialogs.h"
#include "HelpersIpAddress.h"
#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"
#include "UrlOpener.h"

namespace {

// The configuration sheet and the wizard end with these; anything else counts as failure.
int SheetResult(int modal) { return modal == WAIT_RESULT_OK ? DEVICE_SUCCESS : DEVICE_CANCELLED; }

// The start of the commands that open a dialog over one device: the main dialog is the
// parent of their waits, the device must be listed and an endpoint open.
int FindDeviceForDialog(Ravlo_NAS_Dll& core, const wxString& macText, SERVER_NODE* node) {
    core.SetParentWindow(core.GetMainDialog());
    if (core.GetServerByMac(macText, node) < 0) return DEVICE_UNUSABLE;
    if (!core.EnsureSockets()) return DEVICE_NO_ENDPOINT;
    return DEVICE_SUCCESS;
}

}  // namespace

void Ravlo_NAS_Dll::SetDeviceDialogs(DeviceDialogs* dialogs) { m_dialogs = dialogs; }

int Ravlo_NAS_Dll::RunNetworkingCommand(const std::function<int()>& body) {
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    const int result = body();
    // The port is held only while a command or a search needs it.
    if (m_noOccupyNetworkPort) CloseSockets();
    return result;
}

int Ravlo_NAS_Dll::ConfigureServer(const wxString& macText) {
    return RunNetworkingCommand([&] { return DoConfigureServer(macText); });
}

int Ravlo_NAS_Dll::ShowServerDetail(const wxString& macText) {
    return RunNetworkingCommand([&] { return DoShowServerDetail(macText); });
}

int Ravlo_NAS_Dll::RunQuickSetup(const wxString& macText) {
    return RunNetworkingCommand([&] { return DoQuickSetup(macText, GetMainDialog(), true); });
}

int Ravlo_NAS_Dll::UpdateFirmware(const wxString& macText) {
    return RunNetworkingCommand([&] { return DoUpdateFirmware(macText); });
}

int Ravlo_NAS_Dll::RestartServer(const wxString& macText) {
    return RunNetworkingCommand([&] { return DoRestartServer(macText); });
}

int Ravlo_NAS_Dll::ShutdownServer(const wxString& macText) {
    return RunNetworkingCommand([&] { return DoShutdownServer(macText); });
}

int Ravlo_NAS_Dll::CheckLevelAndLogin(const wxString& macText, bool levelIgnorable) {
    SetParentWindow(GetMainDialog());
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    const bool ignored = levelIgnorable && m_ignoreProtocolVersion;
    if (!ignored && node.protocolLevel < PROTOCOL_LEVEL_FULL) return DEVICE_NOT_SUPPORTED;
    return LoginCheck(macText);
}

int Ravlo_NAS_Dll::DoRestartServer(const wxString& macText) {
    const int ready = CheckLevelAndLogin(macText, true);
    if (ready != DEVICE_SUCCESS) return ready;
    return RestartAndWait(macText, PUBLIC_RESTART_WAIT_MS, false, nullptr);
}

int Ravlo_NAS_Dll::DoShutdownServer(const wxString& macText) {
    // Shutdown needs the level whatever "Ignore Protocol Version" says.
    const int ready = CheckLevelAndLogin(macText, false);
    if (ready != DEVICE_SUCCESS) return ready;
    return SendShutdown(macText, nullptr);
}

int Ravlo_NAS_Dll::DoConfigureServer(const wxString& macText) {
    SERVER_NODE node;
    const int found = FindDeviceForDialog(*this, macText, &node);
    if (found != DEVICE_SUCCESS) return found;
    const int login = LoginCheck(macText);
    if (login != DEVICE_SUCCESS) return login;
    // The sheet reads the device's configuration answer (the calling thread's last answer).
    const int read = RunDeviceCommand(
        macText, CMD_READ_CONFIG,
        [](const SERVER_NODE& n, PACKET_TAG_LIST& tags) { AddAccountTags(tags, n); }, nullptr, 3000,
        JUDGE_NONE);
    if (read != DEVICE_SUCCESS) return read;
    if (!m_dialogs) return DEVICE_NOT_SUPPORTED;
    GetServerByMac(macText, &node);  // the record after the login stored its account
    ConfigSheetRequest request;
    request.serverName = wxString::FromUTF8(node.name);
    request.macText = macText;
    request.model = wxString::FromUTF8(node.model);
    request.adminName = wxString::FromUTF8(node.adminName);
    request.versionText = wxString::FromUTF8(node.versionText);
    return SheetResult(m_dialogs->ShowConfigSheet(*this, request));
}

int Ravlo_NAS_Dll::DoShowServerDetail(const wxString& macText) {
    SERVER_NODE node;
    const int found = FindDeviceForDialog(*this, macText, &node);
    if (found != DEVICE_SUCCESS) return found;
    std::vector<uint8_t> answer(LAST_ANSWER_SIZE);
    int length = 0;
    const int asked = GetServerDetail(macText, answer.data(), int(answer.size()), &length, nullptr);
    if (asked != DEVICE_SUCCESS) return asked;
    answer.resize(size_t(length));
    uint32_t senderIp = 0;
    GetLastAnswer(&senderIp, nullptr);
    const int parsed = ParseDetailAnswer(senderIp, answer.data(), length);
    if (parsed != DEVICE_SUCCESS) return parsed;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    if (m_dialogs) m_dialogs->ShowDetails(*this, wxString::FromUTF8(node.name), answer);
    return DEVICE_SUCCESS;
}

int Ravlo_NAS_Dll::DoQuickSetup(const wxString& macText, wxWindow* wizardParent, bool askLogin) {
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    if (!m_ignoreProtocolVersion && node.protocolLevel == 0) {
        // Devices without a protocol level are set up in their own web page, if at all.
        if (!IsModelInGroup(ModelGroup::LegacyWebModels, node.model)) return DEVICE_NOT_SUPPORTED;
        const wxString url = wxString::Format(
            "http://%s:%d/", wxString(FormatIPv4Text(node.ipAddress)), LEGACY_WEB_PORT);
        return m_urlOpener && m_urlOpener->OpenUrl(url) ? DEVICE_SUCCESS : DEVICE_UNUSABLE;
    }
    if (!IsModelInGroup(ModelGroup::LocalWizardModels, node.internalModel)) {
        SetParentWindow(GetMainDialog());
        OpenDevicePage(macText);
        return DEVICE_SUCCESS;
    }
    if (askLogin) {
        const int login = LoginCheck(macText);
        if (login != DEVICE_SUCCESS) return login;
    }
    if (!m_dialogs) return DEVICE_NOT_SUPPORTED;
    WizardRequest request;
    request.macText = macText;
    request.model = wxString::FromUTF8(node.model);
    request.internalModel = wxString::FromUTF8(node.internalModel);
    request.displayModel = wxString::FromUTF8(node.displayModel);
    request.protocolLevel = node.protocolLevel;
    request.title = wxGetTranslation("Velmora");
    request.parent = wizardParent;
    const int code = m_dialogs->RunWizard(*this, request);
    if (code == WAIT_RESULT_OK || code == WIZARD_RESULT_DONE)
        return GetServerByMac(macText, &node) >= 0 ? DEVICE_SUCCESS : DEVICE_UNUSABLE;
    if (code == WAIT_RESULT_CANCEL) return DEVICE_CANCELLED;
    return DEVICE_UNUSABLE;
}

int Ravlo_NAS_Dll::DoUpdateFirmware(const wxString& macText) {
    const int ready = CheckLevelAndLogin(macText, true);
    if (ready != DEVICE_SUCCESS) return ready;
    if (!m_dialogs) return DEVICE_NOT_SUPPORTED;
    return m_dialogs->ShowFirmwareUpdate(*this, macText);
}
