// The wait, the judgement of answers and the last answer, without a network: answers are
// handed to OnDatagram directly and the protocol's sleeps run on virtual time.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "CoreTestAccess.h"
#include "DeviceDatagram.h"
#include "PollUntil.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"

namespace tavori::test {
namespace {

const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
const uint32_t kSender = 0x0A000002;

class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        const uint8_t version[2] = {0x35, 0x02};
        Feed(DeviceDatagram(kMac)
                 .Text(TAG_MODEL_NAME, "RV-420")
                 .Bytes(TAG_FIRMWARE_VERSION, version, 2)
                 .Build());
        ASSERT_EQ(core.GetServerCount(), 1);
    }
    void TearDown() override { SetProtocolSleepHook(nullptr); }
    void Feed(const std::vector<uint8_t>& d) { core.OnDatagram(kSender, d.data(), int(d.size())); }
    // Virtual time: `onSlice(n)` runs at the n-th sleep (from 1) instead of sleeping.
    void Slices(std::function<void(int)> onSlice) {
        sliceCount = 0;
        SetProtocolSleepHook([this, onSlice](int64_t ms) {
            sleeps.push_back(ms);
            onSlice(++sliceCount);
        });
    }
    std::vector<uint8_t> ConfigAnswer(uint16_t status = 0) {
        return DeviceDatagram(kMac, CMD_READ_CONFIG)
            .Sequence(3)
            .Status(status)
            .Text(TAG_SERVER_NAME, "n")
            .Build();
    }

    Ravlo_NAS_Dll core;
    int sliceCount = 0;
    std::vector<int64_t> sleeps;
};

TEST_F(Requests, WorkerPercentStepsAndTheWaitEndsAfterTheSliceWithTheAnswer) {
    std::atomic<uint32_t> percent{0};
    PROGRESS_INFO progress;
    progress.percent = &percent;
    std::vector<uint32_t> seen;
    // Without this mark the answer would match no pending request and be dropped.
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);  // no endpoint: marks it pending
    Slices([&](int n) {
        // The hook runs at the start of a sleep, so at slice n it sees the percentage after n - 1
        // slices. The value after the last slice is added once the wait has returned.
        if (n > 1) seen.push_back(percent.load());
        if (n == 5) Feed(ConfigAnswer());  // arrives during the fifth slice
    });
    DEVICE_ANSWER answer;
    EXPECT_EQ(core.WaitForAnswer(3000, CMD_READ_CONFIG, kMac, &progress, &answer), DEVICE_SUCCESS);
    seen.push_back(percent.load());
    // Each slice is 100 of 3000 ms and the share is rounded up: 3.3 gives 4, 6.7 gives 7, 10 stays
    // 10, 13.3 gives 14 and 16.7 gives 17.
    EXPECT_EQ(seen, (std::vector<uint32_t>{4, 7, 10, 14, 17}));
    EXPECT_EQ(sleeps, (std::vector<int64_t>(5, 100)));
    EXPECT_EQ(answer.length(), int(ConfigAnswer().size()));
    EXPECT_EQ(answer.senderIp, kSender);
    // Starting from -1 shows that the length was really written. The last answer must hold the
    // same bytes as the copy given to the caller.
    int length = -1;
    uint32_t sender = 0;
    const uint8_t* last = core.GetLastAnswer(&sender, &length);
    EXPECT_EQ(length, answer.length());
    EXPECT_EQ(sender, kSender);
    EXPECT_EQ(0, std::memcmp(last, answer.data(), size_t(length)));
    // A finished wait must remove its entry, or later answers could be matched to a wait nobody is
    // in.
    EXPECT_EQ(CoreTestAccess::OpenWaitCount(core), 0);
}

TEST_F(Requests, WorkerWithoutAnswerRunsOutItsTimeInSlices) {
    std::atomic<uint32_t> percent{0};
    PROGRESS_INFO progress;
    progress.percent = &percent;
    Slices([](int) {});
    EXPECT_EQ(core.WaitForAnswer(250, CMD_READ_CONFIG, kMac, &progress), DEVICE_NO_ANSWER);
    // The last slice is shortened to what is left: 250 ms is 100, 100 and 50, so the wait does not
    // overrun its limit.
    EXPECT_EQ(sleeps, (std::vector<int64_t>{100, 100, 50}));
    EXPECT_EQ(percent.load(), 100u);
    int length = -1;
    core.GetLastAnswer(static_cast<uint32_t*>(nullptr), &length);
    // After a wait without an answer, the last answer has length 0.
    EXPECT_EQ(length, 0);
}

