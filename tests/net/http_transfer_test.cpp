// The HTTP transfer helper against the scripted server in the test network.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Elapsed.h"
#include "FileText.h"
#include "HttpText.h"
#include "ReleaseTestServers.h"
#include "ZHttpTran.h"

namespace tavori::test {
namespace {

using namespace std::chrono_literals;

// Drives ZHttpTran over real sockets against a ScriptedServer whose mode decides how it answers.
// Start opens the transfer, connects and sends one GET; a test then reads the answer with
// ReceiveAll, ReceiveHttpResponse, ReadLine or Receive. Time-outs are budgets in milliseconds that
// a call takes by pointer and lowers to what is left, so the tests tell a wait that ran out (0)
// from one that ended early (above 0). The cancel flag is shared with the transfer by address and
// can be set from another thread.
const char kBodyFile[] = "software_list.xml";

class HttpTransferTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no server is started and nothing
    // is sent outside the private network.
    void SetUp() override { ASSERT_TRUE(InPrivateNetwork()) << "must run under tools/netrun"; }

    // Starts the server in `mode`, connects and sends one GET request.
    void Start(const std::string& mode, std::vector<std::string> extra = {}) {
        server.reset();  // the port is free again before the next server starts
        server = std::make_unique<ScriptedServer>(1, mode, kBodyFile, std::move(extra));
        ASSERT_TRUE(server->WaitReady());
        ASSERT_EQ(transfer.Open(), 1);
        EXPECT_EQ(transfer.Open(), 0);
        int timeout = 5000;
        ASSERT_TRUE(transfer.Connect(DeviceAddress(1), 80, &timeout)) << transfer.GetLastError();
        EXPECT_GT(timeout, 0);
        const std::string request = "GET /list.xml HTTP/1.1\r\nHost: " + DeviceAddress(1) +
                                    "\r\nUser-Agent: Tavori\r\n\r\n";
        timeout = 5000;
        ASSERT_TRUE(transfer.Send(request.data(), int(request.size()), &timeout));
    }

    const std::string body = FileText(DATA_DIR + kBodyFile);
    std::atomic<int> cancel{0};
    ZHttpTran transfer{&cancel};
    std::unique_ptr<ScriptedServer> server;
};

TEST_F(HttpTransferTest, NormalAnswerAndItsBody) {
    Start("ok");
    std::string answer;
    int timeout = 10000;
    ASSERT_TRUE(ReceiveHttpResponse(transfer, answer, &timeout));
    int status = 0;
    const char* start = FindHttpBody(answer.c_str(), &status);
    EXPECT_EQ(status, 200);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(std::string(start), body);
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /list.xml HTTP/1.1");
}

TEST_F(HttpTransferTest, ContentLengthEndsTheAnswerOnAnOpenConnection) {
    // The server keeps the connection open after the body, and Content-Length is not its
    // last header: the answer must end complete, long before the time-out.
    Start("keepalive");
    std::string answer;
    int timeout = 20000;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(ReceiveHttpResponse(transfer, answer, &timeout));
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_GT(timeout, 15000);
    const char* at = FindHttpBody(answer.c_str(), nullptr);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::string(at), body);

    // ReceiveAll has no such stop: it ends with the time-out, keeping what arrived.
    transfer.Close();
    Start("keepalive");
    timeout = 2000;
    ASSERT_TRUE(transfer.ReceiveAll(answer, &timeout));
    EXPECT_EQ(timeout, 0);
    EXPECT_NE(answer.find(body), std::string::npos);
}

TEST_F(HttpTransferTest, ClosedConnectionEndsTheReceiptAtOnce) {
    Start("ok-nolength");
    std::string answer;
    int timeout = 20000;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(transfer.ReceiveAll(answer, &timeout));
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(std::string(FindHttpBody(answer.c_str(), nullptr)), body);
    // Nothing more comes on the closed connection.
    timeout = 3000;
    EXPECT_FALSE(transfer.ReceiveAll(answer, &timeout));
    EXPECT_GT(timeout, 0);
}

