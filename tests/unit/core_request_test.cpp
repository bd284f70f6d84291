// The wait, the judgement of answers and the last answer, without a network: answers are
// handed to OnDatagram directly and the protocol's sleeps run on virtual time.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "DeviceDatagram.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"

namespace {
const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
const uint32_t kSender = 0x0A000002;

class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        const uint8_t version[2] = {0x35, 0x02};
        Feed(DeviceDatagram(kMac).Text(TAG_MODEL_NAME, "RV-420").Bytes(TAG_FIRMWARE_VERSION, version, 2).Build());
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
        return DeviceDatagram(kMac, CMD_READ_CONFIG).Sequence(3).Status(status).Text(TAG_SERVER_NAME, "n").Build();
    }

    Ravlo_NAS_Dll core;
    int sliceCount = 0;
    std::vector<int64_t> sleeps;
};
}  // namespace

TEST_F(Requests, WorkerPercentStepsAndTheWaitEndsAfterTheSliceWithTheAnswer) {
    std::atomic<uint32_t> percent{0};
    PROGRESS_INFO progress;
    progress.percent = &percent;
    std::vector<uint32_t> seen;
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);  // no endpoint: marks it pending
    Slices([&](int n) {
        if (n > 1) seen.push_back(percent.load());
        if (n == 5) Feed(ConfigAnswer());  // arrives during the fifth slice
    });
    DEVICE_ANSWER answer;
    EXPECT_EQ(core.WaitForAnswer(3000, CMD_READ_CONFIG, kMac, &progress, &answer), DEVICE_SUCCESS);
    seen.push_back(percent.load());
    EXPECT_EQ(seen, (std::vector<uint32_t>{4, 7, 10, 14, 17}));
    EXPECT_EQ(sleeps, (std::vector<int64_t>(5, 100)));
    EXPECT_EQ(answer.length(), int(ConfigAnswer().size()));
    EXPECT_EQ(answer.senderIp, kSender);
    int length = -1;
    uint32_t sender = 0;
    const uint8_t* last = core.GetLastAnswer(&sender, &length);
    EXPECT_EQ(length, answer.length());
    EXPECT_EQ(sender, kSender);
    EXPECT_EQ(0, std::memcmp(last, answer.data(), size_t(length)));
    EXPECT_EQ(core.GetOpenWaitCount(), 0);
}

TEST_F(Requests, WorkerWithoutAnswerRunsOutItsTimeInSlices) {
    std::atomic<uint32_t> percent{0};
    PROGRESS_INFO progress;
    progress.percent = &percent;
    Slices([](int) {});
    EXPECT_EQ(core.WaitForAnswer(250, CMD_READ_CONFIG, kMac, &progress), DEVICE_NO_ANSWER);
    EXPECT_EQ(sleeps, (std::vector<int64_t>{100, 100, 50}));
    EXPECT_EQ(percent.load(), 100u);
    int length = -1;
    core.GetLastAnswer(static_cast<uint32_t*>(nullptr), &length);
    EXPECT_EQ(length, 0);
}

