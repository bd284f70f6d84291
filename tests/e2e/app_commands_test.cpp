// Commands of the main window against simulated devices: the addresses handed to the system,
// restart and shutdown with their messages, the software-update check against a local HTTP
// server, and the refresh (Ctrl+R) with its firmware-list rule.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/msgdlg.h>

#include <fstream>
#include <memory>

#include "AppSession.h"
#include "AskInitSetupDlg.h"
#include "BundleVersion.h"
#include "Ravlo_NAS_Dll.h"
#include "SimHarness.h"
#include "SystemUrlOpener.h"
#include "UpdateTavoriDlg.h"

extern char** environ;

namespace tavori::test {
namespace {

// Set as the search length in SetUp; waits for a search's end allow 6000 ms more, so 8 s in all.
constexpr int kShortSearchMs = 2000;

// A plain HTTP server on Tavori's own address, port 80, serving one folder; its request log
// is read back to count fetches.
class LocalWebServer {
public:
    LocalWebServer() {
        m_root = tavori::test::AppDir() + "www";
        wxFileName::Mkdir(m_root + "/Generic", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_log = tavori::test::AppDir() + "www.log";
    }
    ~LocalWebServer() { Stop(); }
    void Put(const std::string& path, const std::string& body) {
        std::ofstream(m_root + path, std::ios::trunc) << body;
    }
    bool Start() {
        const std::string ip = TestNet::Info().hostIp;
        std::vector<std::string> args = {"python3", "-m", "http.server", "80",
                                         "--bind",  ip,   "--directory", m_root};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        for (int i = 0; i < 100; ++i) {  // up to 5 s until it accepts
            int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(80);
            inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
            const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
            close(s);
            if (ok) return true;
            usleep(50000);
        }
        return false;
    }
    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    int Requests(const std::string& path) const {
        std::ifstream in(m_log);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("GET " + path) != std::string::npos) ++n;
        return n;
    }

private:
    std::string m_root, m_log;
    pid_t m_pid = -1;
};

// Builds the simulator's JSON for one device. `extra` is pasted in before the closing brace, so it
// must start with a comma: name "web" with `,"web_port":8080` ends in
// `"name":"web","web_port":8080}]}`. Nothing is escaped.
std::string Device(const std::string& mac, const std::string& name, const std::string& extra = "") {
    return R"({"devices":[{"mac":")" + mac + R"(","name":")" + name + "\"" + extra + "}]}";
}

class AppCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "runs inside tools/netrun";
        ASSERT_FALSE(tavori::test::AppDir().empty());
        CGeneralTavoriDlg::SetSearchDurationMs(kShortSearchMs);
    }
    void StartDevices(const std::vector<std::string>& configs) {
        for (size_t i = 0; i < configs.size(); ++i) {
            m_sims.push_back(
                std::make_unique<SimulatedDevices>(configs[i], SimOptions::InDevice(int(i))));
            ASSERT_TRUE(m_sims.back()->Ready()) << m_sims.back()->Error();
        }
    }
    // Starts the window and waits for the first search to end with `rows` rows.
    void StartApp(int rows) {
        ASSERT_TRUE(m_app.Start());
        ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 6000));
        ASSERT_EQ(m_app.List()->GetItemCount(), rows);
    }
    long Row(const char* mac) { return m_app.RowOfMac(ListMac(mac)); }
    const std::string& Ip(int i) const { return TestNet::Info().deviceIps[size_t(i)]; }

    std::vector<std::unique_ptr<SimulatedDevices>> m_sims;
    AppSession m_app;
};

// Wait dialogs run for real (their device answers); any other dialog must be a message box,
// whose text and caption are recorded.
struct Recorded {
    std::vector<std::pair<wxString, wxString>> messages;
    // The returned step keeps a pointer to this object, so a Recorded must be declared before the
    // ModalScript that uses it. With `waitsTimeOutAtOnce`, a wait dialog is answered with wxID_OK
    // without being run.
    ModalScript::Step Step(bool waitsTimeOutAtOnce = false) {
        return [this, waitsTimeOutAtOnce](wxDialog* d) {
            if (dynamic_cast<CWaitProgressDlg*>(d))
                return waitsTimeOutAtOnce ? int(wxID_OK) : ModalScript::RunForReal()(d);
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(d))
                messages.emplace_back(box->GetMessage(), d->GetTitle());
            else
                ADD_FAILURE() << "unexpected dialog " << d->GetClassInfo()->GetClassName();
            return int(wxID_OK);
        };
    }
    // `n` has to leave room for wait dialogs besides the message box, which is why the tests ask
    // for more steps than the single message they check.
    std::vector<ModalScript::Step> Steps(int n, bool waitsTimeOutAtOnce = false) {
        std::vector<ModalScript::Step> steps;
        for (int i = 0; i < n; ++i) steps.push_back(Step(waitsTimeOutAtOnce));
        return steps;
    }
};

