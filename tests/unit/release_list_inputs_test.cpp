// Untrusted parts of the release lists and the server-name settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <string>

#include <wx/filename.h>
#include <wx/mstream.h>

#include "FirmwareReleaseList.h"
#include "ReleaseFetchHttp.h"
#include "ReleaseListXml.h"
#include "ServerNames.h"
#include "SoftwareReleaseList.h"

namespace tavori::test {
namespace {

TEST(ReleaseListInputs, OnlyHttpAndHttpsAddressesWithAHostAreAccepted) {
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

TEST(ReleaseListInputs, SeverityNumbersAreClamped) {
    EXPECT_EQ(ParseDecimalInt("3"), 3);
    EXPECT_EQ(ParseDecimalInt(" -2x"), -2);
    EXPECT_EQ(ParseDecimalInt("x3"), 0);
    EXPECT_EQ(ParseDecimalInt(""), 0);
    EXPECT_EQ(ParseDecimalInt("99999999999999999999"), 2147483647);
    EXPECT_EQ(ParseDecimalInt("-99999999999999999999"), -2147483647 - 1);
}

std::string Nested(int depth, bool closed, const char* declaration = "") {
    std::string body = std::string("<?xml version=\"1.0\"") + declaration + "?>\n<docRoot>";
    for (int i = 1; i < depth; ++i) body += "<a>";
    if (closed) {
        for (int i = 1; i < depth; ++i) body += "</a>";
        body += "</docRoot>";
    }
    return body;
}

TEST(ReleaseListInputs, DeeplyNestedDocumentsAreRefusedBeforeATreeIsBuilt) {
    struct Case {
        int depth;
        bool closed;
        const char* declaration;
        bool parses;
    } cases[] = {
        {RELEASE_LIST_MAX_DEPTH, true, "", true},
        {RELEASE_LIST_MAX_DEPTH + 1, true, "", false},
        {RELEASE_LIST_MAX_DEPTH + 1, false, "", false},
        {200000, false, "", false},  // 600 KB, far below the size cap
        {50000, true, "", false},
        {200000, false, " encoding=\"windows-1252\"", false},
        {200000, false, " encoding=\"UTF-16\"", false},  // not UTF-16 at all: does not parse
        {RELEASE_LIST_MAX_DEPTH, true, " encoding=\"windows-1252\"", true},
    };
    for (const Case& c : cases) {
        const std::string body = Nested(c.depth, c.closed, c.declaration);
        wxMemoryInputStream in(body.data(), body.size());
        wxXmlDocument document;
        EXPECT_EQ(ParseReleaseDocument(in, "UTF-8", 0, RELEASE_LIST_MAX_BYTES, document), c.parses)
            << c.depth << (c.closed ? " closed" : " open") << c.declaration;
        EXPECT_EQ(ReleaseDocumentDepthWithin(body, RELEASE_LIST_MAX_DEPTH),
                  c.depth <= RELEASE_LIST_MAX_DEPTH ||
                      std::string(c.declaration).find("16") != std::string::npos)
            << c.depth << c.declaration;
    }
    // Both lists refuse such a document and keep what they had.
    const std::string deep = Nested(200000, false);
    wxMemoryInputStream firmwareBody(deep.data(), deep.size());
    EXPECT_FALSE(CFirmwareReleaseList::GetInstance()->Load(firmwareBody));
    wxMemoryInputStream softwareBody(deep.data(), deep.size());
    EXPECT_FALSE(CSoftwareReleaseList::GetInstance()->Load(softwareBody));
}

class ServerNamesTest : public testing::Test {
protected:
    void SetUp() override { path = wxFileName::CreateTempFileName("tavori-ini"); }
    void TearDown() override { wxRemoveFile(path); }
    void Write(const char* text) {
        std::ofstream out(path.ToStdString(), std::ios::trunc);
        out << text;
    }
    wxString path;
};

TEST_F(ServerNamesTest, DefaultsWithoutFileOrKeys) {
    ServerNames names = ReadServerNames("/nonexistent/dir/Tavori.ini");
    EXPECT_EQ(names.downloadServer, DEFAULT_DOWNLOAD_SERVER);
    EXPECT_EQ(names.updateServer, DEFAULT_UPDATE_SERVER);
    Write("[Setting]\nSkip Password Check=1\n");
    names = ReadServerNames(path);
    EXPECT_EQ(names.downloadServer, DEFAULT_DOWNLOAD_SERVER);
    EXPECT_EQ(names.updateServer, DEFAULT_UPDATE_SERVER);
}

TEST_F(ServerNamesTest, SettingsOverrideAndBadValuesAreIgnored) {
    Write("[Info]\nDownloadServer=fw.example.test\nUpdateServer=bad host/x\n");
    ServerNames names = ReadServerNames(path);
    EXPECT_EQ(names.downloadServer, "fw.example.test");
    EXPECT_EQ(names.updateServer, DEFAULT_UPDATE_SERVER);
}

TEST_F(ServerNamesTest, NamelessEntriesAreIgnored) {
    // Each of these lines tripped the toolkit's parser; the test's assertion handler fails on it.
    Write("=x\n[Info]\n  = y\nDownloadServer=fw.example.test\n=\nUpdateServer=up.example.test\n");
    const ServerNames names = ReadServerNames(path);
    EXPECT_EQ(names.downloadServer, "fw.example.test");
    EXPECT_EQ(names.updateServer, "up.example.test");
}

TEST(ReleaseListInputs, HostNameRule) {
    EXPECT_TRUE(IsPlainHostName("update.ravlo.example"));
    EXPECT_TRUE(IsPlainHostName("10.99.0.11"));
    EXPECT_FALSE(IsPlainHostName(""));
    EXPECT_FALSE(IsPlainHostName("host:80"));
    EXPECT_FALSE(IsPlainHostName("host/path"));
    EXPECT_FALSE(IsPlainHostName(wxString('a', 254)));
}

}  // namespace
}  // namespace tavori::test