TEST_F(Requests, CancelEndsTheWaitAfterItsSliceUnlessTheAnswerIsIn) {
    struct Case { bool answerFirst; int expected; } cases[] = {{false, DEVICE_CANCELLED}, {true, DEVICE_SUCCESS}};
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

TEST_F(Requests, GuiThreadWaitEndsByAnswerTimeUpOrCancel) {
    ScriptedUi ui;
    core.SetUiBridge(&ui);
    // Answer while the dialog runs.
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);
    std::thread device([&] {
        while (core.GetOpenWaitCount() == 0) std::this_thread::yield();
        Feed(ConfigAnswer());
    });
    EXPECT_EQ(core.WaitForAnswer(5000, CMD_READ_CONFIG, kMac, nullptr), DEVICE_SUCCESS);
    device.join();
    // Time-up and Cancel.
    EXPECT_EQ(core.WaitForAnswer(50, CMD_READ_CONFIG, kMac, nullptr), DEVICE_NO_ANSWER);
    ui.QueueWait({20});
    EXPECT_EQ(core.WaitForAnswer(5000, CMD_READ_CONFIG, kMac, nullptr), DEVICE_CANCELLED);
    auto waits = ui.Waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_TRUE(waits[0].byAnswer);
    EXPECT_EQ(waits[0].timeoutMs, 5000);
    EXPECT_TRUE(waits[1].byTimeUp);
    EXPECT_EQ(waits[1].result, WAIT_RESULT_OK);
    EXPECT_TRUE(waits[2].byCancel);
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
    SetProtocolSleepHook([](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    DEVICE_ANSWER a, b;
    int ra = 0, rb = 0, la = 0, lb = 0;
    std::thread ta(wait, kMac, &a, &ra, &la), tb(wait, other, &b, &rb, &lb);
    while (core.GetOpenWaitCount() < 2) std::this_thread::yield();
    const auto announceA = DeviceDatagram(kMac).Text(TAG_SERVER_NAME, "first-back").Build();
    const auto announceB = DeviceDatagram(other).Text(TAG_SERVER_NAME, "second-back").Text(TAG_USER_NAME, "x").Build();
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
    struct Case { int tag255; bool present; uint16_t status; int none, s0, s1, t; } cases[] = {
        // tag 255 decides whenever it is present
        {0, true, 0, 1, 1, 1, 1},       {0, true, 1, 1, 1, 1, 1},       {0, true, 5, 1, 1, 1, 1},
        {-2, true, 0, -4, -4, -4, -4},  {-2, true, 1, -4, -4, -4, -4},  {-2, true, 5, -4, -4, -4, -4},
        {7, true, 0, -6, -6, -6, -6},   {-1, true, 1, -6, -6, -6, -6},  {3, true, 5, -6, -6, -6, -6},
        // without it the header status, by form
        {0, false, 0, 1, 1, -6, -6},    {0, false, 1, 1, -6, 1, -6},    {0, false, 5, 1, -6, 1, -6},
    };
    for (const Case& c : cases) {
        DeviceDatagram d(kMac, CMD_SET_SERVER_NAME);
        d.Status(c.status);
        if (c.present) d.Int(TAG_RESULT, c.tag255);
        const auto bytes = d.Build();
        SCOPED_TRACE(testing::Message() << "tag255=" << (c.present ? std::to_string(c.tag255) : "absent")
                                        << " status=" << c.status);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_NONE), c.none);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_S0), c.s0);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_S1), c.s1);
        EXPECT_EQ(core.JudgeAnswer(bytes.data(), int(bytes.size()), JUDGE_T), c.t);
    }
}

TEST_F(Requests, UnusableAnswersAreMinusOne) {
    const uint8_t stranger[6] = {0x02, 0, 0, 0, 0, 9};
    const auto fromStranger = DeviceDatagram(stranger, CMD_SET_SERVER_NAME).Int(TAG_RESULT, 0).Build();
    auto shortOne = DeviceDatagram(kMac, CMD_SET_SERVER_NAME).Build();
    shortOne.resize(15);
    for (const std::vector<uint8_t>* bytes : std::initializer_list<const std::vector<uint8_t>*>{&fromStranger, &shortOne}) {
        for (ANSWER_JUDGEMENT form : {JUDGE_NONE, JUDGE_S0, JUDGE_S1, JUDGE_T})
            EXPECT_EQ(core.JudgeAnswer(bytes->data(), int(bytes->size()), form), DEVICE_UNUSABLE);
        EXPECT_EQ(core.CheckAnswerSource(kSender, bytes->data(), int(bytes->size())), DEVICE_UNUSABLE);
        int status = 99;
        EXPECT_EQ(core.GetAnswerStatus(bytes->data(), int(bytes->size()), &status), DEVICE_UNUSABLE);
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
        EXPECT_EQ(core.ReportSettingResult(bytes.data(), int(bytes.size()), "NAS1"), status == 0 ? 1 : -1);
    }
    auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, "The configurations have been modified successfully.");
    EXPECT_EQ(messages[0].caption, "NAS1");
    EXPECT_EQ(messages[1].caption, "Error");
    EXPECT_EQ(messages[2].text, "Failed to write to the configuration file, please contact the technical support.");
    EXPECT_EQ(messages[3].caption, "NAS1");
    core.SetUiBridge(nullptr);
}