TEST_F(Requests, CancelEndsTheWaitAfterItsSliceUnlessTheAnswerIsIn) {
    struct Case {
        bool answerFirst;
        int expected;
    } cases[] = {{false, DEVICE_CANCELLED}, {true, DEVICE_SUCCESS}};
    for (const Case& c : cases) {
        std::atomic<bool> cancel{false};
        PROGRESS_INFO progress;
        progress.cancel = &cancel;
        core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);
        sleeps.clear();
        Slices([&](int n) {
            if (n != 3) return;
            if (c.answerFirst) Feed(ConfigAnswer());
            cancel = true;
        });
        EXPECT_EQ(core.WaitForAnswer(3000, CMD_READ_CONFIG, kMac, &progress), c.expected);
        EXPECT_EQ(sleeps.size(), 3u);
    }
}

// With no progress given, the wait runs through the UI bridge as a dialog instead of sleeping in
// slices. The three waits end by answer, by time-up and by Cancel, in that order.
TEST_F(Requests, GuiThreadWaitEndsByAnswerTimeUpOrCancel) {
    ScriptedUi ui;
    core.SetUiBridge(&ui);
    // Answer while the dialog runs.
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);
    std::thread device([&] {
        // The answer is held back until the wait is open; fed earlier, it would end the pending
        // request before anyone waited for it.
        PollUntil([&] { return CoreTestAccess::OpenWaitCount(core) > 0; }, 5000, 1);
        Feed(ConfigAnswer());
    });
    EXPECT_EQ(core.WaitForAnswer(5000, CMD_READ_CONFIG, kMac, nullptr), DEVICE_SUCCESS);
    device.join();
    // Time-up and Cancel.
    EXPECT_EQ(core.WaitForAnswer(50, CMD_READ_CONFIG, kMac, nullptr), DEVICE_NO_ANSWER);
    // This scripts the next dialog to be cancelled, long before its 5000 ms are over.
    ui.QueueWait({20});
    EXPECT_EQ(core.WaitForAnswer(5000, CMD_READ_CONFIG, kMac, nullptr), DEVICE_CANCELLED);
    auto waits = ui.Waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_TRUE(waits[0].byAnswer);
    EXPECT_EQ(waits[0].timeoutMs, 5000);
    EXPECT_TRUE(waits[1].byTimeUp);
    // Time-up closes the dialog with WAIT_RESULT_OK although the wait returned DEVICE_NO_ANSWER,
    // so an OK from the dialog does not by itself mean that an answer came.
    EXPECT_EQ(waits[1].result, WAIT_RESULT_OK);
    EXPECT_TRUE(waits[2].byCancel);
    // The bridge is a local object and the core outlives it, so the pointer is taken back before
    // the test ends.
    core.SetUiBridge(nullptr);
}

