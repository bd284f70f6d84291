// Discovery intake without a network: datagrams handed straight to OnDatagram, callbacks
// posted to the scripted GUI thread.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "DeviceDatagram.h"
#include "HelpersVersion.h"
#include "Ravlo_NAS_Dll.h"
#include "ScriptedUi.h"

namespace tavori::test {
namespace {

const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF};
const uint32_t kSender = 0x0A000002;  // 10.0.0.2

// Keeps copies of the node and texts, so the checks made after the callback do not depend on how
// long its pointers stay valid.
struct Call {
    SERVER_NODE node;
    std::string ip, version, model, mac, cloud, empty;
    void* user;
    bool onGui;
};

// Calls arrive on the scripted GUI thread while the test thread reads them, so the list is guarded
// by the mutex. The callback is a plain function pointer; the recorder comes back to it through
// the user pointer.
struct Recorder {
    ScriptedUi* ui = nullptr;
    std::mutex m;
    std::vector<Call> calls;
    static int Cb(SERVER_NODE* n, const char* ip, const char* ver, const char* model,
                  const char* mac, const char* cloud, void* user, const char* empty) {
        auto* r = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        r->calls.push_back(
            {*n, ip, ver, model, mac, cloud, empty, user, r->ui && r->ui->IsDispatcherThread()});
        return 0;
    }
};

class DiscoveryIntake : public ::testing::Test {
protected:
    void SetUp() override {
        rec.ui = &ui;
        core.SetUiBridge(&ui);
        core.SetCallback(&Recorder::Cb, 0, &rec);
    }
    void TearDown() override {
        // Cleared before the drain, so calls still waiting in the queue are not delivered to the
        // recorder.
        core.SetCallback(nullptr, 0, nullptr);
        ui.Drain();  // a call already running finishes before the recorder goes
    }
    // The record is updated before OnDatagram returns, so a test may inspect the core straight
    // after Feed. Only the callbacks arrive later and need Calls to wait for them.
    void Feed(const std::vector<uint8_t>& d, uint32_t sender = kSender) {
        core.OnDatagram(sender, d.data(), int(d.size()));
    }
    // Drains before locking: a waiting callback needs the same mutex, so draining with it held
    // could block for good.
    std::vector<Call> Calls() {
        ui.Drain();
        std::lock_guard<std::mutex> lock(rec.m);
        return rec.calls;
    }
    // ASSERT macros need a void function, so an unlisted MAC is reported with EXPECT and the test
    // carries on.
    SERVER_NODE Node(const char* mac = "00-08-9B-AB-CD-EF") {
        SERVER_NODE n;
        EXPECT_GE(core.GetServerByMac(mac, &n), 0);
        return n;
    }
    // Name, model and version are what an answer needs to leave no details request pending. Tests
    // that look at pending or count callbacks build on this. The version bytes 0x35 and 0x02 read
    // as 3, 5 and 2, shown as "3.52".
    static DeviceDatagram Complete(const uint8_t* mac = kMac) {
        DeviceDatagram d(mac);
        const uint8_t version[2] = {0x35, 0x02};
        d.Text(TAG_SERVER_NAME, "NAS1")
            .Text(TAG_MODEL_NAME, "RV-420")
            .Bytes(TAG_FIRMWARE_VERSION, version, 2);
        return d;
    }

    // Members are destroyed in reverse order, so the core goes first, while the bridge and the
    // recorder it points to still exist.
    ScriptedUi ui;
    Recorder rec;
    Ravlo_NAS_Dll core;
};

TEST_F(DiscoveryIntake, SameDeviceThreeTimesIsOneRecordAndThreeCallbacksOnTheGuiThread) {
    for (int i = 0; i < 3; ++i) Feed(Complete().Build());
    EXPECT_EQ(core.GetServerCount(), 1);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& c : calls) {
        EXPECT_TRUE(c.onGui);
        EXPECT_EQ(c.ip, "10.0.0.2");
        EXPECT_EQ(c.version, "3.52");
        EXPECT_EQ(c.model, "RV-420");
        EXPECT_EQ(c.mac, "00-08-9B-AB-CD-EF");
        EXPECT_EQ(c.cloud, "--");
        EXPECT_EQ(c.empty, "");
        EXPECT_EQ(c.user, &rec);
        EXPECT_STREQ(c.node.name, "NAS1");
    }
    // The lookup ignores case and accepts a null destination when only the index is wanted.
    EXPECT_EQ(core.GetServerByMac("00-08-9b-ab-cd-ef", nullptr), 0);
}

