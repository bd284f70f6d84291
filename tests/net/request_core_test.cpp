// Requests against simulated devices: the retry schedule, late answers, serialisation of
// concurrent requesters, waits while the GUI thread is busy, and the login table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "BroadcastSocket.h"
#include "CoreTestAccess.h"
#include "Elapsed.h"
#include "FoundRecorder.h"
#include "PollUntil.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"
#include "SimHarness.h"
#include "TestNet.h"

namespace tavori::test {
namespace {

// A core with a scripted GUI that has discovered the simulated devices.
class RequestRig : public ::testing::Test {
protected:
    // Brings the rig to the state the tests start from. The UI bridge and the found recorder are
    // attached before the first broadcast, so no discovery answer can come before there is someone
    // to record it. The devices argument must equal the number of devices in the JSON text,
    // because both the wait and the final count compare with it.
    void Start(const char* config, int devices) {
        ASSERT_TRUE(TestNet::Available()) << "needs the private test network (tools/netrun)";
        sim = std::make_unique<SimulatedDevices>(config);
        ASSERT_TRUE(sim->Ready()) << sim->Error();
        core.SetUiBridge(&ui);
        found.Attach(core);
        ASSERT_TRUE(core.EnsureSockets());
        core.BroadcastDiscovery();
        ASSERT_TRUE(found.WaitFor(size_t(devices), 5000));
        ASSERT_EQ(core.GetServerCount(), devices);
    }
    void TearDown() override {
        // The time scale is set through a free function and is not part of the rig, so a shortened
        // scale would carry over into the next test. The callback is removed before the drain, so
        // that calls still queued in the UI do not reach the recorder as new finds.
        SetProtocolTimeScale(1.0);
        core.SetCallback(nullptr, 0, nullptr);
        ui.Drain();
    }
    // Command 2 with the stored account, judged by nothing: the common frame.
    int ReadConfig(const std::string& mac, PROGRESS_INFO* progress = nullptr,
                   DEVICE_ANSWER* answer = nullptr) {
        // The progress argument decides how the request waits. Without it the call acts as the GUI
        // thread and its waits appear in ui.Waits(); with it the call acts as a worker, whose
        // waits do not appear there. The 3000 is the first wait in milliseconds, and later tries
        // add 2500 each.
        return core.RunDeviceCommand(
            mac, CMD_READ_CONFIG,
            [](const SERVER_NODE& n, PACKET_TAG_LIST& tags) {
                Ravlo_NAS_Dll::AddAccountTags(tags, n);
            },
            progress, 3000, JUDGE_NONE, answer);
    }
    // Returns a copy of the record as it is at the moment of the call, so a test that waits for a
    // change has to call it again. An unknown address fails the test and gives a zeroed record.
    SERVER_NODE Node(const std::string& mac) {
        SERVER_NODE n{};
        EXPECT_GE(core.GetServerByMac(mac.c_str(), &n), 0);
        return n;
    }

    // Members are destroyed in reverse order: the simulator goes first, then the core, and the
    // recorder and the UI last. The core holds pointers to the UI and the callback, so both must
    // be declared before it.
    ScriptedUi ui;
    FoundRecorder found{&ui};
    Ravlo_NAS_Dll core;
    std::unique_ptr<SimulatedDevices> sim;
};

// Real time on purpose: the schedule a silent device sees.
TEST_F(RequestRig, SilentDeviceGetsThreeTriesWithGrowingWaitsThenNoAnswer) {
    // Only command 2 is silent. Discovery is still answered, otherwise Start would fail.
    Start(R"({"devices":[{"name":"mute","behaviour":{"2":{"silent":true}}}]})", 1);
    const auto start = std::chrono::steady_clock::now();
    core.SetServerAccount(GeneratedSimMac(0), "admin", "admin");
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0)), DEVICE_NO_ANSWER);
    // The three waits add up: 3.0 + 5.5 + 8.0 = 16.5 s.
    EXPECT_NEAR(SecondsSince(start), 16.5, 1.0);
    auto waits = ui.Waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].timeoutMs, 3000);
    EXPECT_EQ(waits[1].timeoutMs, 5500);
    EXPECT_EQ(waits[2].timeoutMs, 8000);
    auto requests = sim->Requests(2);
    ASSERT_EQ(requests.size(), 3u);
    for (const SimRecord& r : requests) EXPECT_EQ(r.seq, 2);  // retries repeat the sequence
    // Each gap between requests equals the wait before it. The third wait of 8 s has no request
    // after it, so it shows only in the total time.
    EXPECT_NEAR(requests[1].mono - requests[0].mono, 3.0, 0.3);
    EXPECT_NEAR(requests[2].mono - requests[1].mono, 5.5, 0.3);
}

