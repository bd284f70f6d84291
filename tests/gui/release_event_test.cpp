// In the program with windows, the release-list threads' results are real command events:
// the main dialog's command handlers may take them as wxCommandEvent.
#include <gtest/gtest.h>

#include <memory>

#include <wx/event.h>
#include <wx/timer.h>

#include "ReleaseFetchTarget.h"
#include "ReleaseFetchThreads.h"

namespace tavori::test {
namespace {

TEST(ReleaseEventGui, ResultsAreCommandEventsOfTheRightTypeAndId) {
    // MakeReleaseEvent hands over a raw pointer, so the caller owns the event and the unique_ptr
    // frees it.
    std::unique_ptr<wxEvent> timerKind(MakeReleaseEvent(wxEVT_TIMER, 9996));
    ASSERT_TRUE(timerKind->IsKindOf(wxCLASSINFO(wxCommandEvent)));
    EXPECT_EQ(timerKind->GetEventType(), wxEVT_TIMER);
    EXPECT_EQ(timerKind->GetId(), 9996);

    std::unique_ptr<wxEvent> updateKind(
        MakeReleaseEvent(EVT_UPDATE_CHECK_DONE, ID_UPDATE_CHECK_FAILED));
    ASSERT_TRUE(updateKind->IsKindOf(wxCLASSINFO(wxCommandEvent)));
    EXPECT_EQ(updateKind->GetEventType(), EVT_UPDATE_CHECK_DONE);
    // The literal pins the number behind ID_UPDATE_CHECK_FAILED, so renumbering the constant fails
    // here.
    EXPECT_EQ(updateKind->GetId(), 32805);
}

TEST(ReleaseEventGui, PostedResultReachesACommandHandlerOnTheGuiThread) {
    wxEvtHandler window;
    int seen = 0;
    window.Bind(EVT_UPDATE_CHECK_DONE, [&](wxCommandEvent& event) { seen = event.GetId(); });
    const WindowTarget target = AttachWindowTarget(&window);
    ASSERT_TRUE(PostToReleaseTarget(target, EVT_UPDATE_CHECK_DONE, ID_UPDATE_CHECK_OK));
    // Posting only queues the event. The handler runs inside this call, and without it seen would
    // stay 0.
    window.ProcessPendingEvents();
    EXPECT_EQ(seen, 32804);
    DetachWindowTarget(&window);
    // target was taken before the detach, so this checks that a stale target is refused with false
    // once its window is detached.
    EXPECT_FALSE(PostToReleaseTarget(target, EVT_UPDATE_CHECK_DONE, ID_UPDATE_CHECK_OK));
}

}  // namespace
}  // namespace tavori::test
