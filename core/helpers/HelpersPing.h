// Reachability test through the system's ping utility.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct PING_RESULT {
    char host[256];     // zero-terminated, at most 255 characters
    int32_t reachable;  // 1 when the host answered
};

// Sends one echo request with the ping utility and reads only its exit status. True when the
// host answered; then the result holds the host text and reachable = 1. On any failure the
// result is left as the caller set it. Safe on any thread; blocks until ping ends.
bool PingHost(const char* host, PING_RESULT* result);
bool PingHost(const wxString& host, PING_RESULT* result);

// Seconds ping waits for the answer (its -W value). Tests shorten it; default 2.
void SetPingWaitSeconds(int seconds);
