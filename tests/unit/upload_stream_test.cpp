// The upload stream against a loopback receiver: framing, percents, reply rules, a receiver
// that closes mid-stream, the file rules. Only 127.0.0.1 is contacted.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "UploadSink.h"
#include "UploadStream.h"

namespace tavori::test {
namespace {

// Runs real uploads over a loopback connection and compares what the sender reports with what the
// receiver got. The fixture shortens the time-outs, makes files with known content and removes
// them afterwards. Most uploads go through Upload, which starts a receiver, connects, opens the
// file, streams it and then collects the receiver's record. The stream's result is 1 for success,
// -1 for failure and -2 for a cancel. Tests that must act between those steps, or expect the
// connection itself to be refused, drive the socket and file objects directly.
constexpr uint32_t kLoopback = 0x7F000001;

class UploadStreamTest : public testing::Test {
protected:
    void SetUp() override {
        m_saved = GetUploadTiming();
        UploadTiming fast;
        fast.connectTimeoutMs = 2000;
        fast.ioTimeoutMs = 1500;
        fast.oldDeviceWaitSteps = 5;
        fast.oldDeviceStepMs = 100;
        SetUploadTiming(fast);
        char tmpl[] = "/tmp/tavori-upload-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        SetUploadTiming(m_saved);
        for (const std::string& f : m_files) ::unlink(f.c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string File(const std::string& name, size_t size) {
        const std::string path = m_dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        for (size_t i = 0; i < size; ++i) std::fputc(int((i * 7 + 3) & 0xFF), f);
        std::fclose(f);
        m_files.push_back(path);
        return path;
    }
    // One upload to a fresh receiver; returns the stream's result.
    int Upload(const std::string& path, const UploadSinkBehaviour& b, bool oldDevice,
               UploadProgress& progress, uint8_t* reply, tavori::test::UploadSinkResult* got) {
        UploadSink sink(kLoopback, 0, b);
        EXPECT_TRUE(sink.Ok());
        UploadSocket socket;
        EXPECT_TRUE(socket.Connect(kLoopback, sink.Port(), 2000));
        UploadSourceFile file;
        EXPECT_TRUE(file.Open(path));
        const int r = StreamUploadFile(socket, file, oldDevice, progress, reply);
        const auto results = sink.WaitResults(1, 5000);
        EXPECT_EQ(results.size(), 1u);
        if (got && !results.empty()) *got = results[0];
        EXPECT_FALSE(socket.IsConnected());
        return r;
    }
    UploadTiming m_saved;
    std::string m_dir;
    std::vector<std::string> m_files;
};

TEST_F(UploadStreamTest, TenThousandBytesArriveWithLengthPrefixAndMappedPercents) {
    const std::string path = File("fw.img", 10000);
    std::atomic<uint32_t> percent{0};
    std::vector<uint32_t> seen;
    UploadProgress p;
    p.percent = &percent;
    p.rangeStart = 10;
    p.rangeEnd = 20;
    p.observer = [&](uint32_t v) { seen.push_back(v); };
    uint8_t reply = 0;
    tavori::test::UploadSinkResult got;
    EXPECT_EQ(Upload(path, UploadSinkBehaviour{}, false, p, &reply, &got), 1);
    EXPECT_EQ(got.prefix, (std::vector<uint8_t>{0x00, 0x00, 0x27, 0x10}));
    ASSERT_EQ(got.received, 10000u);
    for (size_t i = 0; i < got.data.size(); ++i)
        ASSERT_EQ(got.data[i], uint8_t((i * 7 + 3) & 0xFF)) << i;
    EXPECT_EQ(seen, (std::vector<uint32_t>{5, 14, 18, 20, 20}));
    EXPECT_EQ(percent.load(), 20u);
    EXPECT_EQ(reply, '1');
}

TEST_F(UploadStreamTest, FileFormPercentsRunFrom0To100) {
    const std::string path = File("f.bin", 10000);
    std::vector<uint32_t> seen;
    UploadProgress p;
    p.mapRange = false;
    p.rangeStart = 70;  // not read in this form
    p.rangeEnd = 80;
    p.observer = [&](uint32_t v) { seen.push_back(v); };
    EXPECT_EQ(Upload(path, UploadSinkBehaviour{}, false, p, nullptr, nullptr), 1);
    // The same blocks without the range: 4096 of 10000 is 40 and 8192 is 81, fractions dropped.
    EXPECT_EQ(seen, (std::vector<uint32_t>{5, 40, 81, 100, 100}));
}

TEST_F(UploadStreamTest, FileOfManySystemCallsArrivesByteExactWithAPercentPerBlock) {
    // Several megabytes and a partial last block: the data leaves in many calls, some of
    // which the kernel takes only in part; every 4096-byte block still reports its percent.
    const size_t size = (3 << 20) + 1234;
    const std::string path = File("big.img", size);
    uint64_t expectedSum = tavori::test::FNV_START;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = uint8_t((i * 7 + 3) & 0xFF);
        expectedSum = tavori::test::Fnv1a(expectedSum, &b, 1);
    }
    std::vector<uint32_t> seen;
    UploadProgress p;
    p.rangeStart = 10;
    p.rangeEnd = 90;
    p.observer = [&](uint32_t v) { seen.push_back(v); };
    UploadSinkBehaviour b;
    b.keepData = false;
    tavori::test::UploadSinkResult got;
    EXPECT_EQ(Upload(path, b, false, p, nullptr, &got), 1);
    EXPECT_EQ(got.announced, size);
    EXPECT_EQ(got.received, size);
    EXPECT_EQ(got.checksum, expectedSum);
    std::vector<uint32_t> expected{5};
    for (uint64_t sent = 4096;; sent += 4096) {
        expected.push_back(p.Mapped(std::min<uint64_t>(sent, size), size));
        if (sent >= size) break;
    }
    expected.push_back(90);
    EXPECT_EQ(seen, expected);
}

TEST_F(UploadStreamTest, PercentArithmeticDoesNotWrapForLargeFiles) {
    UploadProgress p;
    p.rangeStart = 10;
    p.rangeEnd = 90;
    // 80 x 4 GiB overflows 32 bits many times over.
    const uint64_t len = 0xFFFFFFFEull;
    EXPECT_EQ(p.Mapped(len / 2, len), 50u);
    // 80 x 100000000 is 8000000000, already past the 32-bit limit of about 4.29 thousand million.
    // Half of the 80-wide range on top of 10 gives 50.
    EXPECT_EQ(p.Mapped(100000000, 200000000), 50u);
    EXPECT_EQ(p.Mapped(len, len), 90u);
    p.mapRange = false;
    // One byte short of the end rounds down to 99, so 100 is not shown early.
    EXPECT_EQ(p.Mapped(len - 1, len), 99u);
}

TEST_F(UploadStreamTest, ReplyTable) {
    const std::string path = File("fw.img", 5000);
    struct Case {
        const char* what;
        UploadSinkBehaviour b;
        bool oldDevice;
        int expected;
        uint8_t reply;
    };
    UploadSinkBehaviour one, two, zero, closeNoByte, silent, oldTwoThenZero, oldTwoThenOne,
        oldTwoClose;
    two.byte = '2';
    zero.byte = '0';
    closeNoByte.reply = UploadSinkBehaviour::kCloseNoByte;
    silent.reply = UploadSinkBehaviour::kSilent;
    silent.silentMs = 2500;  // longer than the shortened 1.5 s read time-out
    oldTwoThenZero.byte = '2';
    oldTwoThenZero.secondByte = '0';
    oldTwoThenOne.byte = '2';
    oldTwoThenOne.secondByte = '1';
    oldTwoClose.byte = '2';
    const Case cases[] = {
        {"1", one, false, 1, '1'},
        {"2 at a new level", two, false, 1, '2'},
        {"0", zero, false, -1, '0'},
        {"close without a byte", closeNoByte, false, -1, 0},
        {"no byte within the time-out", silent, false, -1, 0},
        {"old device: 2 then 0", oldTwoThenZero, true, -1, '0'},
        {"old device: 2 then 1", oldTwoThenOne, true, 1, '1'},
        {"old device: 2 then close keeps the 2", oldTwoClose, true, 1, '2'},
    };
    for (const Case& c : cases) {
        UploadProgress p;
        uint8_t reply = 0xEE;
        EXPECT_EQ(Upload(path, c.b, c.oldDevice, p, &reply, nullptr), c.expected) << c.what;
        EXPECT_EQ(reply, c.reply) << c.what;
    }
}

TEST_F(UploadStreamTest, CancelDuringTheOldDeviceWait) {
    // Starts from the fixture's short values and lengthens only the wait, to 200 steps of one
    // second. TearDown still restores the values saved before the fixture changed them.
    UploadTiming t = GetUploadTiming();
    t.oldDeviceWaitSteps = 200;
    t.oldDeviceStepMs = 1000;  // the real wait; cancel must end it
    SetUploadTiming(t);
    const std::string path = File("fw.img", 3000);
    std::atomic<bool> cancel{false};
    UploadProgress p;
    p.cancel = &cancel;
    UploadSinkBehaviour b;
    b.byte = '2';
    std::thread canceller([&] {
        // Leaves time for the 3000 bytes and the '2' to pass, so that the cancel falls into the
        // wait for the second byte.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    uint8_t reply = 0xEE;
    EXPECT_EQ(Upload(path, b, true, p, &reply, nullptr), -2);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(reply, 0xEE);  // a cancelled upload stores no reply
}

TEST_F(UploadStreamTest, CancelAfterTheFirstBlock) {
    // Many blocks may leave in one system call, but the first block's percent is still a
    // cancel point: nothing is reported after it and the stream stops short of the file.
    const size_t size = 4 << 20;
    const std::string path = File("fw.img", size);
    std::atomic<bool> cancel{false};
    std::vector<uint32_t> seen;
    UploadProgress p;
    p.cancel = &cancel;
    p.mapRange = false;
    p.observer = [&](uint32_t v) {
        seen.push_back(v);
        if (seen.size() == 2) cancel = true;  // 5 after the length, then the first block's
    };
    tavori::test::UploadSinkResult got;
    UploadSinkBehaviour b;
    b.keepData = false;
    EXPECT_EQ(Upload(path, b, false, p, nullptr, &got), -2);
    EXPECT_EQ(seen, (std::vector<uint32_t>{5, 0}));
    EXPECT_LT(got.received, size);
}

TEST_F(UploadStreamTest, ReceiverClosingMidStreamIsAFailureNotASignal) {
    // The default SIGPIPE action would end the test program; MSG_NOSIGNAL must keep it alive.
    struct sigaction old {
    }, dfl{};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, &old);
    const std::string path = File("big.img", 8 << 20);
    UploadSinkBehaviour b;
    b.reply = UploadSinkBehaviour::kCloseMidStream;
    b.closeAfter = 100000;
    b.keepData = false;
    UploadProgress p;
    EXPECT_EQ(Upload(path, b, false, p, nullptr, nullptr), -1);
    sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(UploadStreamTest, EmptyFileSendsOnlyTheLength) {
    const std::string path = File("empty.img", 0);
    UploadProgress p;
    tavori::test::UploadSinkResult got;
    // The reply is still awaited after a zero length, and the default '1' makes this a success.
    EXPECT_EQ(Upload(path, UploadSinkBehaviour{}, false, p, nullptr, &got), 1);
    EXPECT_EQ(got.prefix, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(UploadStreamTest, SourceFileRules) {
    UploadSourceFile f;
    EXPECT_FALSE(f.Open(""));
    EXPECT_FALSE(f.Open(m_dir + "/missing"));
    EXPECT_FALSE(f.Open(m_dir));  // a folder
    const std::string fifo = m_dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    m_files.push_back(fifo);
    EXPECT_FALSE(f.Open(fifo));  // refused without waiting for a writer
    // 4 GiB (sparse): the length cannot be announced.
    const std::string huge = m_dir + "/huge";
    FILE* h = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(h, nullptr);
    std::fclose(h);
    m_files.push_back(huge);
    ASSERT_EQ(::truncate(huge.c_str(), off_t(0x100000000ll)), 0);
    EXPECT_FALSE(f.Open(huge));
    ASSERT_EQ(::truncate(huge.c_str(), off_t(0xFFFFFFFFll)), 0);
    EXPECT_TRUE(f.Open(huge));
    EXPECT_EQ(f.Size(), 0xFFFFFFFFull);
}

TEST_F(UploadStreamTest, FileThatShrinksEndsWithFailure) {
    const std::string path = File("shrink.img", 50000);
    UploadSink sink(kLoopback, 0, UploadSinkBehaviour{});
    UploadSocket socket;
    ASSERT_TRUE(socket.Connect(kLoopback, sink.Port(), 2000));
    UploadSourceFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_EQ(::truncate(path.c_str(), 6000), 0);  // after the length was taken
    UploadProgress p;
    EXPECT_EQ(StreamUploadFile(socket, file, false, p, nullptr), -1);
    // The connection is reset: what was still queued may never arrive, and the receiver
    // never gets the announced length.
    const auto results = sink.WaitResults(1, 5000);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_LT(results[0].received, 50000u);
}

TEST_F(UploadStreamTest, AddressesThatReachTheLocalHostAreNeverContacted) {
    // With this listener a connection that was attempted after all could succeed, so the refusals
    // below cannot be put down to a closed port.
    UploadSink sink(0, 0, UploadSinkBehaviour{});  // listening on every local address
    ASSERT_TRUE(sink.Ok());
    UploadSocket s;
    EXPECT_FALSE(s.Connect(0x00000000, sink.Port(), 500));
    EXPECT_FALSE(s.Connect(0xFFFFFFFF, sink.Port(), 500));
    EXPECT_FALSE(IsUsableUploadAddress(0));
    EXPECT_FALSE(IsUsableUploadAddress(0xFFFFFFFF));
    EXPECT_EQ(UploadAddressText(0xC0000201), "192.0.2.1");
    // Gives a stray connection time to be accepted and counted before the zero is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sink.Connections(), 0);
}

TEST_F(UploadStreamTest, ConnectToAClosedPortFails) {
    // The probe only finds a port number; its scope ends before the connect, so that nothing
    // listens there any more.
    int port;
    {
        UploadSink probe(kLoopback, 0, UploadSinkBehaviour{});
        port = probe.Port();
    }
    UploadSocket s;
    EXPECT_FALSE(s.Connect(kLoopback, port, 1000));
    uint8_t b;
    // After a failed connect, reading and writing must report failure too.
    EXPECT_LT(s.ReadByte(b, 10), 0);
    EXPECT_NE(WriteAll(s, "x", 1), 0);
}

}  // namespace
}  // namespace tavori::test