TEST_F(RequestRig, AnswerToTheThirdTryIsASuccessAndAdvancesTheSequence) {
    Start(R"({"devices":[{"name":"slow","behaviour":{"2":{"drop_first":2}}}]})", 1);
    // Shortens the waits to 150, 275 and 400 ms. The device drops two requests, so the answer
    // comes within the third wait.
    SetProtocolTimeScale(0.05);
    core.SetServerAccount(GeneratedSimMac(0), "admin", "admin");
    DEVICE_ANSWER answer;
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0), nullptr, &answer), DEVICE_SUCCESS);
    EXPECT_GT(answer.length(), 16);
    auto requests = sim->Requests(2);
    ASSERT_EQ(requests.size(), 3u);
    for (const SimRecord& r : requests) EXPECT_EQ(r.seq, 2);
    auto waits = ui.Waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_TRUE(waits[2].byAnswer);
    // Three tries used up a single number: the request carried 2 and its answer moved the record
    // to 3. Retries alone do not advance it.
    EXPECT_EQ(Node(GeneratedSimMac(0)).sequence, 3);
    EXPECT_EQ(Node(GeneratedSimMac(0)).pending, 0);
    // The next request carries the next number.
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0)), DEVICE_SUCCESS);
    EXPECT_EQ(sim->Requests(2).back().seq, 4);
}

TEST_F(RequestRig, CancelInTheWaitDialogStopsWithoutFurtherTries) {
    Start(R"({"devices":[{"name":"mute","behaviour":{"2":{"silent":true}}}]})", 1);
    // Scripts the Cancel for the next wait dialog, so it has to be queued before the request is
    // made.
    ui.QueueWait({100});
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0)), DEVICE_CANCELLED);
    // The one request that left is logged; nothing follows it.
    ASSERT_FALSE(sim->WaitForRequests(2, 1, 5000).empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sim->Requests(2).size(), 1u);
}

TEST_F(RequestRig, LateAnswerAfterTheWaitClearsPendingButFillsNoWait) {
    Start(R"({"devices":[{"name":"late","behaviour":{"2":{"delay_ms":600}}}]})", 1);
    // Together the waits last 165 ms, while the device needs 600 ms for each answer. All three
    // answers therefore arrive after the command has given up.
    SetProtocolTimeScale(0.01);  // waits of 30, 55 and 80 ms
    core.SetServerAccount(GeneratedSimMac(0), "admin", "admin");
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0)), DEVICE_NO_ANSWER);
    // One command is outstanding, however many times it was sent.
    EXPECT_EQ(Node(GeneratedSimMac(0)).pending, 1);
    ASSERT_EQ(sim->WaitForEvents("tx", 4, 3000).size(), 4u);  // 1 discovery answer + 3 late ones
    // The receiver thread takes the first late answer some time after the simulator sent it.
    EXPECT_TRUE(PollUntil([&] { return Node(GeneratedSimMac(0)).pending == 0; }, 5000));
    int length = -1;
    // The cast picks the overload, and the null buffer asks for the length alone. Starting from -1
    // shows that the 0 was written by the call: a late answer is not kept as the last answer.
    core.GetLastAnswer(static_cast<uint32_t*>(nullptr), &length);
    EXPECT_EQ(length, 0);
}

TEST_F(RequestRig, TwoWorkersAreServedOneAfterTheOther) {
    Start(R"({"devices":[{"name":"a","behaviour":{"2":{"delay_ms":400}}},
                         {"name":"b","behaviour":{"2":{"delay_ms":400}}}]})",
          2);
    core.SetServerAccount(GeneratedSimMac(0), "admin", "admin");
    core.SetServerAccount(GeneratedSimMac(1), "admin", "admin");
    int ra = 0, rb = 0;
    // Passing a progress object makes both calls worker requests, which wait without a dialog.
    PROGRESS_INFO pa, pb;
    std::thread a([&] { ra = ReadConfig(GeneratedSimMac(0), &pa); });
    std::thread b([&] { rb = ReadConfig(GeneratedSimMac(1), &pb); });
    a.join();
    b.join();
    EXPECT_EQ(ra, DEVICE_SUCCESS);
    EXPECT_EQ(rb, DEVICE_SUCCESS);
    auto requests = sim->Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    // The second request leaves only after the first one's answer (and the 500 ms poll).
    EXPECT_GE(requests[1].mono - requests[0].mono, 0.4);
    // Which thread gets in first is up to the scheduler, so the test asks only that the two
    // requests went to different devices.
    EXPECT_NE(requests[0].mac, requests[1].mac);
}