TEST_F(DiscoveryIntake, CallbackTextsUseBuildDisplayModelAndCloudHost) {
    Feed(Complete()
             .Text(TAG_FIRMWARE_BUILD, "20261201")
             .Text(TAG_DISPLAY_MODEL, "Ravlo 420")
             .Text(TAG_CLOUD_HOST, "nas1.cloud.invalid")
             .Build());
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The build text is added in brackets, and the display model replaces the model name in the
    // callback.
    EXPECT_EQ(calls[0].version, "3.52 (20261201)");
    EXPECT_EQ(calls[0].model, "Ravlo 420");
    EXPECT_EQ(calls[0].cloud, "nas1.cloud.invalid");
}

TEST_F(DiscoveryIntake, IncompleteAnswerGetsDefaultsAndAPendingDetailsRequest) {
    DeviceDatagram d(kMac);
    d.Text(TAG_SERVER_NAME, "NAS1");
    Feed(d.Build());
    SERVER_NODE n = Node();
    EXPECT_STREQ(n.model, "NAS");
    EXPECT_STREQ(n.versionText, "--");
    // Model and version were missing, so the record asks for details. Until the reply comes it
    // shows "NAS" and "--".
    EXPECT_EQ(n.pending, 1);
    EXPECT_EQ(n.pendingCommand, CMD_DETAILS);
    EXPECT_EQ(n.sequence, 1);

    // The details answer (sequence 3) fills the record and calls back again.
    const uint8_t version[8] = {0x35, 254, 'a', 'b', 'c', 0, 0, 0};
    DeviceDatagram details(kMac, CMD_DETAILS);
    details.Sequence(3)
        .Bytes(TAG_FIRMWARE_VERSION, version, 8)
        .Text(TAG_MODEL_NAME, "RV-420")
        .Text(TAG_INTERNAL_MODEL, "RV4")
        .Int(TAG_DISK_SLOTS, 4)
        .Int(TAG_LAN_PORT_COUNT, 2);
    // Sent from another address on purpose: the record is found by MAC, and the callback reports
    // the new sender. The answer carries no name, so "NAS1" from the first answer has to survive.
    Feed(details.Build(), 0x0A000003);
    n = Node();
    EXPECT_STREQ(n.model, "RV-420");
    EXPECT_STREQ(n.internalModel, "RV4");
    EXPECT_STREQ(n.versionText, "3.5.abc");
    EXPECT_STREQ(n.name, "NAS1");
    EXPECT_EQ(n.diskSlots, 4);
    EXPECT_EQ(n.lanPortCount, 2);
    EXPECT_EQ(n.sequence, 3);
    EXPECT_EQ(n.pending, 0);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].ip, "10.0.0.3");
    EXPECT_EQ(calls[1].version, "3.5.abc");
    EXPECT_EQ(calls[1].cloud, "--");

    // A second details answer is not pending any more: dropped.
    Feed(details.Build());
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(DiscoveryIntake, ServerTypeKestrumInAnyCaseNamesTheModel) {
    const uint8_t version[2] = {0x35, 0x02};
    DeviceDatagram d(kMac);
    // The device sends a server type and no model. The stored model takes the fixed spelling
    // "Kestrum", not the bytes received.
    d.Text(TAG_SERVER_TYPE, "kESTRUM").Bytes(TAG_FIRMWARE_VERSION, version, 2);
    Feed(d.Build());
    SERVER_NODE n = Node();
    EXPECT_STREQ(n.model, "Kestrum");
    EXPECT_EQ(n.pending, 0);  // complete: no details request on that account
}

// Tag 201 gives the level itself. The result tag alone gives a fixed level whatever its value,
// here -7, and with neither the level is 0.
TEST_F(DiscoveryIntake, ProtocolLevelFromTag201OrTheResultTag) {
    const uint8_t m1[6] = {2, 0, 0, 0, 0, 1}, m2[6] = {2, 0, 0, 0, 0, 2},
                  m3[6] = {2, 0, 0, 0, 0, 3};
    Feed(Complete(m1).Int(TAG_PROTOCOL_LEVEL, 0x03010192).Build());
    Feed(Complete(m2).Int(TAG_RESULT, -7).Build());
    Feed(Complete(m3).Build());
    EXPECT_EQ(Node("02-00-00-00-00-01").protocolLevel, 0x03010192u);
    EXPECT_EQ(Node("02-00-00-00-00-02").protocolLevel, PROTOCOL_LEVEL_RESULT_ONLY);
    EXPECT_EQ(Node("02-00-00-00-00-03").protocolLevel, 0u);
}

