// Bounds on what discovery answers can make the core keep and send: anyone on the LAN can
// send answers with made-up MACs.
#pragma once

#include <chrono>
#include <cstddef>

// Records kept in the device list; answers from further MACs are dropped and counted.
constexpr size_t MAX_LISTED_DEVICES = 65536;
// Details requests for incomplete answers: a burst of this many, then this many per second.
constexpr double DETAILS_REQUEST_BURST = 2048;
constexpr double DETAILS_REQUESTS_PER_SECOND = 512;

// A token bucket; the caller serialises its use.
class DetailsRequestBudget {
public:
    using Clock = std::chrono::steady_clock;

    bool Take(Clock::time_point now = Clock::now()) {
        if (m_started) {
            const double seconds = std::chrono::duration<double>(now - m_last).count();
            if (seconds > 0) {
                m_tokens += seconds * DETAILS_REQUESTS_PER_SECOND;
                if (m_tokens > DETAILS_REQUEST_BURST) m_tokens = DETAILS_REQUEST_BURST;
            }
        }
        m_started = true;
        m_last = now;
        if (m_tokens < 1) return false;
        m_tokens -= 1;
        return true;
    }

private:
    bool m_started = false;
    double m_tokens = DETAILS_REQUEST_BURST;
    Clock::time_point m_last;
};
