// The action mask: which commands the main dialog enables for one device.
#pragma once

#include <cstdint>

struct SERVER_NODE;

enum COMMAND_FLAG : uint32_t {
    COMMAND_CONFIGURE = 0x1,    // set-up devices
    COMMAND_DETAILS = 0x2,      // always
    COMMAND_UNUSED = 0x4,       // always set, enables nothing
    COMMAND_QUICK_SETUP = 0x8,  // first-time setup
    COMMAND_WEB_PAGE = 0x10,    // always
    COMMAND_RESTART = 0x20,
    COMMAND_SHUTDOWN = 0x40,
    COMMAND_SHARES = 0x80,  // shares and FTP
    COMMAND_FIRMWARE = 0x100,
    COMMAND_FILE_MANAGER = 0x200,
};

// Level comparisons are signed: a level with the top bit set counts as below every limit.
uint32_t ComputeCommandFlags(const SERVER_NODE& node, bool ignoreProtocolVersion,
                             bool allowLmxReinstall);