TEST_F(Requests, EachWaitGetsItsOwnAnswerAndEachThreadItsOwnLastAnswer) {
    const uint8_t other[6] = {0x00, 0x08, 0x9B, 0, 0, 1};
    Feed(DeviceDatagram(other).Text(TAG_MODEL_NAME, "RV-420").Text(TAG_SERVER_NAME, "two").Build());
    PROGRESS_INFO progress;
    std::atomic<int> waiting{0};
    // Two waits for announcements (command 1) of two devices at once, as two restarts do.
    auto wait = [&](const uint8_t* mac, DEVICE_ANSWER* out, int* result, int* lastLength) {
        ++waiting;
        *result = core.WaitForAnswer(2000, CMD_DISCOVERY, mac, &progress, out);
        core.GetLastAnswer(static_cast<uint32_t*>(nullptr), lastLength);
    };
    SetProtocolSleepHook(
        [](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    DEVICE_ANSWER a, b;
    int ra = 0, rb = 0, la = 0, lb = 0;
    std::thread ta(wait, kMac, &a, &ra, &la), tb(wait, other, &b, &rb, &lb);
    PollUntil([&] { return CoreTestAccess::OpenWaitCount(core) >= 2; }, 5000, 1);
    const auto announceA = DeviceDatagram(kMac).Text(TAG_SERVER_NAME, "first-back").Build();
    const auto announceB =
        DeviceDatagram(other).Text(TAG_SERVER_NAME, "second-back").Text(TAG_USER_NAME, "x").Build();
    Feed(announceB);
    Feed(announceA);
    ta.join();
    tb.join();
    EXPECT_EQ(ra, DEVICE_SUCCESS);
    EXPECT_EQ(rb, DEVICE_SUCCESS);
    EXPECT_EQ(a.bytes, announceA);
    EXPECT_EQ(b.bytes, announceB);
    EXPECT_EQ(la, int(announceA.size()));
    EXPECT_EQ(lb, int(announceB.size()));
    int mine = -1;
    core.GetLastAnswer(static_cast<uint32_t*>(nullptr), &mine);
    EXPECT_EQ(mine, 0);  // this thread waited for nothing
    // A matched announcement is still listed like any discovery answer.
    SERVER_NODE n;
    ASSERT_GE(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
    EXPECT_STREQ(n.name, "first-back");
}

TEST_F(Requests, JudgementTable) {
    struct Case {
        int tag255;
        bool present;
        uint16_t status;
        int none, s0, s1, t;
    } cases[] = {
        // tag 255 decides whenever it is present
        {0, true, 0, 1, 1, 1, 1},
        {0, true, 1, 1, 1, 1, 1},
        {0, true, 5, 1, 1, 1, 1},
        {-2, true, 0, -4, -4, -4, -4},
        {-2, true, 1, -4, -4, -4, -4},
        {-2, true, 5, -4, -4, -4, -4},
        {7, true, 0, -6, -6, -6, -6},
        {-1, true, 1, -6, -6, -6, -6},
        {3, true, 5, -6, -6, -6, -6},
        // without it the header status, by form
        {0, false, 0, 1, 1, -6, -6},
        {0, false, 1, 1, -6, 1, -6},
        {0, false, 5, 1, -6, 1, -6},
    };
    for (const Case& c : cases) {
        DeviceDatagram d(kMac, CMD_SET_SERVER_NAME);
        d.Status(c.status);
        if (c.present) d.Int(TAG_RESULT, c.tag255);
        const auto bytes = d.Build();
        SCOPED_TRACE(testing::Message()
                     << "tag255=" << (c.present ? std::to_string(c.tag255) : "absent")
                     << " status=" << c.status);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_NONE), c.none);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_S0), c.s0);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_S1), c.s1);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_T), c.t);
    }
}

TEST_F(Requests, UnusableAnswersAreMinusOne) {
    const uint8_t stranger[6] = {0x02, 0, 0, 0, 0, 9};
    const auto fromStranger =
        DeviceDatagram(stranger, CMD_SET_SERVER_NAME).Int(TAG_RESULT, 0).Build();
    auto shortOne = DeviceDatagram(kMac, CMD_SET_SERVER_NAME).Build();
    shortOne.resize(15);
    for (const std::vector<uint8_t>* bytes :
         std::initializer_list<const std::vector<uint8_t>*>{&fromStranger, &shortOne}) {
        for (ANSWER_JUDGEMENT form : {JUDGE_NONE, JUDGE_S0, JUDGE_S1, JUDGE_T})
            EXPECT_EQ(core.JudgeAnswer(bytes->data(), int(bytes->size()), form), DEVICE_UNUSABLE);
        EXPECT_EQ(core.CheckAnswerSource(kSender, bytes->data(), int(bytes->size())),
                  DEVICE_UNUSABLE);
        int status = 99;
        EXPECT_EQ(core.GetAnswerStatus(bytes->data(), int(bytes->size()), &status),
                  DEVICE_UNUSABLE);
    }
    EXPECT_EQ(core.JudgeAnswer(nullptr, 100, JUDGE_NONE), DEVICE_UNUSABLE);
    const auto good = DeviceDatagram(kMac, CMD_SET_SERVER_NAME).Status(2).Build();
    int status = 0;
    EXPECT_EQ(core.GetAnswerStatus(good.data(), int(good.size()), &status), DEVICE_SUCCESS);
    EXPECT_EQ(status, 2);
}