// Slots 1 and 2 are filled whatever the count says, and higher ones up to the count, at most 8.
// The record keeps the count as sent, even 1000000 or -5, so code that loops over slots must apply
// the limit itself.
TEST_F(DiscoveryIntake, MacSlotsFollowTheLanPortCountUpToEight) {
    struct Case {
        int ports;
        int filledUpTo;
    } cases[] = {{1, 2}, {4, 4}, {12, 8}, {1000000, 8}, {-5, 2}};
    for (const Case& c : cases) {
        DeviceDatagram d = Complete();
        d.Int(TAG_LAN_PORT_COUNT, c.ports);
        const uint8_t slot1[6] = {0xA1, 1, 1, 1, 1, 1}, slot2[6] = {0xA2, 2, 2, 2, 2, 2};
        d.Bytes(TAG_MAC_ADDRESS, slot1, 6).Bytes(TAG_LAN2_MAC_ADDRESS, slot2, 6);
        for (int k = 3; k <= 8; ++k) {
            const uint8_t mac[6] = {uint8_t(0xA0 + k), 3, 3, 3, 3, 3};
            d.Bytes(TAG_PORT_MAC_BASE + uint32_t(k - 3), mac, 6);
        }
        // Each case feeds the same MAC. The last one, -5, follows a case that filled all eight
        // slots, so it also shows that slots 3 to 8 are emptied by a new answer.
        Feed(d.Build());
        SERVER_NODE n = Node();
        SCOPED_TRACE(c.ports);
        EXPECT_EQ(n.lanPortCount, c.ports);
        EXPECT_EQ(n.macSlots[0][0], 0xA1);
        EXPECT_EQ(n.macSlots[1][0], 0xA2);
        for (int k = 3; k <= 8; ++k)
            EXPECT_EQ(n.macSlots[k - 1][0], k <= c.filledUpTo ? 0xA0 + k : 0) << "slot " << k;
    }
}

TEST_F(DiscoveryIntake, SlotOneDefaultsToTheHeaderMac) {
    Feed(Complete().Build());
    SERVER_NODE n = Node();
    EXPECT_EQ(0, std::memcmp(n.macSlots[0], kMac, 6));
    EXPECT_EQ(0, std::memcmp(n.headerMac, kMac, 6));
}

// The user name follows the latest answer, and one without the tag empties it. The password was
// set locally and is not part of an answer, so it must outlive each replacement of the record.
TEST_F(DiscoveryIntake, RediscoveryKeepsThePasswordAndTakesTheNewName) {
    Feed(Complete().Text(TAG_USER_NAME, "admin").Build());
    ASSERT_EQ(core.SetServerAccount("00-08-9b-ab-cd-ef", "admin", "secret"), 0);
    Feed(Complete().Text(TAG_USER_NAME, "operator").Build());
    SERVER_NODE n = Node();
    EXPECT_STREQ(n.adminName, "operator");
    EXPECT_STREQ(n.adminPassword, "secret");
    Feed(Complete().Build());
    n = Node();
    EXPECT_STREQ(n.adminName, "");
    EXPECT_STREQ(n.adminPassword, "secret");
    EXPECT_EQ(core.GetServerCount(), 1);
}

TEST_F(DiscoveryIntake, RecordsStayInOrderOfFirstDiscovery) {
    const uint8_t a[6] = {2, 0, 0, 0, 0, 0xA}, b[6] = {2, 0, 0, 0, 0, 0xB};
    Feed(Complete(a).Build());
    Feed(Complete(b).Build());
    // A known MAC is replaced at its old index, so a row's position stays valid when the device
    // answers again.
    Feed(Complete(a).Text(TAG_SERVER_NAME, "renamed").Build());
    SERVER_NODE n;
    ASSERT_TRUE(core.GetServerAt(0, &n));
    EXPECT_STREQ(n.macText, "02-00-00-00-00-0A");
    ASSERT_TRUE(core.GetServerAt(1, &n));
    EXPECT_STREQ(n.macText, "02-00-00-00-00-0B");
    EXPECT_FALSE(core.GetServerAt(2, &n));
    EXPECT_FALSE(core.GetServerAt(-1, &n));
}