TEST_F(RequestRig, CancelledWorkerWaitingForTheBusyFlagSendsNothing) {
    Start(R"({"devices":[{"name":"mute","behaviour":{"2":{"silent":true}}},{"name":"other"}]})", 2);
    int ra = 0, rb = 0;
    std::atomic<bool> cancel{false};
    PROGRESS_INFO pa, pb;
    pb.cancel = &cancel;
    std::thread a([&] { ra = ReadConfig(GeneratedSimMac(0), &pa); });  // holds the flag for ~16 s
    // Once the device has seen the request, the first worker is known to hold the busy flag.
    // Starting the second thread earlier could let it take the flag instead.
    EXPECT_FALSE(sim->WaitForRequests(2, 1, 10000).empty());
    std::thread b([&] { rb = ReadConfig(GeneratedSimMac(1), &pb); });
    // Longer than the 500 ms poll, so the second worker is already waiting for the flag when it is
    // cancelled.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    cancel = true;
    b.join();
    EXPECT_EQ(rb, DEVICE_CANCELLED);
    SetProtocolTimeScale(0.01);  // let the first one finish quickly
    a.join();
    EXPECT_EQ(ra, DEVICE_NO_ANSWER);
    // Every logged request belongs to the first device, so the cancelled command never left.
    for (const SimRecord& r : sim->Requests(2)) EXPECT_EQ(r.mac, GeneratedSimMac(0));
}

TEST_F(RequestRig, GuiThreadWaitsForABusyWorkerInsideACancelableWaitDialog) {
    Start(R"({"devices":[{"name":"mute","behaviour":{"2":{"silent":true}}},{"name":"other"}]})", 2);
    core.SetServerAccount(GeneratedSimMac(1), "admin", "admin");
    int ra = 0;
    PROGRESS_INFO pa;
    std::thread a([&] { ra = ReadConfig(GeneratedSimMac(0), &pa); });  // holds the flag for ~16 s
    EXPECT_FALSE(sim->WaitForRequests(2, 1, 10000).empty());

    // This thread plays the GUI thread: Cancel in the wait dialog ends its wait at once.
    ui.QueueWait({300});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadConfig(GeneratedSimMac(1)), DEVICE_CANCELLED);
    const double cancelled = SecondsSince(start);
    std::printf("GUI request behind a busy worker, cancelled after %.2f s\n", cancelled);
    EXPECT_LT(cancelled, 3.0);  // the worker holds the flag for ~16 s
    auto waits = ui.Waits();
    ASSERT_EQ(waits.size(), 1u);
    // A time-out of 0 marks the wait for the busy flag, which has no limit of its own. Waits for
    // an answer carry their time, such as 3000.
    EXPECT_EQ(waits[0].timeoutMs, 0);
    EXPECT_TRUE(waits[0].byCancel);

    // Without Cancel the dialog ends when the worker lets go, and the request goes out.
    // The worker is let go only once that dialog shows, however late this thread gets there.
    std::thread finisher([&] {
        PollUntil([&] { return ui.Waits().size() >= 2; }, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SetProtocolTimeScale(0.01);
    });
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadConfig(GeneratedSimMac(1)), DEVICE_SUCCESS);
    finisher.join();
    a.join();
    // Set back only after both threads have ended, because the scale applies to all of them.
    SetProtocolTimeScale(1.0);
    EXPECT_EQ(ra, DEVICE_NO_ANSWER);
    waits = ui.Waits();
    // The cancelled wait, the wait for the flag and at least one wait for the answer. At the
    // shortened scale the first answer wait is only 30 ms, so retries may add more.
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(waits[1].timeoutMs, 0);
    EXPECT_TRUE(waits[1].byAnswer);  // the worker let go
    std::vector<std::string> macs;
    for (const SimRecord& r : sim->Requests(2)) macs.push_back(r.mac);
    EXPECT_EQ(macs.back(), GeneratedSimMac(1));
}

