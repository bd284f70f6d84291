/*
 * Runs the input checks and small formatters against tables of cases: server names, passwords,
 * short texts, IPv4 addresses, host and port texts, model classes and folders. The text checks
 * return 1 or 0 and explain the result through an optional code pointer, with 0 for accepted text
 * and a negative number for refused text. Several loops call the char pointer and wxString forms
 * side by side, so both must give the same answer. The model class test changes the no-brand
 * setting and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "HelpersFolders.h"
#include "HelpersIpAddress.h"
#include "HelpersModel.h"
#include "HelpersValidators.h"

namespace tavori::test {
namespace {

// The code tells why a text was refused: -1 for null or empty, -2 for too long, -3 for a forbidden
// character. Server names add -4 for digits alone and -5 for a leading dash.
struct CodeCase {
    const char* text;
    int result;
    int code;
};

TEST(CheckServerName, Table) {
    const CodeCase cases[] = {
        {nullptr, 0, -1},
        {"", 0, -1},
        {"ABCDEFGHIJKLMN", 1, 0},    // 14 characters
        {"ABCDEFGHIJKLMNO", 0, -2},  // 15
        {"NAS_1", 0, -3},
        {"NAS 1", 0, -3},
        {"NAS\xc3\xa9", 0, -3},
        {"12345", 0, -4},
        {"-NAS", 0, -5},
        {"-123", 0, -5},  // '-' is not a digit, so the leading dash decides
        {"NAS-1", 1, 0},
        {"1NAS", 1, 0},
        {"1234567890123456_", 0, -2},  // length is tested before the characters
    };
    for (const CodeCase& c : cases) {
        // 99 is not a code the cases expect, so a check that failed to write its code would be
        // noticed, also for accepted text, which has to write 0.
        int code = 99;
        EXPECT_EQ(CheckServerName(c.text, &code), c.result) << (c.text ? c.text : "(null)");
        EXPECT_EQ(code, c.code) << (c.text ? c.text : "(null)");
        if (c.text) {
            int wideCode = 99;
            EXPECT_EQ(CheckServerName(wxString::FromUTF8(c.text), &wideCode), c.result);
            EXPECT_EQ(wideCode, c.code) << c.text;
        }
    }
    // Callers that need only the yes or no may pass null for the code.
    EXPECT_EQ(CheckServerName("NAS-1", nullptr), 1);
    EXPECT_EQ(CheckServerName("", nullptr), 0);
}

// 16 characters is the longest accepted password; the last case has 17.
TEST(CheckPassword, Table) {
    const CodeCase cases[] = {
        {nullptr, 0, -1},
        {"", 0, -1},
        {"a", 1, 0},
        {"0123456789abcdef", 1, 0},
        {"0123456789abcdefg", 0, -2},
    };
    for (const CodeCase& c : cases) {
        int code = 99;
        EXPECT_EQ(CheckPassword(c.text, &code), c.result);
        EXPECT_EQ(code, c.code);
        if (c.text) {
            int wideCode = 99;
            EXPECT_EQ(CheckPassword(wxString(c.text), &wideCode), c.result);
            EXPECT_EQ(wideCode, c.code);
        }
    }
}

TEST(CheckText, Limits20And15AndForbiddenCharacters) {
    int code = 99;
    EXPECT_EQ(CheckText20("12345678901234567890", &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(CheckText20("123456789012345678901", &code), 0);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(CheckText20("a:b", &code), 0);
    EXPECT_EQ(code, -3);
    EXPECT_EQ(CheckText20("a^b", &code), 0);
    EXPECT_EQ(code, -3);
    EXPECT_EQ(CheckText20(nullptr, &code), 0);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(CheckText15("123456789012345", &code), 1);
    EXPECT_EQ(CheckText15("1234567890123456", &code), 0);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(CheckText15("", nullptr), 0);
}

TEST(IsHexDigit, Classes) {
    for (const char* c = "0123456789ABCDEFabcdef"; *c; ++c) EXPECT_TRUE(IsHexDigit(*c)) << *c;
    // Includes direct neighbours of the valid ranges in ASCII: the slash before 0, the colon after
    // 9, the at sign before A, and G and g after F and f. A range check that is off by one fails
    // here.
    for (const char* c = "gG:-/@ x"; *c; ++c) EXPECT_FALSE(IsHexDigit(*c)) << *c;
}

struct IpCase {
    const char* text;
    bool valid;
    unsigned char bytes[4];
};

// Exactly four fields are needed, each with at least one digit and a value up to 255. A field may
// begin with a blank or a plus sign, and leading zeros are still decimal, so 2.003 ends in 3.
TEST(IPAddress, ValidationAndParsingTable) {
    const IpCase cases[] = {
        {"192.168.1.1", true, {192, 168, 1, 1}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {" 10.+1. 2.003", true, {10, 1, 2, 3}},
        {"192.168.1", false, {}},
        {"192.168.1.256", false, {}},
        {"192.168..1", false, {}},
        {"1.2.3.4.5", false, {}},
        {"192.168.1.1x", false, {}},
        {"1.2.3.", false, {}},
        {".1.2.3", false, {}},
        {"1.2.3.-4", false, {}},
        {"1.2.3.4 ", false, {}},  // nothing may follow the digits
        {"1.2.3.+", false, {}},
        {"1.2.3.4294967297", false, {}},  // would wrap to 1 in 32 bits
        {"1.2.3.99999999999999999999", false, {}},
        {"", false, {}},
    };
    for (const IpCase& c : cases) {
        EXPECT_EQ(IsValidIPAddress(c.text), c.valid) << c.text;
        EXPECT_EQ(IsValidIPAddress(wxString(c.text)), c.valid) << c.text;
        // No valid case contains a 9, so a field that the parser left unwritten shows up in the
        // comparison below.
        unsigned char out[4] = {9, 9, 9, 9};
        EXPECT_EQ(ParseIPAddress(c.text, out), c.valid) << c.text;
        // For a refused text only the return value is checked, so callers should not count on what
        // the output then holds.
        if (c.valid) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.bytes[i]) << c.text << " field " << i;
        }
    }
    EXPECT_FALSE(IsValidIPAddress(static_cast<const char*>(nullptr)));
    // Even a valid address is reported as a failure when there is nowhere to put the bytes.
    EXPECT_FALSE(ParseIPAddress("1.2.3.4", nullptr));
    EXPECT_FALSE(ParseIPAddress(static_cast<const char*>(nullptr), nullptr));
    unsigned char out[4] = {};
    EXPECT_TRUE(ParseIPAddress(wxString("10.0.0.7"), out));
    EXPECT_EQ(out[3], 7);
}

// The first port is left out at 80 and the second at 554. A differing second port brings the first
// one back even at its default, as in nas:80/8554, so that the number after the slash is always
// the second port.
TEST(FormatHostPort, DefaultsAreLeftOut) {
    EXPECT_EQ(FormatHostPort("nas", 80, 554), "nas");
    EXPECT_EQ(FormatHostPort("nas", 8080, 554), "nas:8080");
    EXPECT_EQ(FormatHostPort("nas", 80, 8554), "nas:80/8554");
    EXPECT_EQ(FormatHostPorts("a", 80, "b", 8080, 554, 554), "a; b:8080");
    // An empty second host drops its part together with the separator, whereas an empty first host
    // empties the whole text, even if the second host is set.
    EXPECT_EQ(FormatHostPorts("a", 81, "", 8080, 554, 554), "a:81");
    EXPECT_EQ(FormatHostPorts("", 80, "b", 80, 554, 554), "");
    EXPECT_EQ(FormatAddressPort(0xC0A80102u, 80, 554), "192.168.1.2");
    EXPECT_EQ(FormatAddressPort(0x0A000001u, 8080, 9000), "10.0.0.1:8080/9000");
}

// With the setting at 0 no model gets a class. With 1 the start of the text decides, in exact
// case: HR-219 is classified, while hr-219, XHR-1 and a bare HR are not.
TEST(ClassifyModel, FollowsNoBrandAndRegardsCase) {
    struct Case {
        const char* model;
        const char* cls;
    };
    const Case branded[] = {
        {"HR-219", "NAS"},   {"JW-100", "NAS"},  {"PD-400", "NVR"}, {"KLQ-100", "KLQ"},
        {"hr-219", nullptr}, {"kLQ-1", nullptr}, {"HR", nullptr},   {"", nullptr},
        {"XHR-1", nullptr},  {nullptr, nullptr},
    };
    // The setting outlives this test, so its value is kept and restored for the tests that run
    // later.
    const int saved = GetNoBrandSetting();
    SetNoBrandSetting(0);
    for (const Case& c : branded) EXPECT_EQ(ClassifyModel(c.model), nullptr);
    SetNoBrandSetting(1);
    for (const Case& c : branded) {
        const char* got = ClassifyModel(c.model);
        if (c.cls)
            EXPECT_STREQ(got, c.cls) << c.model;
        else
            EXPECT_EQ(got, nullptr) << (c.model ? c.model : "(null)");
    }
    // The in-place forms give the class if there is one and otherwise the text as it was, so
    // Kestrum stays Kestrum. They run here while the setting is still 1.
    char buffer[16] = "KLQ-100";
    EXPECT_STREQ(ClassifyModelInPlace(buffer), "KLQ");
    char other[16] = "Kestrum";
    EXPECT_STREQ(ClassifyModelInPlace(other), "Kestrum");
    wxString wide("PD-800");
    EXPECT_EQ(ClassifyModelInPlace(wide), "NVR");
    // The checks above are all EXPECT macros, which do not leave the test on failure, so this line
    // is reached even when one of them fails.
    SetNoBrandSetting(saved);
}

// The folder is everything up to and including the last slash, so a bare program name gives an
// empty folder and /Tavori gives the root. The resources path is appended as text, with its two
// dots left unresolved.
TEST(Folders, DerivedFromTheExecutablePath) {
    EXPECT_EQ(AppDirFromExecutablePath("/Applications/X.app/Contents/MacOS/X"),
              "/Applications/X.app/Contents/MacOS/");
    EXPECT_EQ(
        ResourcesDirFromAppDir(AppDirFromExecutablePath("/Applications/X.app/Contents/MacOS/X")),
        "/Applications/X.app/Contents/MacOS/../Resources/");
    EXPECT_EQ(AppDirFromExecutablePath("Tavori"), "");
    EXPECT_EQ(AppDirFromExecutablePath("/Tavori"), "/");

    // The running test executable lives in the build tree, whatever the working directory.
    const wxString appDir = GetAppDir();
    EXPECT_TRUE(appDir.StartsWith(TAVORI_BINARY_DIR)) << appDir;
    EXPECT_TRUE(appDir.EndsWith("/"));
    EXPECT_EQ(GetDataDir(), appDir);
    EXPECT_EQ(GetResourcesDir(), appDir + "../Resources/");
    EXPECT_FALSE(GetCurrentDir().empty());
}

}  // namespace
}  // namespace tavori::test
