// The update check against real HTTP servers in the test network.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "BundleVersion.h"
#include "ReleaseEventRecorder.h"
#include "ReleaseFetchCases.h"
#include "ReleaseFetchHttp.h"
#include "ReleaseFetchThreads.h"
#include "ReleaseFetchTimeouts.h"
#include "ReleaseTestServers.h"
#include "SoftwareReleaseList.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

// Drives one CheckTavoriUpdateThread per test and records its event. It offers the same names as
// FirmwareFetchTest, because the ReleaseFetchTimeouts suite is instantiated with both classes.
class UpdateCheckTest : public testing::Test {
public:
    static constexpr int kServerDevice = 2;
    // A fixed id of the application: the thread's constructor takes only the window, while the
    // firmware fetch is given its ids by the caller.
    static constexpr int kFailedId = ID_UPDATE_CHECK_FAILED;

protected:
    void SetUp() override {
        ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun";
        list->Clear();
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
    }
    void TearDown() override {
        // No fetch has to be stopped here, because CheckOnce joins its thread before it returns.
        // What remains is state that outlives the test: the stop request, the timeout, the bundle
        // version and the list.
        DetachWindowTarget(&window);
        ResetReleaseFetchStop();
        SetReleaseFetchTimeout(10);
        SetBundleVersion(nullptr, nullptr);
        list->Clear();
    }

    // What the main dialog does: clear the list, run the thread; then wait for its event and
    // for the thread. Returns the seconds until the event.
    double CheckOnce(std::chrono::milliseconds limit = 30s) {
        // Clearing first makes IsLoaded() afterwards speak for this run alone.
        list->Clear();
        const Clock::time_point start = Clock::now();
        auto thread = std::make_unique<CheckTavoriUpdateThread>(&window);
        // The middle of the wxThread range of 0 to 100, which is also its default priority.
        thread->SetPriority(50);
        EXPECT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
        EXPECT_TRUE(window.WaitFor(1, limit)) << "no result event";
        // Reached even when no event came, since the thread is owned here and must have ended
        // before the unique_ptr deletes it.
        thread->Wait();
        const auto events = window.Events();
        if (events.empty()) return -1;
        // The thread has ended and can post nothing more, so the count needs no extra waiting time
        // as in the firmware test.
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, EVT_UPDATE_CHECK_DONE);
        return std::chrono::duration<double>(events[0].when - start).count();
    }
    double Fetch(std::chrono::milliseconds limit) { return CheckOnce(limit); }
    int FirstId() const { return window.FirstId(); }
    bool Loaded() const { return list->IsLoaded(); }

    ReleaseEventRecorder window;
    CSoftwareReleaseList* list = CSoftwareReleaseList::GetInstance();
};

TEST_F(UpdateCheckTest, SendsTheRequestLineAndHeadersAsLogged) {
    ScriptedServer server(2, "ok", "software_list.xml");
    ASSERT_TRUE(server.WaitReady());
    CheckOnce();
    EXPECT_EQ(FirstId(), ID_UPDATE_CHECK_OK);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /SoftwareRelease.xml HTTP/1.0");
    const HeaderSet headers = HeadersOf(requests[0]);
    // The check sends two headers; the firmware fetch sends five, among them the ones against
    // caching. The size check below catches a repeated header.
    const HeaderSet expected = {{"Host", "update.ravlo.example"}, {"User-Agent", "Tavori"}};
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(requests[0].headers.size(), expected.size());
}

TEST_F(UpdateCheckTest, LoadedListDecidesWhetherAnUpdateIsOffered) {
    ScriptedServer server(2, "ok", "software_list.xml");
    ASSERT_TRUE(server.WaitReady());
    CheckOnce();
    // The success id is not enough to go on with: the list must also be loaded before its entries
    // are read.
    ASSERT_EQ(FirstId(), ID_UPDATE_CHECK_OK);
    ASSERT_TRUE(list->IsLoaded());
    ASSERT_EQ(list->GetCount(), 2u);
    ASSERT_NE(list->GetAt(0), nullptr);
    EXPECT_EQ(list->GetAt(0)->version, "3.3.0");

    // The first entry of the list is 3.3.0. A bundle of 3.2.0 is older, so an update is offered; a
    // bundle of 3.3.0 equals it, so none is.
    SetBundleVersion("3.2.0", "20261218");
    EXPECT_TRUE(list->IsNewerVersion());
    SetBundleVersion("3.3.0", "20270105");
    EXPECT_FALSE(list->IsNewerVersion());
}

// Adds the parameter to a fixture that already is a testing::Test, without a second Test base.
class UpdateServerBehaviour : public UpdateCheckTest,
                              public testing::WithParamInterface<BehaviourCase> {};

TEST_P(UpdateServerBehaviour, GivesTheEventAndLoadedFlag) {
    const BehaviourCase& c = GetParam();
    // Keeps the StallInBody case short; TearDown sets the value back to 10.
    SetReleaseFetchTimeout(2);
    ScriptedServer server(2, c.mode, c.body);
    ASSERT_TRUE(server.WaitReady());
    const double seconds = CheckOnce();
    std::printf("%s: event %d after %.2f s\n", c.mode, FirstId(), seconds);
    // An HTML page or a redirect still ends with ID_UPDATE_CHECK_OK but leaves the list unloaded,
    // so a receiver has to look at both.
    EXPECT_EQ(FirstId(), c.id);
    EXPECT_EQ(list->IsLoaded(), c.loaded);
    // A version below the 3.3.0 of the test list, so the answer depends only on whether there is a
    // list: true after Valid and KeepAlive, false for the other cases.
    SetBundleVersion("0.0.1", "0");
    EXPECT_EQ(list->IsNewerVersion(), c.loaded);  // every loaded case has an entry
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UpdateServerBehaviour,
    testing::Values(BehaviourCase{"Valid", "ok", "software_list.xml", ID_UPDATE_CHECK_OK, true},
                    BehaviourCase{"KeepAlive", "keepalive", "software_list.xml", ID_UPDATE_CHECK_OK,
                                  true},
                    BehaviourCase{"HtmlPage", "html", "", ID_UPDATE_CHECK_OK, false},
                    BehaviourCase{"Redirect", "redirect", "", ID_UPDATE_CHECK_OK, false},
                    BehaviourCase{"NotFound", "notfound", "", ID_UPDATE_CHECK_FAILED, false},
                    BehaviourCase{"StallInBody", "stall-body", "software_list.xml",
                                  ID_UPDATE_CHECK_FAILED, false},
                    BehaviourCase{"Oversize", "oversize", "", ID_UPDATE_CHECK_FAILED, false}),
    BehaviourCaseName);

// Runs the same timeout tests as for the firmware list, here against device 2 and with the update
// check's failure id.
INSTANTIATE_TYPED_TEST_SUITE_P(Update, ReleaseFetchTimeouts, UpdateCheckTest);

}  // namespace
}  // namespace tavori::test
