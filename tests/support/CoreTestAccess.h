// The core's test hooks, reached through the one friend the core names.
#pragma once

#include "Ravlo_NAS_Dll.h"

struct CoreTestAccess {
    static int OpenWaitCount(const Ravlo_NAS_Dll& core) { return core.GetOpenWaitCount(); }
    static bool AdoptEndpoint(Ravlo_NAS_Dll& core, CBroadcastSocket* socket) {
        return core.AdoptEndpointForTest(socket);
    }
    static long EndpointSendCount(const Ravlo_NAS_Dll& core, int index) {
        return core.GetEndpointSendCount(index);
    }
    static uint64_t ReceivedCount(const Ravlo_NAS_Dll& core) { return core.GetReceivedCount(); }
};
