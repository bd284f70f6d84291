// Seconds of steady-clock time since a starting point, for tests that report or bound a wait.
#pragma once

#include <chrono>

namespace tavori::test {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tavori::test
