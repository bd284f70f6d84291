// The one owner of the worker threads: created when started, stopped on request, joined
// before it is deleted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <wx/thread.h>

#include "WorkerThread.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

// What a thread did, kept outside it so that it can be read after the thread is deleted.
struct Trace {
    std::atomic<int> entered{0};
    std::atomic<int> ended{0};
    std::atomic<int> deleted{0};
    std::atomic<bool> endedBeforeDelete{true};
};

// Runs until asked to stop (at most 5 s), or for `busy` when that is given.
class ProbeThread : public wxThread {
public:
    ProbeThread(Trace& trace, std::chrono::milliseconds busy = 0ms)
        : wxThread(wxTHREAD_JOINABLE), m_trace(trace), m_busy(busy) {}
    ~ProbeThread() override {
        if (m_trace.ended.load() == 0) m_trace.endedBeforeDelete.store(false);
        ++m_trace.deleted;
    }
    void RequestStop() { m_stop.store(true); }
    int Result() const { return m_result; }

protected:
    ExitCode Entry() override {
        ++m_trace.entered;
        const auto limit = std::chrono::steady_clock::now() + (m_busy > 0ms ? m_busy : 5s);
        while (!m_stop.load() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(5ms);
        m_result = m_stop.load() ? 2 : 1;
        ++m_trace.ended;
        return nullptr;
    }

private:
    Trace& m_trace;
    std::chrono::milliseconds m_busy;
    std::atomic<bool> m_stop{false};
    int m_result = 0;
};

TEST(WorkerThread, GoingOutOfScopeWaitsForTheThreadBeforeDeletingIt) {
    Trace trace;
    {
        WorkerThread<ProbeThread> holder;
        EXPECT_FALSE(holder);
        ASSERT_TRUE(holder.Start(std::make_unique<ProbeThread>(trace, 100ms)));
        EXPECT_TRUE(holder);
    }
    EXPECT_EQ(trace.entered.load(), 1);
    EXPECT_EQ(trace.ended.load(), 1);
    EXPECT_EQ(trace.deleted.load(), 1);
    EXPECT_TRUE(trace.endedBeforeDelete.load());
}

TEST(WorkerThread, StopRequestReachesTheThreadAndJoinKeepsItsResult) {
    Trace trace;
    WorkerThread<ProbeThread> holder;
    ASSERT_TRUE(holder.Start(std::make_unique<ProbeThread>(trace), WXTHREAD_MIN_PRIORITY));
    holder.RequestStop();
    holder.Join();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Result(), 2);  // it saw the request, not its 5 s limit
    EXPECT_EQ(trace.deleted.load(), 0);
    holder.Join();  // once more: returns at once
    holder.Reset();
    EXPECT_FALSE(holder);
    EXPECT_EQ(trace.deleted.load(), 1);
    holder.RequestStop();  // nothing held: nothing happens
    holder.Reset();
}

TEST(WorkerThread, StartingAgainJoinsTheThreadHeldBefore) {
    Trace first;
    Trace second;
    WorkerThread<ProbeThread> holder;
    ASSERT_TRUE(holder.Start(std::make_unique<ProbeThread>(first, 50ms)));
    ASSERT_TRUE(holder.Start(std::make_unique<ProbeThread>(second, 50ms)));
    EXPECT_EQ(first.deleted.load(), 1);
    EXPECT_TRUE(first.endedBeforeDelete.load());
    EXPECT_FALSE(holder.Start(nullptr));
    EXPECT_FALSE(holder);
    EXPECT_EQ(second.deleted.load(), 1);
    EXPECT_TRUE(second.endedBeforeDelete.load());
}

TEST(WorkerThread, MovedHoldersInAListJoinEachThreadOnce) {
    Trace trace;
    {
        // The toolkit makes the lock of its per-thread data on the first thread that ends;
        // one thread alone first, so that the four below do not race to make it.
        Trace alone;
        WorkerThread<ProbeThread> first;
        ASSERT_TRUE(first.Start(std::make_unique<ProbeThread>(alone, 1ms)));
    }
    std::vector<WorkerThread<ProbeThread>> holders;
    for (int i = 0; i < 4; ++i) {
        WorkerThread<ProbeThread> holder;
        ASSERT_TRUE(holder.Start(std::make_unique<ProbeThread>(trace, 30ms)));
        holders.push_back(std::move(holder));
        EXPECT_FALSE(holder);  // NOLINT: moved from on purpose
    }
    WorkerThread<ProbeThread> moved = std::move(holders[0]);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(holders[0]);
    holders.clear();
    EXPECT_EQ(trace.deleted.load(), 3);
    moved = WorkerThread<ProbeThread>();
    EXPECT_EQ(trace.deleted.load(), 4);
    EXPECT_EQ(trace.ended.load(), 4);
    EXPECT_TRUE(trace.endedBeforeDelete.load());
}

}  // namespace
}  // namespace tavori::test