TEST_F(RequestRig, WorkerGetsItsAnswerWhileTheGuiThreadIsBlocked) {
    Start(R"({"devices":[{"name":"a","behaviour":{"2":{"delay_ms":300}}}]})", 1);
    core.SetServerAccount(GeneratedSimMac(0), "admin", "admin");
    // Must come before the request, so that the whole exchange falls into the 4 s in which the GUI
    // thread handles nothing.
    ui.BlockGuiThread(4000);
    PROGRESS_INFO progress;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0), &progress), DEVICE_SUCCESS);
    const double took = SecondsSince(start);
    EXPECT_LT(took, 3.0);  // 0.3 s answer delay + at most a slice, below the 4 s block
    ui.Drain();
}

TEST_F(RequestRig, DetailsQueryCopiesTheAnswerAndIsNotParsedAsDiscoveryIntake) {
    Start(R"({"devices":[{"name":"a"}]})", 1);
    // As large as the longest answer the core keeps, so this copy is not cut.
    std::vector<uint8_t> buffer(LAST_ANSWER_SIZE);
    int length = 0;
    const size_t callsBefore = found.Count();
    EXPECT_EQ(core.GetServerDetail(GeneratedSimMac(0), buffer.data(), int(buffer.size()), &length,
                                   nullptr),
              DEVICE_SUCCESS);
    EXPECT_GT(length, 16);
    EXPECT_EQ(buffer[10], CMD_DETAILS);
    // Found calls are delivered through the UI queue. Without the drain, an unwanted call could
    // still be waiting there and the count would look right by chance.
    ui.Drain();
    EXPECT_EQ(found.Count(), callsBefore);  // left to the command that waited for it
    uint8_t small[20];
    EXPECT_EQ(core.GetServerDetail(GeneratedSimMac(0), small, sizeof small, &length, nullptr),
              DEVICE_SUCCESS);
    // A small buffer is no error: the copy is cut to 20 bytes, and the length reports what was
    // copied and not the size of the answer.
    EXPECT_EQ(length, 20);
    EXPECT_EQ(core.GetServerDetail("02-54-56-00-00-77", small, sizeof small, &length, nullptr),
              DEVICE_UNUSABLE);
}

TEST_F(RequestRig, SecondPassRotatesOverTheEndpointsWithFreshTimeOuts) {
    Start(R"({"devices":[{"name":"mute","behaviour":{"2":{"silent":true}}}]})", 1);
    // Normally only one endpoint binds 8097; a second one on another port shows the rotation.
    ASSERT_TRUE(
        CoreTestAccess::AdoptEndpoint(core, new CBroadcastSocket(&core, "", MANAGEMENT_PORT + 1)));
    ASSERT_EQ(core.GetEndpointCount(), 2);
    // Discovery has already used the sockets, so the test compares differences and not totals.
    const long first0 = CoreTestAccess::EndpointSendCount(core, 0),
               first1 = CoreTestAccess::EndpointSendCount(core, 1);
    SetProtocolTimeScale(0.01);
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0)), DEVICE_NO_ANSWER);
    // Pass 1: three tries through endpoint 0; pass 2: 1, 0, 1.
    EXPECT_EQ(CoreTestAccess::EndpointSendCount(core, 0) - first0, 4);
    EXPECT_EQ(CoreTestAccess::EndpointSendCount(core, 1) - first1, 2);
    // The record keeps the endpoint of the last try.
    EXPECT_EQ(Node(GeneratedSimMac(0)).endpointIndex, 1);
    std::vector<int> timeouts;
    for (const auto& w : ui.Waits()) timeouts.push_back(w.timeoutMs);
    // The second pass starts again at the first wait instead of growing further: 3000, 5500 and
    // 8000 ms at scale 0.01, twice.
    EXPECT_EQ(timeouts, (std::vector<int>{30, 55, 80, 30, 55, 80}));
    // Six requests were sent, but the simulator logs four, as many as went through endpoint 0.
    EXPECT_EQ(sim->Requests(2).size(), 4u);
}

