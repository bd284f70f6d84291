// Time seam for the protocol's waits (request time-outs, wait slices, busy polling, the
// discovery spacing). Every wait of the core and of the device commands goes through here.
// The scale is 1 in the program; tests may shrink long waits with SetProtocolTimeScale, while
// the logical values (retry schedule, percent steps) stay what the protocol says.
#pragma once

#include <cstdint>
#include <functional>

// Real milliseconds for a logical wait of `ms` (at least 1 for a positive wait).
int64_t ProtocolScaledMs(int64_t ms);
// Sleeps for a logical `ms`.
void ProtocolSleepMs(int64_t ms);
// Test-only: real time = logical time x scale (scale > 0). Returns the previous scale.
double SetProtocolTimeScale(double scale);
double GetProtocolTimeScale();
// Monotonic clock in real milliseconds (for measurements and dialog timers).
int64_t ProtocolNowMs();
// Test-only: when set, every ProtocolSleepMs calls this with the logical ms instead of
// sleeping (virtual time for step-by-step tests). Null restores real sleeping.
void SetProtocolSleepHook(std::function<void(int64_t logicalMs)> hook);