// The first byte holds two digits, one in each half: 0x41 is "4.1". A second byte of 254 means no
// sub-version; otherwise it is appended, so 7 gives "4.17". In the long form the text follows,
// after a dot only when there is no sub-version. It may fill all six bytes without a terminator,
// as "betaxy" does. The flag affects only the long form.
TEST(FormatVersionText, TheFourForms) {
    const uint8_t two[2] = {0x35, 0x02}, twoNone[2] = {0x35, 254};
    const uint8_t eight[8] = {0x35, 254, 'a', 'b', 'c', 0, 0, 0};
    const uint8_t eightSub[8] = {0x41, 7, 'b', 'e', 't', 'a', 'x', 'y'};
    EXPECT_EQ(FormatVersionText(two, 2, true), "3.52");
    EXPECT_EQ(FormatVersionText(twoNone, 2, true), "3.5");
    EXPECT_EQ(FormatVersionText(twoNone, 2, false), "3.5");
    EXPECT_EQ(FormatVersionText(eight, 8, true), "3.5.abc");
    EXPECT_EQ(FormatVersionText(eight, 8, false), "w3.5.abc");
    EXPECT_EQ(FormatVersionText(eightSub, 8, true), "4.17betaxy");
    const uint8_t one[1] = {0x35};
    EXPECT_EQ(FormatVersionText(one, 1, true), "3.50");  // no sub-version byte at all
}

// The trailer word is where the flag of FormatVersionText comes from: 1 selects the form with the
// "w".
TEST_F(DiscoveryIntake, TrailerWordOneMakesTheLongVersionBeginWithW) {
    const uint8_t eight[8] = {0x35, 254, 'a', 'b', 'c', 0, 0, 0};
    DeviceDatagram d(kMac);
    d.Trailer(1).Text(TAG_MODEL_NAME, "RV-420").Bytes(TAG_FIRMWARE_VERSION, eight, 8);
    Feed(d.Build());
    EXPECT_STREQ(Node().versionText, "w3.5.abc");
}