TEST_F(Requests, SettingResultReportByStatus) {
    ScriptedUi ui;
    core.SetUiBridge(&ui);
    for (uint16_t status : {0, 1, 2, 9}) {
        const auto bytes = DeviceDatagram(kMac, CMD_SET_SERVER_NAME).Status(status).Build();
        EXPECT_EQ(core.ReportSettingResult(bytes.data(), int(bytes.size()), "NAS1"),
                  status == 0 ? 1 : -1);
    }
    auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, "The configurations have been modified successfully.");
    EXPECT_EQ(messages[0].caption, "NAS1");
    EXPECT_EQ(messages[1].caption, "Error");
    EXPECT_EQ(messages[2].text,
              "Failed to write to the configuration file, please contact the technical support.");
    EXPECT_EQ(messages[3].caption, "NAS1");
    core.SetUiBridge(nullptr);
}

// A device answers discovery broadcasts and announces itself while a request of ours is on its
// way: the answer that follows such a discovery answer still belongs to the request.
TEST_F(Requests, AnswerAfterARediscoveryOfTheSameDeviceStillEndsTheWait) {
    const uint8_t version[2] = {0x35, 0x02};
    struct Case {
        const char* what;
        std::vector<uint8_t> rediscovery;
    } cases[] = {
        {"complete discovery answer", DeviceDatagram(kMac)
                                          .Text(TAG_MODEL_NAME, "RV-420")
                                          .Bytes(TAG_FIRMWARE_VERSION, version, 2)
                                          .Build()},
        // Without model and version the record would ask for details and take the pending slot.
        {"incomplete discovery answer", DeviceDatagram(kMac).Text(TAG_SERVER_NAME, "n").Build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(core.SendRequest(0, CMD_READ_CONFIG, nullptr, false),
                  2);  // no endpoint: marks it pending
        PROGRESS_INFO progress;
        Slices([&](int n) {
            if (n == 2) Feed(c.rediscovery);
            if (n == 3) Feed(ConfigAnswer());
        });
        DEVICE_ANSWER answer;
        EXPECT_EQ(core.WaitForAnswer(3000, CMD_READ_CONFIG, kMac, &progress, &answer),
                  DEVICE_SUCCESS);
        EXPECT_EQ(answer.bytes, ConfigAnswer());
        SERVER_NODE n;
        ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
        EXPECT_EQ(n.pending, 0);
        // The discovery answer set the sequence to 1; the answer (sequence 3) is its successor.
        EXPECT_EQ(n.sequence, 3);
        EXPECT_EQ(sleeps.size(), 3u);  // ended after the slice with the answer, not by time-up
        sleeps.clear();
    }
}

// What a rediscovered record keeps of its request state: everything while a request waits for
// its answer, nothing when it is idle.
TEST_F(Requests, RediscoveryKeepsTheRequestStateOnlyWhileARequestIsPending) {
    const uint8_t version[2] = {0x35, 0x02};
    const auto again = DeviceDatagram(kMac)
                           .Text(TAG_MODEL_NAME, "RV-420")
                           .Bytes(TAG_FIRMWARE_VERSION, version, 2)
                           .Build();
    struct Case {
        uint8_t pending;
        int expectPending, expectCommand, expectEndpoint;
    } cases[] = {
        {1, 1, CMD_SET_SERVER_NAME, 3},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pending=" << int(c.pending));
        SERVER_NODE n;
        ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
        n.pending = c.pending;
        n.pendingCommand = CMD_SET_SERVER_NAME;
        n.endpointIndex = 3;
        n.sequence = 41;
        ASSERT_TRUE(core.SetServerAt(0, n));
        Feed(again);
        ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
        EXPECT_EQ(n.pending, c.expectPending);
        EXPECT_EQ(n.pendingCommand, c.expectCommand);
        EXPECT_EQ(n.endpointIndex, c.expectEndpoint);
        EXPECT_EQ(n.sequence, 1);
    }
}

// An incomplete discovery answer asks for details only while no other request of ours waits
// for the device; the next one asks again.
TEST_F(Requests, IncompleteRediscoveryAsksForDetailsOnlyWhenNoRequestWaits) {
    const auto incomplete = DeviceDatagram(kMac).Text(TAG_SERVER_NAME, "n").Build();
    EXPECT_EQ(core.ParseDiscoveryAnswer(kSender, incomplete.data(), int(incomplete.size())), 2);
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);
    PROGRESS_INFO progress;
    int during = 0;
    Slices([&](int n) {
        if (n == 1)
            during = core.ParseDiscoveryAnswer(kSender, incomplete.data(), int(incomplete.size()));
    });
    EXPECT_EQ(core.WaitForAnswer(200, CMD_READ_CONFIG, kMac, &progress), DEVICE_NO_ANSWER);
    EXPECT_EQ(during, 1);
    SERVER_NODE n;
    ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
    EXPECT_EQ(n.pendingCommand, CMD_READ_CONFIG);
    EXPECT_EQ(core.ParseDiscoveryAnswer(kSender, incomplete.data(), int(incomplete.size())), 2);
    ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
    EXPECT_EQ(n.pendingCommand, CMD_DETAILS);
}

