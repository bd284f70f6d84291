// The guard between the release-list threads and the window they report to.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/event.h>
#include <wx/timer.h>

#include "ReleaseEventRecorder.h"
#include "ReleaseFetchTarget.h"
#include "ReleaseFetchThreads.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

TEST(ReleaseTargetTest, PostsOnlyWhileTheSameAttachmentStands) {
    auto window = std::make_unique<ReleaseEventRecorder>();
    const WindowTarget first = AttachWindowTarget(window.get());
    EXPECT_EQ(AttachWindowTarget(window.get()).serial, first.serial);  // already attached
    EXPECT_TRUE(PostToReleaseTarget(first, wxEVT_TIMER, 9996));

    DetachWindowTarget(window.get());
    EXPECT_FALSE(PostToReleaseTarget(first, wxEVT_TIMER, 9995));

    // A new attachment of the same address (a new window there) does not get old results.
    const WindowTarget second = AttachWindowTarget(window.get());
    EXPECT_NE(second.serial, first.serial);
    EXPECT_FALSE(PostToReleaseTarget(first, wxEVT_TIMER, 9995));
    EXPECT_TRUE(PostToReleaseTarget(second, EVT_UPDATE_CHECK_DONE, ID_UPDATE_CHECK_OK));
    DetachWindowTarget(window.get());

    const auto events = window->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, wxEVT_TIMER);
    EXPECT_EQ(events[0].id, 9996);
    EXPECT_EQ(events[1].type, EVT_UPDATE_CHECK_DONE);
    EXPECT_EQ(events[1].id, 32804);
}

TEST(ReleaseTargetTest, NoWindowMeansNoPost) {
    const WindowTarget none = AttachWindowTarget(nullptr);
    EXPECT_EQ(none.serial, 0u);
    EXPECT_FALSE(PostToReleaseTarget(none, wxEVT_TIMER, 9996));
    DetachWindowTarget(nullptr);  // harmless
}

TEST(ReleaseTargetTest, UpdateCheckThreadWithoutWindowPostsNothing) {
    // Stopped before it runs: ends at once without any network traffic.
    ASSERT_TRUE(StopReleaseFetches(1000));
    CheckTavoriUpdateThread thread(nullptr);
    ASSERT_EQ(thread.Run(), wxTHREAD_NO_ERROR);
    thread.Wait();
    EXPECT_EQ(RunningReleaseFetches(), 0);
    ResetReleaseFetchStop();
}

}  // namespace
}  // namespace tavori::test