TEST_F(RequestRig, OversizedAnswerIsKeptUpToTheAnswerLimit) {
    // 30000 payload bytes: 150 entries of tag 99 with 198 bytes each.
    std::string hex;
    for (int i = 0; i < 150; ++i) {
        // Two hex digits make one byte: 63 is tag 99 and c6 is the length 198. Each entry thus
        // takes 2 + 198 = 200 bytes, and 150 of them give 30000.
        hex += "63c6";
        hex += std::string(198 * 2, '4');
    }
    const std::string config =
        R"({"devices":[{"name":"big","behaviour":{"2":{"raw_hex":")" + hex + R"("}}}]})";
    Start(config.c_str(), 1);
    core.SetServerAccount(GeneratedSimMac(0), "admin", "admin");
    DEVICE_ANSWER answer;
    EXPECT_EQ(ReadConfig(GeneratedSimMac(0), nullptr, &answer), DEVICE_SUCCESS);
    // The excess is cut off and the command still succeeds. The stored last answer below has the
    // same limit.
    EXPECT_EQ(answer.length(), LAST_ANSWER_SIZE);
    int length = 0;
    core.GetLastAnswer(static_cast<uint32_t*>(nullptr), &length);
    EXPECT_EQ(length, LAST_ANSWER_SIZE);
}

// ---- login ----

TEST_F(RequestRig, LoginTable) {
    Start(R"({"devices":[{"name":"NAS1","admin":{"name":"admin","password":"s3cret"}}]})", 1);
    const std::string mac = GeneratedSimMac(0);
    // One showing of the login dialog: the code it ends with and what was typed. In wxWidgets 5100
    // is wxID_OK and 5101 is wxID_CANCEL.
    struct Step {
        int result;
        const char* name;
        const char* password;
    };
    // The steps are queued before the call and used one per showing, so showings must equal their
    // number; a step left over would answer the dialog of the next case. The right account stands
    // last because the checks after the loop read the account it stored.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int expected;
        int showings;
        size_t loginRequests;  // command-3 requests the device sees
        bool rejectedMessage;
    } cases[] = {
        {"wrong account", {{5100, "admin", "nope"}}, DEVICE_LOGIN_REJECTED, 1, 1, true},
        {"cancel", {{5101, "", ""}}, DEVICE_CANCELLED, 1, 0, false},
        {"empty name shows the dialog again",
         {{5100, "", ""}, {5100, "admin", "s3cret"}},
         DEVICE_SUCCESS,
         2,
         1,
         false},
        {"empty name then cancel", {{5100, "", ""}, {5101, "", ""}}, DEVICE_CANCELLED, 2, 0, false},
        {"right account", {{5100, "admin", "s3cret"}}, DEVICE_SUCCESS, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& s : c.steps) ui.QueueLogin({s.result, s.name, s.password});
        // The UI and the simulator serve all cases and keep counting, so each case is judged by
        // the difference.
        const int showingsBefore = ui.LoginShowings();
        const size_t messagesBefore = ui.Messages().size();
        const size_t requestsBefore = sim->Requests(3).size();
        EXPECT_EQ(core.LoginCheck(mac), c.expected);
        EXPECT_EQ(ui.LoginShowings() - showingsBefore, c.showings);
        // An empty name or a Cancel is settled in the dialog and costs no request; only a
        // filled-in account reaches the device.
        EXPECT_EQ(sim->Requests(3).size() - requestsBefore, c.loginRequests);
        const auto messages = ui.Messages();
        EXPECT_EQ(messages.size() - messagesBefore, c.rejectedMessage ? 1u : 0u);
        if (c.rejectedMessage && !messages.empty()) {
            EXPECT_EQ(messages.back().text, "Incorrect name or password, please try again.");
            EXPECT_EQ(messages.back().caption, "Error");
        }
    }
    // The dialog was opened for this device with the stored name.
    const auto logins = ui.Logins();
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins[0].serverName, "NAS1");
    EXPECT_EQ(logins[0].prefilledName, "admin");
    // The accepted account is stored and sent with later commands.
    SERVER_NODE n = Node(mac);
    EXPECT_STREQ(n.adminName, "admin");
    EXPECT_STREQ(n.adminPassword, "s3cret");
    EXPECT_EQ(ReadConfig(mac), DEVICE_SUCCESS);
    // Copied because Requests returns a temporary vector; a pointer into it would dangle after
    // this statement.
    const SimRecord config = sim->Requests(2).back();
    ASSERT_NE(config.Find(TAG_USER_NAME), nullptr);
    EXPECT_EQ(config.Find(TAG_USER_NAME)->text.value_or(""), "admin");
    EXPECT_TRUE(sim->CheckAccount(mac, "admin", "s3cret"));
}