TEST_F(DiscoveryIntake, DroppedDatagramsRecordNothing) {
    const uint8_t zero[6] = {0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> shortOne = Complete().Build();
    // One byte less than the 16-byte header.
    shortOne.resize(15);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than the header", shortOne},
        {"client marker", Complete().Marker("Cl").Build()},
        {"zero MAC", Complete(zero).Build()},
        {"details from an unlisted MAC",
         DeviceDatagram(kMac, CMD_DETAILS).Text(TAG_MODEL_NAME, "X").Build()},
        {"login answer nobody asked for", DeviceDatagram(kMac, CMD_LOGIN_CHECK).Build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feed(c.bytes);
        // The cases share one core, so the list must still be empty after each of them.
        EXPECT_EQ(core.GetServerCount(), 0);
    }
    Feed(std::vector<uint8_t>{});
    // A null pointer with a positive size must be turned away before any byte is read.
    core.OnDatagram(kSender, nullptr, 100);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DiscoveryIntake, AnswerWithAnotherCommandThanThePendingOneIsDropped) {
    Feed(Complete().Build());
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);  // no endpoint: only marks pending
    SERVER_NODE n = Node();
    ASSERT_EQ(n.pending, 1);
    ASSERT_EQ(n.pendingCommand, CMD_READ_CONFIG);
    DeviceDatagram details(kMac, CMD_DETAILS);
    // Sequence 3 would be the right one (stored 1 plus 2), so only the command can be the reason
    // for dropping this answer.
    details.Sequence(3).Text(TAG_MODEL_NAME, "OTHER");
    Feed(details.Build());
    n = Node();
    EXPECT_STREQ(n.model, "RV-420");
    EXPECT_EQ(n.pending, 1);
    // The right command is accepted; a sequence other than stored + 2 leaves it alone.
    Feed(DeviceDatagram(kMac, CMD_READ_CONFIG).Sequence(7).Build());
    n = Node();
    // Pending is cleared by the command alone; the sequence decides only whether the stored number
    // moves on.
    EXPECT_EQ(n.pending, 0);
    EXPECT_EQ(n.sequence, 1);
    // The previous answer ended the pending state, so the request has to be marked again before
    // another is accepted.
    core.SendRequest(0, CMD_READ_CONFIG, nullptr, false);
    Feed(DeviceDatagram(kMac, CMD_READ_CONFIG).Sequence(3).Build());
    EXPECT_EQ(Node().sequence, 3);
    // The one call is from the discovery answer; accepted configuration answers do not notify.
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(DiscoveryIntake, OversizedAndMalformedTagsStayInsideTheirFields) {
    const std::string longName(200, 'N');  // no terminator, longer than the field
    // The text ends at the first zero byte, so the type reads as "Kestrum" and the tail after the
    // 90 zeros must not disturb the match.
    const std::string longType = "Kestrum" + std::string(90, '\0') + "junk";
    DeviceDatagram d(kMac);
    std::vector<uint8_t> raw = RawEntry(TAG_SERVER_NAME, longName);
    std::vector<uint8_t> type = RawEntry(TAG_SERVER_TYPE, longType);
    raw.insert(raw.end(), type.begin(), type.end());
    std::vector<uint8_t> build = RawEntry(TAG_FIRMWARE_BUILD, std::string(150, 'B'));
    raw.insert(raw.end(), build.begin(), build.end());
    // Finally an entry whose length runs past the end of the datagram.
    raw.push_back(TAG_INTERNAL_MODEL);
    // The entry claims 200 bytes and has one. It is ignored, while the entries before it still
    // count, so it has to stay last.
    raw.push_back(200);
    raw.push_back('x');
    d.Raw(raw);
    Feed(d.Build());
    SERVER_NODE n = Node();
    // One byte of the field is kept for the terminator, which the 200 bytes sent do not include.
    EXPECT_EQ(std::strlen(n.name), size_t(SERVER_TEXT_SIZE - 1));
    EXPECT_STREQ(n.model, "Kestrum");
    EXPECT_EQ(std::strlen(n.buildText), size_t(SERVER_TEXT_SIZE - 1));
    EXPECT_STREQ(n.internalModel, "");
    EXPECT_STREQ(n.versionText, "--");
}

TEST_F(DiscoveryIntake, RegisteringTheSameCallbackAgainKeepsCallsAlreadyPosted) {
    // Holds the GUI thread so that the posted call is still waiting when SetCallback runs;
    // otherwise it could be delivered first and the test would show nothing.
    ui.BlockGuiThread(100);
    Feed(Complete().Build());
    core.SetCallback(&Recorder::Cb, 0, &rec);  // as every search does
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(DiscoveryIntake, ClearedCallbackStopsCallsAlreadyPosted) {
    ui.BlockGuiThread(200);
    Feed(Complete().Build());
    // Unlike registering the same callback again, clearing it also cancels calls already in the
    // queue. A caller can therefore clear, drain and then release its user data, as TearDown does.
    core.SetCallback(nullptr, 0, nullptr);
    EXPECT_TRUE(Calls().empty());
}

// The list finds records through an index keyed by MAC text without regard to case, and each
// change of the list must update it. The two keys differ in case so that the lookups below cross
// over.
TEST(ServerNodeList, IndexFollowsAppendReplaceAndClear) {
    SERVER_NODE_LIST list;
    SERVER_NODE a{}, b{};
    std::strcpy(a.macText, "AA-00-00-00-00-01");
    std::strcpy(b.macText, "aa-00-00-00-00-02");
    EXPECT_EQ(list.Append(a), 0);
    EXPECT_EQ(list.Append(b), 1);
    EXPECT_EQ(list.Append(a), 0);  // same key replaces
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Find("aa-00-00-00-00-01"), 0);
    EXPECT_EQ(list.Find("AA-00-00-00-00-02"), 1);
    // The key of b is already at index 1, so it may not also take index 0, and the list stays as
    // it was.
    EXPECT_FALSE(list.Replace(0, b));  // would list one key twice
    SERVER_NODE c{};
    std::strcpy(c.macText, "AA-00-00-00-00-03");
    EXPECT_TRUE(list.Replace(0, c));
    // Replacing a record has to remove the old key as well as add the new one, or this lookup
    // would return a row that now belongs to c.
    EXPECT_EQ(list.Find("AA-00-00-00-00-01"), -1);
    EXPECT_EQ(list.Find("aa-00-00-00-00-03"), 0);
    list.Clear();
    EXPECT_EQ(list.Find("AA-00-00-00-00-03"), -1);
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
}  // namespace tavori::test
