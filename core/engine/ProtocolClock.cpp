#include "ProtocolClock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <memory>
#include <mutex>

namespace {
std::atomic<double> g_scale{1.0};
std::mutex g_hookMutex;
std::shared_ptr<std::function<void(int64_t)>> g_hook;
}  // namespace

int64_t ProtocolScaledMs(int64_t ms) {
    if (ms <= 0) return 0;
    const double scale = g_scale.load(std::memory_order_relaxed);
    if (scale == 1.0) return ms;
    const int64_t real = int64_t(std::llround(double(ms) * scale));
    // At scale 0.01, 200 ms becomes 2, while 20 ms rounds to 0 and is raised to 1.
    return real < 1 ? 1 : real;
}

void ProtocolSleepMs(int64_t ms) {
    std::shared_ptr<std::function<void(int64_t)>> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copying the pointer lets the hook run unlocked and stay alive even if it replaces
        // itself.
        hook = g_hook;
    }
    if (hook) {
        (*hook)(ms);
        return;
    }
    const int64_t real = ProtocolScaledMs(ms);
    if (real > 0) std::this_thread::sleep_for(std::chrono::milliseconds(real));
}

double SetProtocolTimeScale(double scale) {
    // Written as a negation so that NaN also falls back to 1.
    if (!(scale > 0)) scale = 1.0;
    return g_scale.exchange(scale);
}

double GetProtocolTimeScale() { return g_scale.load(); }

int64_t ProtocolNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetProtocolSleepHook(std::function<void(int64_t)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = hook ? std::make_shared<std::function<void(int64_t)>>(std::move(hook)) : nullptr;
}
