// Public commands of the main dialog that talk to a device: the common wrapper, restart and
// shutdown.
#include "Ravlo_NAS_Dll.h"

int Ravlo_NAS_Dll::RunNetworkingCommand(const std::function<int()>& body)
{
    if (!EnsureSockets())
        return DEVICE_NO_ENDPOINT;
    const int result = body();
    // The port is held only while a command or a search needs it.
    if (m_noOccupyNetworkPort)
        CloseSockets();
    return result;
}

int Ravlo_NAS_Dll::RestartServer(const wxString& macText)
{
    return RunNetworkingCommand([&] { return DoRestartServer(macText); });
}

int Ravlo_NAS_Dll::ShutdownServer(const wxString& macText)
{
    return RunNetworkingCommand([&] { return DoShutdownServer(macText); });
}

int Ravlo_NAS_Dll::DoRestartServer(const wxString& macText)
{
    SetParentWindow(GetMainDialog());
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0)
        return DEVICE_UNUSABLE;
    if (!m_ignoreProtocolVersion && node.protocolLevel < PROTOCOL_LEVEL_FULL)
        return DEVICE_NOT_SUPPORTED;
    const int login = LoginCheck(macText);
    if (login != DEVICE_SUCCESS)
        return login;
    return RestartAndWait(macText, PUBLIC_RESTART_WAIT_MS, false, nullptr);
}

int Ravlo_NAS_Dll::DoShutdownServer(const wxString& macText)
{
    SetParentWindow(GetMainDialog());
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0)
        return DEVICE_UNUSABLE;
    // Shutdown needs the level whatever "Ignore Protocol Version" says.
    if (node.protocolLevel < PROTOCOL_LEVEL_FULL)
        return DEVICE_NOT_SUPPORTED;
    const int login = LoginCheck(macText);
    if (login != DEVICE_SUCCESS)
        return login;
    return SendShutdown(macText, nullptr);
}
