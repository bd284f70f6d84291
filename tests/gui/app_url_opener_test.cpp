// The system URL opener against stand-in handlers on PATH: one that takes the address, one
// that refuses it, and none at all. A failure is told in one message box per command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "SystemUrlOpener.h"

namespace tavori::test {
namespace {

using tavori::test::ModalScript;

class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        // One folder per case: ctest runs the cases side by side.
        m_dir = tavori::test::ArtifactPath(
            std::string("url-opener-") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxFileName::Mkdir(m_dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        m_log = m_dir + "/opened.txt";
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        // Only the stand-in: the machine's own handler must not be found.
        setenv("PATH", m_dir.c_str(), 1);
        m_opener.SetUiBridge(&m_bridge);
    }
    void TearDown() override {
        m_opener.SetUiBridge(nullptr);
        setenv("PATH", m_oldPath.c_str(), 1);
    }
    // A handler that records its argument and ends with `exitCode`.
    void InstallHandler(int exitCode) {
        const std::string script = m_dir + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_log << "'\nexit "
                              << exitCode << "\n";
        wxFileName(script).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE |
                                          wxPOSIX_USER_EXECUTE);
    }
    std::vector<std::string> Opened() const {
        std::vector<std::string> urls;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) urls.push_back(line);
        return urls;
    }

    std::string m_dir, m_log, m_oldPath;
    GuiBridge m_bridge;
    SystemUrlOpener m_opener;
};

TEST_F(UrlOpenerTest, HandlerThatTakesTheAddressShowsNothing) {
    InstallHandler(0);
    ModalScript none({});
    EXPECT_TRUE(m_opener.OpenUrl("http://10.99.0.10:8080/index.html"));
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return Opened().size() == 1; }, 5000));
    tavori::test::Pump(500);  // the handler's end arrives: no box
    EXPECT_EQ(Opened(), std::vector<std::string>{"http://10.99.0.10:8080/index.html"});
    EXPECT_TRUE(none.Seen().empty());
}

TEST_F(UrlOpenerTest, HandlerThatRefusesTheAddressIsTold) {
    InstallHandler(3);  // the handler's "no program for this address"
    ModalScript script(
        {ModalScript::ExpectMessage(UrlOpenFailedText("smb://10.99.0.10"), "Message")});
    EXPECT_TRUE(m_opener.OpenUrl("smb://10.99.0.10"));
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return script.Remaining() == 0; }, 5000));
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(UrlOpenerTest, MissingHandlerIsToldOncePerCommand) {
    // A command tries its page, then its fallbacks: all fail, one box names the first address.
    ModalScript script(
        {ModalScript::ExpectMessage(UrlOpenFailedText("http://10.99.0.10:8080/"), "Message")});
    EXPECT_FALSE(m_opener.OpenUrl("http://10.99.0.10:8080/"));
    EXPECT_FALSE(m_opener.OpenUrl("http://10.99.0.10"));
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return script.Remaining() == 0; }, 3000));
    tavori::test::Pump(300);
    EXPECT_EQ(script.Seen().size(), 1u);

    // The next command is told again.
    ModalScript again(
        {ModalScript::ExpectMessage(UrlOpenFailedText("ftp://admin@10.99.0.10:21/"), "Message")});
    EXPECT_FALSE(m_opener.OpenUrl("ftp://admin@10.99.0.10:21/"));
    EXPECT_TRUE(tavori::test::PumpUntil([&] { return again.Remaining() == 0; }, 3000));
}

TEST_F(UrlOpenerTest, AddressLikeAnOptionIsNeitherStartedNorTold) {
    InstallHandler(0);
    ModalScript none({});
    EXPECT_FALSE(m_opener.OpenUrl("--help"));
    EXPECT_FALSE(m_opener.OpenUrl(""));
    tavori::test::Pump(300);
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(none.Seen().empty());
}

}  // namespace
}  // namespace tavori::test