TEST_F(HttpTransferTest, LinesAreReadWithinTheirCapacity) {
    Start("ok");
    char line[8];
    int length = sizeof line;
    int timeout = 5000, error = -1;
    ASSERT_TRUE(transfer.ReadLine(line, &length, &timeout, &error));
    EXPECT_EQ(length, 7);
    EXPECT_STREQ(line, "HTTP/1.");
    EXPECT_EQ(error, 0);
    char rest[64];
    EXPECT_EQ(transfer.ReadLine(rest, int(sizeof rest), &timeout, &error), 10);
    EXPECT_STREQ(rest, "1 200 OK\r\n");
    char block[16];
    EXPECT_EQ(transfer.Receive(block, sizeof block, &timeout), 16);
    EXPECT_EQ(std::string(block, 16), "Content-Type: te");
}

TEST_F(HttpTransferTest, StalledServerRunsOutOfTime) {
    Start("stall");
    std::string answer = "old";
    int timeout = 2500;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(transfer.ReceiveAll(answer, &timeout));
    EXPECT_GE(SecondsSince(start), 2.3);
    EXPECT_LT(SecondsSince(start), 6.0);
    EXPECT_EQ(timeout, 0);
    EXPECT_TRUE(answer.empty());
    char line[32];
    timeout = 1200;
    EXPECT_EQ(transfer.ReadLine(line, int(sizeof line), &timeout, nullptr), 0);
    EXPECT_STREQ(line, "");
}

TEST_F(HttpTransferTest, CancelFromAnotherThreadStopsTheWait) {
    Start("stall");
    std::thread canceller([this] {
        std::this_thread::sleep_for(800ms);
        cancel = 1;
    });
    std::string answer;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(transfer.ReceiveAll(answer, nullptr));  // 25 s without the cancel
    canceller.join();
    EXPECT_LT(SecondsSince(start), 4.0);
    int timeout = 5000;
    EXPECT_FALSE(ReceiveHttpResponse(transfer, answer, &timeout));
    EXPECT_FALSE(transfer.Send("x", 1, &timeout));
    ZHttpTran other(&cancel);
    other.Open();
    EXPECT_FALSE(other.Connect(DeviceAddress(1), 80, &timeout));
}

TEST_F(HttpTransferTest, SendThatRunsOutOfTimeFails) {
    // A listener on loopback that never accepts: once its buffers are full, the wait for
    // writing runs out before everything was written.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof sa;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &length), 0);

    ASSERT_EQ(transfer.Open(), 1);
    int timeout = 3000;
    ASSERT_TRUE(transfer.Connect("127.0.0.1", ntohs(sa.sin_port), &timeout));
    const std::string big(64u << 20, 'x');
    timeout = 1500;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(transfer.Send(big.data(), int(big.size()), &timeout));
    EXPECT_LT(SecondsSince(start), 10.0);
    EXPECT_EQ(timeout, 0);
    transfer.Close();
    close(listener);
}

TEST_F(HttpTransferTest, ReceiptsAreCappedBySize) {
    Start("oversize-nolength", {"--size", "300000"});
    transfer.SetReceiveLimit(100000);
    std::string answer;
    int timeout = 10000;
    EXPECT_FALSE(transfer.ReceiveAll(answer, &timeout));
    EXPECT_TRUE(answer.empty());

    // An announced length beyond the cap fails as soon as the head is in.
    transfer.Close();
    Start("oversize", {"--size", "50000000"});
    transfer.SetReceiveLimit(1000000);
    timeout = 20000;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(ReceiveHttpResponse(transfer, answer, &timeout));
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST_F(HttpTransferTest, ConnectFailures) {
    int timeout = 3000;
    EXPECT_FALSE(transfer.Connect(DeviceAddress(1), 80, &timeout));  // no socket yet
    ASSERT_EQ(transfer.Open(), 1);
    EXPECT_FALSE(transfer.Connect("", 80, &timeout));
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(transfer.Connect(DeviceAddress(1), 81, &timeout));  // refused: nothing listens
    EXPECT_LT(SecondsSince(start), 2.5);
    EXPECT_NE(transfer.GetLastError(), 0);
    transfer.Close();
    EXPECT_EQ(transfer.GetLastError(), 0);
}

}  // namespace
}  // namespace tavori::test