// Tag lists that must not leave: a refused add, a broken entry, a payload over one datagram.
struct UnsendableList {
    const char* what;
    std::function<void(PACKET_TAG_LIST&)> build;
};
std::vector<UnsendableList> UnsendableLists() {
    return {
        {"value over its limit",
         [](PACKET_TAG_LIST& l) {
             AddTagString(l, TAG_USER_NAME, "admin");
             AddTagString(l, TAG_PASSWORD, std::string(200, 'p').c_str());
         }},
        {"full list",
         [](PACKET_TAG_LIST& l) {
             for (int i = 0; i <= PACKET_TAG_MAX_ENTRIES; ++i) AddTagInt(l, TAG_SERVER_NAME, i);
         }},
        {"entry whose length byte runs past its slot",
         [](PACKET_TAG_LIST& l) {
             AddTagString(l, TAG_USER_NAME, "admin");
             l.entries[0].bytes[1] = 200;
         }},
        {"payload larger than a datagram",
         [](PACKET_TAG_LIST& l) {
             const std::string value(PACKET_MAX_PLAIN_VALUE, 'v');
             for (int i = 0; i < PACKET_TAG_MAX_ENTRIES; ++i)
                 AddTagBytes(l, TAG_SERVER_NAME, value.data(), int(value.size()));
         }},
    };
}

TEST_F(Requests, RequestWithAnUnsendableTagListIsNotSent) {
    for (const UnsendableList& c : UnsendableLists()) {
        SCOPED_TRACE(c.what);
        auto tags = std::make_unique<PACKET_TAG_LIST>();
        c.build(*tags);
        EXPECT_EQ(core.SendRequest(0, CMD_SET_SERVER_NAME, tags.get(), false), DEVICE_UNUSABLE);
        SERVER_NODE n;
        ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
        EXPECT_EQ(n.pending, 0);
        EXPECT_EQ(n.pendingCommand, 0);
        // Send-and-wait refuses it before taking the busy flag or waiting.
        Slices([](int) { ADD_FAILURE() << "waited"; });
        EXPECT_EQ(
            core.SendAndWait(kMac, 0, CMD_SET_SERVER_NAME, tags.get(), nullptr, 3000, 3, 2500),
            DEVICE_UNUSABLE);
        EXPECT_EQ(CoreTestAccess::OpenWaitCount(core), 0);
        SetProtocolSleepHook(nullptr);
    }
    // The largest list that fits is sent.
    auto tags = std::make_unique<PACKET_TAG_LIST>();
    const std::string value(PACKET_MAX_PLAIN_VALUE, 'v');
    for (int i = 0; i < PACKET_TAG_MAX_ENTRIES - 1; ++i)
        ASSERT_EQ(AddTagBytes(*tags, TAG_SERVER_NAME, value.data(), int(value.size())), 1);
    EXPECT_EQ(core.SendRequest(0, CMD_SET_SERVER_NAME, tags.get(), false), 2);
    SERVER_NODE n;
    ASSERT_EQ(core.GetServerByMac("00-08-9B-AB-CD-EF", &n), 0);
    EXPECT_EQ(n.pending, 1);
    EXPECT_EQ(n.pendingCommand, CMD_SET_SERVER_NAME);
}

}  // namespace
}  // namespace tavori::test
