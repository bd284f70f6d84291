// Bounded wait for something another thread or process does: polls instead of sleeping a
// fixed time, so a loaded machine only makes the test slower, never wrong.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tavori::test {

// True as soon as done() holds; false when timeoutMs ran out first (done() checked once more).
inline bool PollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    return done();
}

}  // namespace tavori::test