TEST_F(AppCommandsTest, AddressesHandedToTheSystem) {
    StartDevices({Device("00:08:9B:AB:CD:61", "web", R"(,"web_port":8080)"),
                  Device("00:08:9B:AB:CD:62", "legacy",
                         R"(,"model":"HR-050","display_model":"HR-050","web_port":0)"),
                  Device("00:08:9B:AB:CD:63", "fresh", R"(,"web_port":8080,"initialized":0)")});
    UrlHandlerRecorder urls;
    ASSERT_TRUE(m_app.Start());
    m_app.Dialog()->SetDontAskAgain(true);  // no offers at the end of the search
    ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 6000));
    ASSERT_EQ(m_app.List()->GetItemCount(), 3);
    wxCommandEvent none;

    ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:61")));
    m_app.Dialog()->OnBtnConnect(none);
    m_app.Dialog()->OnBtnShareFolder(none);
    m_app.Dialog()->OnOpenViaFtp(none);
    ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:62")));
    m_app.Dialog()->OnOpenViaBrowser(none);
    ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:63")));
    m_app.Dialog()->OnOpenAdminWeb(none);  // not set up, no offer: the root page
    ASSERT_TRUE(urls.WaitFor(5, 5000));
    tavori::test::Pump(300);
    const std::vector<std::string> expected = {
        "http://" + Ip(0) + ":8080/index.html", "smb://" + Ip(0), "ftp://admin@" + Ip(0) + ":21/",
        "http://" + Ip(1) + ":6000/", "http://" + Ip(2) + ":8080/"};
    std::vector<std::string> got = urls.Urls();
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    // A device that is not set up is offered the setup instead of its page.
    m_app.Dialog()->SetDontAskAgain(false);
    bool asked = false;
    ModalScript script({[&](wxDialog* d) {
        asked = dynamic_cast<CAskInitSetupDlg*>(d) != nullptr;
        return int(wxID_CANCEL);
    }});
    ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:63")));
    m_app.Dialog()->OnBtnConnect(none);
    EXPECT_TRUE(asked);
    tavori::test::Pump(500);
    EXPECT_EQ(urls.Urls().size(), 5u);

    // No handler on the computer: the page and both fallbacks fail, and one box says so.
    const std::string empty = tavori::test::AppDir() + "no-bin";
    wxFileName::Mkdir(empty, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string path = std::getenv("PATH");
    setenv("PATH", empty.c_str(), 1);
    ModalScript told({ModalScript::ExpectMessage(
        UrlOpenFailedText(wxString("http://" + Ip(0) + ":8080/index.html")), "Message")});
    ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:61")));
    m_app.Dialog()->OnBtnConnect(none);
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return told.Remaining() == 0; }, 3000));
    tavori::test::Pump(300);
    EXPECT_EQ(told.Seen().size(), 1u);
    setenv("PATH", path.c_str(), 1);
}

TEST_F(AppCommandsTest, RestartShutdownAndSilentDevicesReportTheirResults) {
    AppSession::WriteIni("[Setting]\nSkip Password Check=1\nIgnore Protocol Version=1\n");
    // No stored password (the login is skipped): the devices take any account.
    StartDevices(
        {Device("00:08:9B:AB:CD:71", "rebooter", R"(,"restart_quiet_s":1.0,"check_auth":false)"),
         Device("00:08:9B:AB:CD:72", "oldtimer", R"(,"protocol_level":null,"check_auth":false)"),
         Device("00:08:9B:AB:CD:73", "mute", R"(,"check_auth":false)")});
    StartApp(3);
    wxCommandEvent none;

    {
        Recorded seen;
        ModalScript script(seen.Steps(8));
        ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:71")));
        m_app.Dialog()->OnRestartDevice(none);
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].first, "The system is rebooting, please wait for a while.");
        EXPECT_EQ(seen.messages[0].second, "rebooter");
    }
    {
        // Below the shutdown's protocol level, whatever "Ignore Protocol Version" says.
        Recorded seen;
        ModalScript script(seen.Steps(4));
        ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:72")));
        m_app.Dialog()->OnShutdownDevice(none);
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].first, "The operation is not supported.");
        EXPECT_EQ(seen.messages[0].second, "oldtimer");
    }
    {
        ASSERT_TRUE(m_sims[2]->SetBehaviour("00:08:9B:AB:CD:73", -1, {{"silent", true}}));
        Recorded seen;
        ModalScript script(seen.Steps(12, /*waitsTimeOutAtOnce=*/true));
        ASSERT_TRUE(m_app.Select(Row("00:08:9B:AB:CD:73")));
        m_app.Dialog()->OnRestartDevice(none);
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].first, "Failed to get response from the server.");
        EXPECT_EQ(seen.messages[0].second, "mute");
    }
}

// The spaces around the download address are part of the test: the dialog is expected to give the
// address without them.
const char* kSoftwareList =
    "<docRoot><utility><application><applicationName>Tavori</applicationName>"
    "<productName>Device Tavori</productName><platform><platformName>Mac</platformName>"
    "<software><version>%VERSION%</version><buildNumber>%BUILD%</buildNumber>"
    "<downloadURL> https://update.ravlo.example/Tavori-%VERSION%.dmg </downloadURL></software>"
    "</platform></application></utility></docRoot>";

