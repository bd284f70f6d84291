#include "CommandFlags.h"

#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"
#include "ServerNode.h"

uint32_t ComputeCommandFlags(const SERVER_NODE& node, bool ignoreProtocolVersion,
                             bool allowLmxReinstall) {
    const int32_t level = static_cast<int32_t>(node.protocolLevel);
    const bool setUp = node.initialized != 0;
    uint32_t mask = COMMAND_DETAILS | COMMAND_UNUSED | COMMAND_WEB_PAGE;
    if (setUp) mask |= COMMAND_CONFIGURE | COMMAND_SHARES | COMMAND_FILE_MANAGER;
    if ((ignoreProtocolVersion || level > 0) && (!setUp || allowLmxReinstall))
        mask |= COMMAND_QUICK_SETUP;
    if (ignoreProtocolVersion || level >= static_cast<int32_t>(PROTOCOL_LEVEL_FULL)) {
        mask |= COMMAND_RESTART | COMMAND_SHUTDOWN;
        if (!IsModelInGroup(ModelGroup::MediaPlayerModels, node.model)) mask |= COMMAND_FIRMWARE;
    }
    return mask;
}

int Ravlo_NAS_Dll::GetCommandFlags(const wxString& macText, uint32_t* mask) {
    SetParentWindow(GetMainDialog());
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return -1;
    if (mask) *mask = ComputeCommandFlags(node, m_ignoreProtocolVersion, m_allowLmxReinstall);
    return 1;
}
