// The time-out cases every release list's fetch must pass: a stalling server and a refused
// connection. Included by the test of each list, which instantiates them with its fixture.
#pragma once

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include "ReleaseTestServers.h"

namespace tavori::test {

// A stalling server and a refused connection, for each release list's fetch. `Fixture` is the
// list's own test fixture with:
//   static constexpr int kServerDevice, kFailedId;
//   double Fetch(std::chrono::milliseconds limit);  // seconds until the one event
//   int FirstId() const;  bool Loaded() const;
template <class Fixture>
class ReleaseFetchTimeouts : public Fixture {};
TYPED_TEST_SUITE_P(ReleaseFetchTimeouts);

TYPED_TEST_P(ReleaseFetchTimeouts, StallingServerFailsOnceTheTenSecondTimeOutHasPassed) {
    ScriptedServer server(TypeParam::kServerDevice, "stall");
    ASSERT_TRUE(server.WaitReady());
    const double seconds = this->Fetch(std::chrono::seconds(40));
    std::printf("stall: event %d after %.2f s\n", this->FirstId(), seconds);
    EXPECT_EQ(this->FirstId(), TypeParam::kFailedId);
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 25.0);
    EXPECT_FALSE(this->Loaded());
}

TYPED_TEST_P(ReleaseFetchTimeouts, RefusedConnectionFailsAtOnce) {
    // No server listens on the list's device.
    const double seconds = this->Fetch(std::chrono::seconds(30));
    std::printf("refused: event %d after %.2f s\n", this->FirstId(), seconds);
    EXPECT_EQ(this->FirstId(), TypeParam::kFailedId);
    EXPECT_LT(seconds, 3.0);
}

REGISTER_TYPED_TEST_SUITE_P(ReleaseFetchTimeouts,
                            StallingServerFailsOnceTheTenSecondTimeOutHasPassed,
                            RefusedConnectionFailsAtOnce);

}  // namespace tavori::test