std::string SoftwareList(const std::string& version, const std::string& build) {
    std::string s = kSoftwareList;
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"%VERSION%", version}, {"%BUILD%", build}})
        for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

TEST_F(AppCommandsTest, SoftwareUpdateCheckFlows) {
    SetBundleVersion("3.2.0", "20261218");
    StartDevices({Device("00:08:9B:AB:CD:81", "any")});
    StartApp(1);
    UrlHandlerRecorder urls;
    auto runCheck = [&](ModalScript::Step step) {
        ModalScript script({std::move(step)});
        m_app.Dialog()->CheckSoftwareUpdate();
        m_app.Dialog()->CheckSoftwareUpdate();  // refused while the first runs
        EXPECT_TRUE(tavori::test::PumpUntil([&] { return script.Remaining() == 0; }, 20000));
        tavori::test::Pump(300);
        EXPECT_FALSE(m_app.Dialog()->IsUpdateCheckRunning());
    };

    // No server: the failure is said, not shown as "no update".
    runCheck(
        ModalScript::ExpectMessage("Failed to get response from the update server.", "Message"));

    LocalWebServer server;
    server.Put("/SoftwareRelease.xml", SoftwareList("3.3.0", "7"));
    ASSERT_TRUE(server.Start());
    runCheck([](wxDialog* d) {
        auto* update = dynamic_cast<CUpdateTavoriDlg*>(d);
        EXPECT_TRUE(update && update->IsUpdateAvailable());
        if (!update) return int(wxID_CANCEL);
        EXPECT_NE(update->GetVersionLabel()->GetLabel().Find("3.3.0.7"), wxNOT_FOUND);
        EXPECT_EQ(update->GetDownloadUrl(), "https://update.ravlo.example/Tavori-3.3.0.dmg");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        d->GetEventHandler()->ProcessEvent(ok);  // hands the address to the system
        return int(wxID_OK);
    });
    ASSERT_TRUE(urls.WaitFor(1, 5000));
    EXPECT_EQ(urls.Urls()[0], "https://update.ravlo.example/Tavori-3.3.0.dmg");

    server.Put("/SoftwareRelease.xml", SoftwareList("3.2.0", "20261218"));
    runCheck([](wxDialog* d) {
        auto* update = dynamic_cast<CUpdateTavoriDlg*>(d);
        EXPECT_TRUE(update && !update->IsUpdateAvailable());
        return int(wxID_OK);
    });
    EXPECT_EQ(server.Requests("/SoftwareRelease.xml"), 2);
}

TEST_F(AppCommandsTest, CtrlRRefreshesAndRefetchesTheFirmwareListOnlyAfterAFailure) {
    StartDevices({Device("00:08:9B:AB:CD:91", "fw")});
    StartApp(1);  // no server yet: the fetch fails
    ASSERT_TRUE(
        tavori::test::PumpUntil([&] { return !m_app.Dialog()->IsFirmwareListUsable(); }, 15000));
    EXPECT_STREQ(m_app.Dialog()->GetRowRecord(0)->status, "(Failed to check)");

    LocalWebServer server;
    server.Put(
        "/Generic/FirmwareReleaseG.xml",
        "<docRoot><storage><model><modelName>HR-210</modelName><firmware><version>3.52"
        "</version><buildNumber>20261201</buildNumber></firmware></model></storage></docRoot>");
    ASSERT_TRUE(server.Start());

    auto ctrlR = [&] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'R';
        key.m_controlDown = true;
        key.SetEventObject(m_app.List());
        m_app.List()->GetEventHandler()->ProcessEvent(key);
        EXPECT_TRUE(tavori::test::PumpUntil([&] { return m_app.Dialog()->IsSearching(); }, 3000));
        EXPECT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 6000));
        EXPECT_TRUE(m_app.WaitRows(1, 3000));
    };
    const size_t broadcasts = m_sims[0]->Requests(1).size();
    ctrlR();
    EXPECT_GT(m_sims[0]->Requests(1).size(), broadcasts);  // a new search ran
    ASSERT_TRUE(tavori::test::PumpUntil(
        [&] {
            return m_app.Dialog()->GetRowRecord(0) &&
                   std::string(m_app.Dialog()->GetRowRecord(0)->status) == "(Up-to-date)";
        },
        10000));
    EXPECT_EQ(server.Requests("/Generic/FirmwareReleaseG.xml"), 1);

    ctrlR();  // the list is loaded now: no new fetch
    tavori::test::Pump(500);
    EXPECT_EQ(server.Requests("/Generic/FirmwareReleaseG.xml"), 1);
    EXPECT_STREQ(m_app.Dialog()->GetRowRecord(0)->status, "(Up-to-date)");
}

}  // namespace
}  // namespace tavori::test
