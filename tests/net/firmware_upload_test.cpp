// Firmware upload against a simulated device in the test network: the receiver command, the
// candidate search (interface records, legacy tags, preset address, free address), the stream
// and the reply rules, cancel and the file checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CommandTestRig.h"
#include "HelpersPing.h"
#include "UploadJob.h"
#include "UploadSink.h"
#include "UploadStream.h"

namespace tavori::test {
namespace {

using Clock = std::chrono::steady_clock;

class FirmwareUpload : public CommandRig {
protected:
    void SetUp() override {
        m_saved = GetUploadTiming();
        SetPingWaitSeconds(1);
        char tmpl[] = "/tmp/tavori-fwup-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        CommandRig::TearDown();
        SetUploadTiming(m_saved);
        SetPingWaitSeconds(2);
        for (const std::string& f : m_files) ::unlink(f.c_str());
        ::rmdir(m_dir.c_str());
    }
    // Devices listed, and the three discovery broadcasts of the search answered: a request sent
    // while the last discovery answers still arrive can lose its answer to the record's
    // replacement and only succeed on the 20-second retry.
    void Start(const std::vector<nlohmann::json>& devices) {
        StartDevices(devices);
        if (!m_sim) return;
        m_sim->WaitForRequests(CMD_DISCOVERY, 3, 3000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Short time-outs for the tests that do not measure them.
    static void FastTiming() {
        UploadTiming t;
        t.connectTimeoutMs = 3000;
        t.ioTimeoutMs = 3000;
        t.oldDeviceWaitSteps = 3;
        t.oldDeviceStepMs = 100;
        SetUploadTiming(t);
    }
    std::string Image(size_t size) {
        const std::string path = m_dir + "/fw" + std::to_string(m_files.size()) + ".img";
        FILE* f = std::fopen(path.c_str(), "wb");
        for (size_t i = 0; i < size; ++i) std::fputc(int((i * 131 + 7) & 0xFF), f);
        std::fclose(f);
        m_files.push_back(path);
        return path;
    }
    static std::string Sha256(const std::string& path) {
        const CommandResult r = RunCommand({"sha256sum", path}, 10000);
        return r.output.substr(0, 64);
    }
    int Upload(const std::string& path, const uint8_t* preset = nullptr, uint8_t* reply = nullptr,
               int32_t rangeStart = 10, int32_t rangeEnd = 20) {
        m_percent = 0;
        PROGRESS_INFO p;
        p.percent = &m_percent;
        p.cancel = &m_cancel;
        p.rangeStart = rangeStart;
        p.rangeEnd = rangeEnd;
        return m_core->UploadFirmware(CoreMac(1), wxString(path), preset, UPLOAD_PORT, reply, &p);
    }
    int OpenReceiver(int port = UPLOAD_PORT) {
        PROGRESS_INFO p;
        p.cancel = &m_cancel;
        return m_core->SetUpdateReceiver(CoreMac(1), port, &p);
    }
    std::vector<SimRecord> Uploads(size_t n) { return m_sim->WaitForEvents("upload", n, 15000); }
    // The texts of tag 5 in the command-33 requests so far.
    std::vector<std::string> TemporaryAddresses() {
        std::vector<std::string> out;
        for (const SimRecord& r : m_sim->Requests(CMD_SET_TEMP_ADDRESS))
            if (const SimTag* t = r.Find(TAG_TEMP_ADDRESS)) out.push_back(t->text.value_or("?"));
        return out;
    }
    // A device whose own address tags name an address nobody has: the search must go on.
    static nlohmann::json Unreachable() {
        return {{"ports", {{{"address", "10.99.0.201"}, {"mask", "255.255.255.0"}}}}};
    }

    UploadTiming m_saved;
    std::string m_dir;
    std::vector<std::string> m_files;
    std::atomic<uint32_t> m_percent{0};
    std::atomic<bool> m_cancel{false};
};

TEST_F(FirmwareUpload, TenThousandBytesArriveByteExact) {
    FastTiming();
    Start({nlohmann::json::object()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    const SimRecord open = LastRequest(CMD_FIRMWARE_RECEIVER);
    ASSERT_EQ(open.tags.size(), 3u);
    EXPECT_EQ(open.tags[0].tag, 11u);
    EXPECT_EQ(open.tags[1].tag, 10u);
    EXPECT_EQ(open.tags[2].tag, 53u);
    EXPECT_EQ(open.tags[2].text.value_or(""), "8099");

    const std::string path = Image(10000);
    uint8_t reply = 0;
    ASSERT_EQ(Upload(path, nullptr, &reply), DEVICE_SUCCESS);
    EXPECT_EQ(reply, '1');
    EXPECT_EQ(m_percent.load(), 20u);
    const std::vector<SimRecord> up = Uploads(1);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].raw["announced"], 10000);  // length bytes 00 00 27 10
    EXPECT_EQ(up[0].raw["received"], 10000);
    EXPECT_EQ(up[0].raw["complete"], true);
    EXPECT_EQ(up[0].raw["sha256"], Sha256(path));
    EXPECT_EQ(up[0].raw["from"].get<std::string>().rfind("10.99.0.1:", 0), 0u);

    ASSERT_EQ(OpenReceiver(0), DEVICE_SUCCESS);
    EXPECT_EQ(LastRequest(CMD_FIRMWARE_RECEIVER, 2).tags[2].text.value_or(""), "0");
}

TEST_F(FirmwareUpload, ReplyTable) {
    FastTiming();
    Start({nlohmann::json::object()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    struct Case {
        const char* what;
        nlohmann::json firmware;
        int expected;
        uint8_t reply;
    } cases[] = {
        {"1", {{"reply", "1"}}, 1, '1'},
        {"2 at a new level",
         {{"reply", "2"}, {"second_reply", "0"}, {"second_reply_delay_s", 0}},
         1,
         '2'},
        {"0", {{"reply", "0"}}, -1, '0'},
        {"close without a byte", {{"close_without_reply", true}}, -1, 0},
        {"closed mid-stream", {{"close_after", 3000}}, -1, 0xEE},
    };
    const std::string path = Image(4 << 20);  // more than the socket buffers hold
    size_t n = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(m_sim->SetFields(SimMac(1), {{"firmware", c.firmware}})) << c.what;
        uint8_t reply = 0xEE;
        EXPECT_EQ(Upload(path, nullptr, &reply), c.expected) << c.what;
        EXPECT_EQ(reply, c.reply) << c.what;
        EXPECT_EQ(Uploads(++n).size(), n) << c.what;
    }
}

TEST_F(FirmwareUpload, NoReplyWithinThirtySeconds) {
    // The real read time-out.
    Start({nlohmann::json::object()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    ASSERT_TRUE(m_sim->SetFields(SimMac(1), {{"firmware", {{"reply", nullptr}, {"hold_s", 45}}}}));
    const auto start = Clock::now();
    uint8_t reply = 0xEE;
    EXPECT_EQ(Upload(Image(10000), nullptr, &reply), DEVICE_UNUSABLE);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(29));
    EXPECT_LT(took, std::chrono::seconds(40));
    EXPECT_EQ(reply, 0);
}

TEST_F(FirmwareUpload, OldDeviceWaitsAfterTwoAndCancelEndsTheWait) {
    // The real 200-second wait; cancel ends it within a second.
    Start({{{"protocol_level", 0x2000000}, {"firmware", {{"reply", "2"}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    std::thread canceller([this] {
        // Once the data is in, the upload sits in the wait.
        m_sim->WaitForEvents("upload", 1, 20000);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        m_cancel = true;
    });
    const auto start = Clock::now();
    uint8_t reply = 0xEE;
    EXPECT_EQ(Upload(Image(10000), nullptr, &reply), DEVICE_CANCELLED);
    canceller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(reply, 0xEE);
}

TEST_F(FirmwareUpload, OldDeviceSecondByteDecides) {
    FastTiming();
    Start(
        {{{"protocol_level", 0x2000000},
          {"firmware", {{"reply", "2"}, {"second_reply", "0"}, {"second_reply_delay_s", 0.05}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    uint8_t reply = 0;
    EXPECT_EQ(Upload(Image(5000), nullptr, &reply), DEVICE_UNUSABLE);
    EXPECT_EQ(reply, '0');
}

TEST_F(FirmwareUpload, RecordsFormSkipsTheAnyAddress) {
    FastTiming();
    // Connecting to 0.0.0.0 would reach this listener in Tavori's own namespace.
    UploadSinkBehaviour trap;
    trap.acceptTimeoutMs = 60000;
    UploadSink local(0, UPLOAD_PORT, trap);
    ASSERT_TRUE(local.Ok());
    Start({{{"interfaces",
             {{{"name", "eth0"}, {"address", "0.0.0.0"}, {"members", {0}}},
              {{"name", "eth1"},
               {"address", "10.99.0.11"},
               {"mask", "255.255.255.0"},
               {"members", {1}}}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    EXPECT_EQ(Upload(Image(10000)), DEVICE_SUCCESS);
    EXPECT_EQ(local.Connections(), 0);
    ASSERT_EQ(Uploads(1).size(), 1u);
    EXPECT_TRUE(TemporaryAddresses().empty());
}

TEST_F(FirmwareUpload, MissingAddressTagOrRecordEndsTheSearch) {
    FastTiming();
    Start({{{"interfaces",
             {{{"name", "eth0"}, {"address", "0.0.0.0"}, {"members", {0}}},
              {{"name", "eth1"}, {"address", "10.99.0.11"}, {"members", {1}}}}}},
           nlohmann::json::object()});
    // Device 1: records form, the second record left out of the details answer.
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), CMD_DETAILS, {{"omit", {403}}}));
    EXPECT_EQ(m_core->UploadFirmware(CoreMac(1), wxString(Image(100)), nullptr, UPLOAD_PORT,
                                     nullptr, nullptr),
              DEVICE_UNUSABLE);
    // Device 2: legacy form without port 1's address.
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(2), CMD_DETAILS, {{"omit", {5}}}));
    EXPECT_EQ(m_core->UploadFirmware(CoreMac(2), wxString(Image(100)), nullptr, UPLOAD_PORT,
                                     nullptr, nullptr),
              DEVICE_UNUSABLE);
    EXPECT_TRUE(TemporaryAddresses().empty());
    EXPECT_TRUE(m_sim->Events("upload").empty());
}

TEST_F(FirmwareUpload, LegacyFormTriesPortOneThenPortTwo) {
    FastTiming();
    Start({{{"lan_ports", 2},
            {"port_mode", 0},
            {"ports",
             {{{"address", "10.99.0.201"}, {"mask", "255.255.255.0"}},
              {{"address", "10.99.0.11"}, {"mask", "255.255.255.0"}}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    EXPECT_EQ(Upload(Image(10000)), DEVICE_SUCCESS);
    EXPECT_EQ(Uploads(1).size(), 1u);
    EXPECT_TRUE(TemporaryAddresses().empty());
}

TEST_F(FirmwareUpload, HugePortCountEndsOnCancel) {
    FastTiming();
    // The legacy form with the largest port count: only tags 5 and 23 name addresses.
    Start({{{"lan_ports", 2147483647},
            {"port_mode", 0},
            {"ports",
             {{{"address", "10.99.0.201"}, {"mask", "255.255.255.0"}},
              {{"address", "10.99.0.202"}, {"mask", "255.255.255.0"}}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), CMD_SET_TEMP_ADDRESS, {{"refuse", true}}));
    // Cancel once the search has gone past both port addresses to the free-address step
    // (or after 20 s, when it never gets there).
    Clock::time_point cancelledAt;
    bool reachedFreeSearch = false;
    std::thread canceller([&] {
        reachedFreeSearch = !m_sim->WaitForRequests(CMD_SET_TEMP_ADDRESS, 1, 20000).empty();
        cancelledAt = Clock::now();
        m_cancel = true;
    });
    const int result = Upload(Image(100));
    const auto end = Clock::now();
    canceller.join();
    const double afterCancel = std::chrono::duration<double>(end - cancelledAt).count();
    std::printf("port count 2^31-1: upload ended %.2f s after the cancel\n", afterCancel);
    EXPECT_EQ(result, DEVICE_CANCELLED);
    EXPECT_LT(afterCancel, 3.0);
    EXPECT_TRUE(reachedFreeSearch);
}

TEST_F(FirmwareUpload, ThisComputersOwnAddressesAreNeverCandidates) {
    FastTiming();
    // A receiver on this computer would take the upload meant for the device.
    UploadSinkBehaviour trap;
    trap.acceptTimeoutMs = 60000;
    UploadSink local(0, UPLOAD_PORT, trap);
    ASSERT_TRUE(local.Ok());
    const char* own = std::getenv("TAVORI_NET_HOST_IP");
    ASSERT_NE(own, nullptr);
    Start({{{"interfaces",
             {{{"name", "eth0"}, {"address", own}, {"mask", "255.255.255.0"}, {"members", {0}}},
              {{"name", "eth1"}, {"address", "127.0.0.1"}, {"mask", "255.0.0.0"}, {"members", {1}}},
              {{"name", "eth2"},
               {"address", "10.99.0.11"},
               {"mask", "255.255.255.0"},
               {"members", {2}}}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    EXPECT_EQ(Upload(Image(10000)), DEVICE_SUCCESS);
    EXPECT_EQ(local.Connections(), 0);
    ASSERT_EQ(Uploads(1).size(), 1u);
}

TEST_F(FirmwareUpload, PresetAddressIsGivenToTheDevice) {
    FastTiming();
    Start({Unreachable()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    const uint8_t preset[4] = {10, 99, 0, 150};
    EXPECT_EQ(Upload(Image(10000), preset), DEVICE_SUCCESS);
    // A single entry shows that the preset address was used directly, with no other one tried
    // before it.
    EXPECT_EQ(TemporaryAddresses(), std::vector<std::string>{"10.99.0.150"});
    ASSERT_EQ(Uploads(1).size(), 1u);
}

TEST_F(FirmwareUpload, FreeAddressSearchTakes254) {
    FastTiming();
    Start({Unreachable()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    EXPECT_EQ(Upload(Image(10000)), DEVICE_SUCCESS);
    EXPECT_EQ(m_sim->Requests(CMD_QUERY_ADDRESS).size(), 1u);
    EXPECT_EQ(TemporaryAddresses(), std::vector<std::string>{"10.99.0.254"});
}

TEST_F(FirmwareUpload, FreeAddressSearchSkipsAddressesInUse) {
    FastTiming();
    // .254 answers ping; .253 is a router that drops echo requests but, like every host,
    // answers address resolution.
    ExtraNamespace other(ExtraNamespace::Link::Bridge, "10.99.0.254/24");
    ASSERT_TRUE(other.ok()) << other.error();
    ExtraNamespace router(ExtraNamespace::Link::Bridge, "10.99.0.253/24");
    ASSERT_TRUE(router.ok()) << router.error();
    const CommandResult quiet =
        RunInNetns(router.name(), {"sysctl", "-qw", "net.ipv4.icmp_echo_ignore_all=1"}, 10000);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    PING_RESULT ping{};
    ASSERT_FALSE(PingHost("10.99.0.253", &ping));
    Start({Unreachable()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    EXPECT_EQ(Upload(Image(10000)), DEVICE_SUCCESS);
    EXPECT_EQ(TemporaryAddresses(), std::vector<std::string>{"10.99.0.252"});
}

TEST_F(FirmwareUpload, PresetAddressTheDeviceAlreadyReportsIsTriedOnceItHoldsIt) {
    FastTiming();
    // The network step has just given the device its fixed address: the details answer names
    // it, but nobody holds it until command 33, so its first ping goes unanswered.
    Start({{{"ports", {{{"address", "10.99.0.50"}, {"mask", "255.255.255.0"}}}}}});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    const uint8_t preset[4] = {10, 99, 0, 50};
    EXPECT_EQ(Upload(Image(10000), preset), DEVICE_SUCCESS);
    EXPECT_EQ(TemporaryAddresses(), std::vector<std::string>{"10.99.0.50"});
    EXPECT_TRUE(m_sim->Requests(CMD_QUERY_ADDRESS).empty()) << "went on to guess an address";
    ASSERT_EQ(Uploads(1).size(), 1u);
}

TEST_F(FirmwareUpload, JobPercentNeverGoesBack) {
    FastTiming();
    // Every attempt streams the whole image and is then refused: three uploads in one job, each
    // after the address search's waits.
    Start({{{"firmware", {{"reply", "0"}, {"throttle_bps", 400000}}}}});
    UploadJob job;
    job.key = CoreMac(1);
    job.imagePath = wxString(Image(200000));
    job.core = m_core.get();
    std::vector<uint32_t> seen;
    std::thread sampler([&] {
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!job.done.load() && Clock::now() < until) {
            const uint32_t p = job.percent.load();
            if (seen.empty() || seen.back() != p) seen.push_back(p);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    UploadFirmwareJob(job);
    sampler.join();
    EXPECT_EQ(job.result.load(), DEVICE_UNUSABLE);
    EXPECT_EQ(Uploads(3).size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    EXPECT_EQ(job.percent.load(), 20u);
}

// A job that ends between opening the receiver and its normal close closes it with one
// short request and does not restart the device.
TEST_F(FirmwareUpload, JobThatEndsEarlyClosesTheReceiver) {
    FastTiming();
    struct Case {
        const char* what;
        nlohmann::json device;
        int cancelInState;  // JOB_NOT_STARTED: no cancel
        int result;
    } cases[] = {
        {"cancel while streaming",
         {{"firmware", {{"reply", "2"}, {"throttle_bps", 400000}}}},
         JOB_UPLOADING,
         DEVICE_CANCELLED},
        {"cancel while the device writes",
         {{"firmware", {{"reply", "2"}}}, {"progress", {10}}},
         JOB_UPDATING,
         DEVICE_CANCELLED},
        {"upload refused", {{"firmware", {{"reply", "0"}}}}, JOB_NOT_STARTED, DEVICE_UNUSABLE},
    };
    const std::string image = Image(2000000);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case's simulator holds the management port until it is gone.
        m_core.reset();
        m_sim.reset();
        ASSERT_NO_FATAL_FAILURE(Start({k.device}));
        if (IsSkipped()) return;
        const auto start = Clock::now();
        UploadJob job;
        job.key = CoreMac(1);
        job.imagePath = wxString(image);
        job.core = m_core.get();
        std::thread canceller([&] {
            if (k.cancelInState == JOB_NOT_STARTED) return;
            const auto until = Clock::now() + std::chrono::seconds(30);
            // Streaming: once the first blocks went out.
            while (!job.done.load() && Clock::now() < until &&
                   !(job.state.load() == k.cancelInState && job.percent.load() > 10))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            job.cancel = true;
        });
        UploadFirmwareJob(job);
        canceller.join();
        std::printf("%s: job ended after %.2f s\n", k.what,
                    std::chrono::duration<double>(Clock::now() - start).count());
        EXPECT_EQ(job.result.load(), k.result);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<std::string> ports;
        for (const SimRecord& r : m_sim->Requests(CMD_FIRMWARE_RECEIVER))
            if (const SimTag* t = r.Find(TAG_PORT)) ports.push_back(t->text.value_or("?"));
        EXPECT_EQ(ports, (std::vector<std::string>{"8099", "0"}));
        EXPECT_TRUE(m_sim->Requests(CMD_RESTART).empty());
    }
}

TEST_F(FirmwareUpload, CancelDuringTheFreeAddressSearch) {
    FastTiming();
    Start({Unreachable()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    ASSERT_TRUE(m_sim->SetBehaviour(SimMac(1), CMD_SET_TEMP_ADDRESS, {{"refuse", true}}));
    std::thread canceller([this] {
        m_sim->WaitForRequests(CMD_SET_TEMP_ADDRESS, 2, 30000);
        m_cancel = true;
    });
    const auto start = Clock::now();
    EXPECT_EQ(Upload(Image(10000)), DEVICE_CANCELLED);
    canceller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    const size_t sent = TemporaryAddresses().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(TemporaryAddresses().size(), sent);  // nothing after the cancel
    EXPECT_LE(sent, 3u);
    EXPECT_TRUE(m_sim->Events("upload").empty());
}

TEST_F(FirmwareUpload, MissingFileChangesNothingOnTheDevice) {
    FastTiming();
    Start({Unreachable()});
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    const size_t details = m_sim->Requests(CMD_DETAILS).size();
    EXPECT_EQ(Upload(m_dir + "/missing.img"), DEVICE_UNUSABLE);
    EXPECT_EQ(Upload(m_dir), DEVICE_UNUSABLE);  // a folder
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_sim->Requests(CMD_DETAILS).size(), details);
    EXPECT_TRUE(TemporaryAddresses().empty());
}

TEST_F(FirmwareUpload, UnlistedDeviceAndFileForm) {
    FastTiming();
    Start({nlohmann::json::object()});
    PROGRESS_INFO p;
    EXPECT_EQ(m_core->UploadFirmware(wxString("00-00-00-00-00-99"), wxString(Image(10)), nullptr,
                                     UPLOAD_PORT, nullptr, &p),
              DEVICE_UNUSABLE);
    EXPECT_EQ(m_core->SetUpdateReceiver(wxString("00-00-00-00-00-99"), UPLOAD_PORT, &p),
              DEVICE_UNUSABLE);
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    std::atomic<uint32_t> percent{0};
    p.percent = &percent;
    p.rangeStart = 40;  // not read by the file form
    p.rangeEnd = 50;
    EXPECT_EQ(
        m_core->UploadFile(CoreMac(1), wxString(Image(10000)), nullptr, UPLOAD_PORT, nullptr, &p),
        DEVICE_SUCCESS);
    EXPECT_EQ(percent.load(), 100u);
}

TEST_F(FirmwareUpload, RamDiskPreparationOnlyWhenOpening) {
    FastTiming();
    Start({{{"model", "HR-110"}, {"initialized", 0}, {"protocol_level", 0x03010000}}});
    ASSERT_EQ(OpenReceiver(0), DEVICE_SUCCESS);
    EXPECT_TRUE(m_sim->Requests(CMD_SHELL_COMMAND).empty());
    ASSERT_EQ(OpenReceiver(), DEVICE_SUCCESS);
    const std::vector<SimRecord> shell = m_sim->WaitForRequests(CMD_SHELL_COMMAND, 2, 5000);
    ASSERT_EQ(shell.size(), 2u);
    EXPECT_EQ(shell[0].Find(TAG_COMMAND_LINE)->text.value_or(""),
              "/bin/mkdir -p /mnt/HDA_ROOT/update; /sbin/mke2fs /dev/ram2; /bin/mount /dev/ram2 "
              "/mnt/HDA_ROOT/update");
    EXPECT_EQ(shell[1].Find(TAG_COMMAND_LINE)->text.value_or(""),
              "/bin/ln -sf /mnt/HDA_ROOT/update /mnt/update");
}

}  // namespace
}  // namespace tavori::test
