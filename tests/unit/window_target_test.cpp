// The window guard's work form: work posted for a window runs through its handler only while
// the attachment it was posted for stands.
#include <gtest/gtest.h>

#include <memory>

#include <wx/event.h>

#include "WindowTarget.h"

namespace tavori::test {
namespace {

TEST(WindowTarget, WorkRunsOnlyForTheAttachmentItWasPostedFor) {
    auto window = std::make_unique<wxEvtHandler>();
    int runs = 0;
    const WindowTarget first = AttachWindowTarget(window.get());
    EXPECT_TRUE(CallOnWindowTarget(first, [&] { ++runs; }));
    window->ProcessPendingEvents();
    EXPECT_EQ(runs, 1);

    DetachWindowTarget(window.get());
    EXPECT_FALSE(CallOnWindowTarget(first, [&] { ++runs; }));
    const WindowTarget second = AttachWindowTarget(window.get());
    EXPECT_FALSE(CallOnWindowTarget(first, [&] { ++runs; }));
    EXPECT_FALSE(CallOnWindowTarget(second, nullptr));
    EXPECT_TRUE(CallOnWindowTarget(second, [&] { runs += 10; }));
    window->ProcessPendingEvents();
    EXPECT_EQ(runs, 11);

    // Work still queued when the window goes is dropped with it.
    EXPECT_TRUE(CallOnWindowTarget(second, [&] { runs += 100; }));
    DetachWindowTarget(window.get());
    window.reset();
    EXPECT_EQ(runs, 11);
    EXPECT_FALSE(PostToWindowTarget(second, new wxThreadEvent()));  // deleted, not queued
    EXPECT_FALSE(CallOnWindowTarget(AttachWindowTarget(nullptr), [&] { ++runs; }));
}

}  // namespace
}  // namespace tavori::test
