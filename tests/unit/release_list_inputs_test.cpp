// Untrusted parts of the release lists and the server-name settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <wx/filename.h>

#include "ReleaseListXml.h"
#include "ServerNames.h"

namespace {

TEST(ReleaseListInputs, OnlyHttpAndHttpsAddressesWithAHostAreAccepted)
{
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://download.ravlo.example/fw/a.zip", true},
        {"https://download.ravlo.example/fw/a.zip", true},
        {"HTTP://Download.Ravlo.Example/A.ZIP", true},
        {"http://download.ravlo.example", true},
        {"http://download.ravlo.example:8080/a.img?x=1#f", true},
        {"http://10.99.0.11/a.img", true},
        {"http://[fe80::1]:80/a.img", true},
        {"http://user@download.ravlo.example/a.zip", true},
        {"ftp://download.ravlo.example/a.zip", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"//download.ravlo.example/a.zip", false},
        {"download.ravlo.example/a.zip", false},
        {"http://", false},
        {"http:///a.zip", false},
        {"http://:80/a.zip", false},
        {"http://host:/a.zip", false},
        {"http://host:8o/a.zip", false},
        {"http://host:123456/a.zip", false},
        {"http://ho st/a.zip", false},
        {"http://host/a b.zip", false},
        {"http://host/a.zip\n", false},
        {"http://ho$t/a.zip", false},
        {"http://[fe80::1/a.zip", false},
        {"http://user@/a.zip", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedDownloadUrl(c.url), c.accepted) << "'" << c.url << "'";
}

TEST(ReleaseListInputs, SeverityNumbersAreClamped)
{
    EXPECT_EQ(ParseDecimalInt("3"), 3);
    EXPECT_EQ(ParseDecimalInt(" -2x"), -2);
    EXPECT_EQ(ParseDecimalInt("x3"), 0);
    EXPECT_EQ(ParseDecimalInt(""), 0);
    EXPECT_EQ(ParseDecimalInt("99999999999999999999"), 2147483647);
    EXPECT_EQ(ParseDecimalInt("-99999999999999999999"), -2147483647 - 1);
}

class ServerNamesTest : public testing::Test {
protected:
    void SetUp() override { path = wxFileName::CreateTempFileName("tavori-ini"); }
    void TearDown() override { wxRemoveFile(path); }
    void Write(const char* text)
    {
        std::ofstream out(path.ToStdString(), std::ios::trunc);
        out << text;
    }
    wxString path;
};

TEST_F(ServerNamesTest, DefaultsWithoutFileOrKeys)
{
    ServerNames names = ReadServerNames("/nonexistent/dir/Tavori.ini");
    EXPECT_EQ(names.downloadServer, DEFAULT_DOWNLOAD_SERVER);
    EXPECT_EQ(names.updateServer, DEFAULT_UPDATE_SERVER);
    Write("[Setting]\nSkip Password Check=1\n");
    names = ReadServerNames(path);
    EXPECT_EQ(names.downloadServer, DEFAULT_DOWNLOAD_SERVER);
    EXPECT_EQ(names.updateServer, DEFAULT_UPDATE_SERVER);
}

TEST_F(ServerNamesTest, SettingsOverrideAndBadValuesAreIgnored)
{
    Write("[Info]\nDownloadServer=fw.example.test\nUpdateServer=bad host/x\n");
    ServerNames names = ReadServerNames(path);
    EXPECT_EQ(names.downloadServer, "fw.example.test");
    EXPECT_EQ(names.updateServer, DEFAULT_UPDATE_SERVER);
}

TEST(ReleaseListInputs, HostNameRule)
{
    EXPECT_TRUE(IsPlainHostName("update.ravlo.example"));
    EXPECT_TRUE(IsPlainHostName("10.99.0.11"));
    EXPECT_FALSE(IsPlainHostName(""));
    EXPECT_FALSE(IsPlainHostName("host:80"));
    EXPECT_FALSE(IsPlainHostName("host/path"));
    EXPECT_FALSE(IsPlainHostName(wxString('a', 254)));
}

}  // namespace
