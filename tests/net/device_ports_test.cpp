// Ports a hostile device reports never reach a URL: the pages and FTP of devices discovered
// through the test network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandTestRig.h"
#include "HelpersIpAddress.h"
#include "UrlRecorder.h"

namespace tavori::test {
namespace {

class DevicePorts : public CommandRig {};

TEST_F(DevicePorts, PortsOutsideTheRangeAreRefused) {
    START_DEVICES({{{"web_port", -5}, {"ftp_port", -5}},
                   {{"web_port", 70000}, {"ftp_port", 70000}},
                   {{"web_port", 8080}, {"ftp_port", 2121}, {"initialized", 1}}});
    UrlRecorder urls;
    m_core->SetUrlOpener(&urls);
    EXPECT_EQ(m_core->OpenWebPage(CoreMac(1)), 0);
    EXPECT_EQ(m_core->OpenWebPage(CoreMac(2)), 0);
    EXPECT_EQ(m_core->OpenWebPage(CoreMac(3)), 1);
    for (int k = 1; k <= 3; ++k) m_core->OpenFtp(CoreMac(k));
    auto ip = [&](int k) {
        SERVER_NODE node;
        EXPECT_GE(m_core->GetServerByMac(CoreMac(k), &node), 0);
        return FormatIPv4Text(node.ipAddress);
    };
    const std::vector<std::string> expected = {
        "http://" + ip(3) + ":8080/index.html",
        "ftp://admin@" + ip(1) + ":21/",
        "ftp://admin@" + ip(2) + ":21/",
        "ftp://admin@" + ip(3) + ":2121/",
    };
    EXPECT_EQ(urls.Urls(), expected);
}

}  // namespace
}  // namespace tavori::test