TEST_F(RequestRig, LoginCutsNameAndPasswordToSixteenCharacters) {
    Start(
        R"({"devices":[{"name":"NAS1","admin":{"name":"abcdefghijklmnop","password":"0123456789abcdef"}}]})",
        1);
    // Both texts have 20 characters, while the device's account has 16 of each. The login can
    // succeed only if both are cut before sending.
    ui.QueueLogin({5100, "abcdefghijklmnopqrst", "0123456789abcdefghij"});
    EXPECT_EQ(core.LoginCheck(GeneratedSimMac(0)), DEVICE_SUCCESS);
    const SimRecord login = sim->Requests(3).back();
    ASSERT_NE(login.Find(TAG_USER_NAME), nullptr);
    EXPECT_EQ(login.Find(TAG_USER_NAME)->text.value_or(""), "abcdefghijklmnop");
    ASSERT_NE(login.Find(TAG_PASSWORD), nullptr);
    EXPECT_EQ(login.Find(TAG_PASSWORD)->len, 17);  // 16 characters and the NUL
    EXPECT_STREQ(Node(GeneratedSimMac(0)).adminPassword, "0123456789abcdef");
}

TEST_F(RequestRig, SkipPasswordCheckSucceedsWithoutDialogOrTraffic) {
    Start(R"({"devices":[{"name":"NAS1"}]})", 1);
    core.m_skipPasswordCheck = true;
    core.SetServerAccount(GeneratedSimMac(0), "keep", "this");
    EXPECT_EQ(core.LoginCheck(GeneratedSimMac(0)), DEVICE_SUCCESS);
    EXPECT_EQ(core.LoginCheck("02-54-56-00-00-77"), DEVICE_SUCCESS);  // not even a lookup
    EXPECT_EQ(ui.LoginShowings(), 0);
    // Gives a stray login request time to reach the simulator's log before the log is taken to be
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sim->Requests(3).empty());
    EXPECT_STREQ(Node(GeneratedSimMac(0)).adminPassword, "this");
}

TEST_F(RequestRig, StoredLoginUsesTheRecordsAccount) {
    Start(R"({"devices":[{"name":"NAS1","admin":{"name":"admin","password":"pw"}}]})", 1);
    SetProtocolTimeScale(0.05);
    core.SetServerAccount(GeneratedSimMac(0), "admin", "wrong");
    EXPECT_EQ(core.CheckStoredLogin(GeneratedSimMac(0)), DEVICE_LOGIN_REJECTED);
    ASSERT_EQ(ui.Messages().size(), 1u);
    core.SetServerAccount(GeneratedSimMac(0), "admin", "pw");
    core.m_skipPasswordCheck = true;  // does not affect the stored login
    EXPECT_EQ(core.CheckStoredLogin(GeneratedSimMac(0)), DEVICE_SUCCESS);
    EXPECT_EQ(sim->Requests(3).size(), 2u);
    // The stored login needs the device's record, so an unknown address fails here, although the
    // skipping LoginCheck accepts the same address.
    EXPECT_EQ(core.CheckStoredLogin("02-54-56-00-00-77"), DEVICE_UNUSABLE);
}

// ---- rediscovery while a request is on its way ----

// The device announces itself after our request arrived and before its answer leaves: the
// answer still ends the first try.
TEST_F(RequestRig, AnnouncementBetweenRequestAndAnswerKeepsTheFirstTry) {
    // Device 1 leaves out model and version, so that its announcement asks for details.
    Start(R"({"devices":[{"name":"complete","behaviour":{"2":{"delay_ms":1000}}},
                         {"name":"incomplete","model":null,"version":null,
                          "behaviour":{"2":{"delay_ms":1000}}}]})",
          2);
    for (int device = 0; device < 2; ++device) {
        const std::string mac = GeneratedSimMac(device);
        SCOPED_TRACE(mac);
        core.SetServerAccount(mac, "admin", "admin");
        const size_t waitsBefore = ui.Waits().size();
        // Writes a marker into the simulator's log, which the search below uses to find the part
        // that belongs to this device.
        ASSERT_TRUE(sim->Mark("request " + mac));
        std::thread announcer([&] {
            // The log also holds the request of the device before, so device 0 waits for one entry
            // and device 1 for two. The answer delay of 1000 ms leaves room for the announcement
            // to go out first.
            if (!sim->WaitForRequests(2, size_t(device) + 1, 5000).empty()) sim->Announce(mac);
        });
        EXPECT_EQ(ReadConfig(mac), DEVICE_SUCCESS);
        announcer.join();
        size_t requests = 0;
        // Adds 1 for each request of this device, since the log covers both.
        for (const SimRecord& r : sim->Requests(2)) requests += r.mac == mac;
        EXPECT_EQ(requests, 1u);
        EXPECT_EQ(ui.Waits().size() - waitsBefore, 1u);
        EXPECT_EQ(Node(mac).pending, 0);
        // The announcement did come between the request and its answer. The simulator logs
        // an answer after sending it, so its record may still be on its way.
        double request = -1, announcement = -1, answer = -1;
        sim->WaitFor(
            [&](const std::vector<SimRecord>& log) {
                // The search runs again on each look at the growing log, so it starts from nothing
                // every time.
                request = announcement = answer = -1;
                bool inCase = false;
                for (const SimRecord& r : log) {
                    // Turns true at this device's marker and false again at any other.
                    if (r.event == "mark") inCase = r.raw.value("text", "") == "request " + mac;
                    if (!inCase) continue;
                    if (r.event == "rx" && r.cmd == CMD_READ_CONFIG && request < 0)
                        request = r.mono;
                    // Only the first discovery packet after the request counts. The answers to the
                    // discovery in Start lie before the marker and are left out by inCase.
                    if (r.event == "tx" && r.cmd == CMD_DISCOVERY && request >= 0 &&
                        announcement < 0)
                        announcement = r.mono;
                    if (r.event == "tx" && r.cmd == CMD_READ_CONFIG && answer < 0) answer = r.mono;
                }
                return answer >= 0;
            },
            5000);
        // A time that was not found stays -1, so a missing announcement or answer fails these
        // comparisons.
        EXPECT_GT(announcement, request);
        EXPECT_GT(answer, announcement);
    }
}

// ---- tag lists that cannot be sent ----

TEST_F(RequestRig, CommandWithARefusedTagIsNotSent) {
    Start(R"({"devices":[{"name":"a"}]})", 1);
    const std::string mac = GeneratedSimMac(0);
    core.SetServerAccount(mac, "admin", "admin");
    struct Case {
        const char* what;
        std::function<void(PACKET_TAG_LIST&)> add;
    } cases[] = {
        {"name over its limit",
         [](PACKET_TAG_LIST& l) {
             // A single value that is too long: 300 characters are refused for this tag.
             AddTagString(l, TAG_SERVER_NAME, std::string(300, 'n').c_str());
         }},
        {"full list",
         [](PACKET_TAG_LIST& l) {
             while (l.count < PACKET_TAG_MAX_ENTRIES) AddTagInt(l, TAG_DISK_SLOTS, 1);
             // The loop has taken all entries, so this tag finds no room. The command must then
             // fail as a whole and not go out without the name.
             AddTagString(l, TAG_SERVER_NAME, "late");
         }},
        {"payload larger than a datagram",
         [](PACKET_TAG_LIST& l) {
             // Each value is of a permitted size, so no single tag is refused for its length; only
             // the sum of all entries is too large to send.
             const std::string value(PACKET_MAX_PLAIN_VALUE, 'v');
             while (l.count < PACKET_TAG_MAX_ENTRIES)
                 AddTagBytes(l, TAG_SERVER_NAME, value.data(), int(value.size()));
         }},
    };
    const size_t waitsBefore = ui.Waits().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal has to come before anything is sent. A request that did go out would start a
        // wait of 20000 ms, and the check after the loop would count it.
        EXPECT_EQ(core.RunDeviceCommand(
                      mac, CMD_SET_SERVER_NAME,
                      [&](const SERVER_NODE&, PACKET_TAG_LIST& tags) { c.add(tags); }, nullptr,
                      20000, JUDGE_S1),
                  DEVICE_UNUSABLE);
    }
    EXPECT_EQ(ui.Waits().size(), waitsBefore);
    // A command that was refused leaves nothing outstanding in the device's record.
    EXPECT_EQ(Node(mac).pending, 0);
    // A request sent afterwards is answered; nothing went out before it.
    EXPECT_EQ(ReadConfig(mac), DEVICE_SUCCESS);
    EXPECT_TRUE(sim->Requests(CMD_SET_SERVER_NAME).empty());
    EXPECT_EQ(sim->Requests(CMD_READ_CONFIG).size(), 1u);
}

}  // namespace
}  // namespace tavori::test
