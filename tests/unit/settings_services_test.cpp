// Device services without traffic: the URLs handed to the system, the set-up flag, the stored
// user name and the named properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"
#include "UrlRecorder.h"

namespace tavori::test {
namespace {

// Works on a device list filled by hand, so no device has to answer. Device builds a node,
// AppendServer adds it to the core, and the calls under test find it again by its MAC text. A
// UrlRecorder takes the place of the system's browser and keeps what it was asked to open. Results
// differ by kind: the page calls give 1 when a page was opened and 0 when not, while the flag and
// property calls give 1 or -1.
constexpr const char* kMac = "00-08-9B-AB-CD-EF";

SERVER_NODE Device(uint32_t ip, int webPort, uint8_t initialized, const char* model) {
    SERVER_NODE node;
    ClearServerNode(node);
    const uint8_t mac[8] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0xEF, 0, 0};
    std::memcpy(node.headerMac, mac, 8);
    std::memcpy(node.macSlots[0], mac, 8);
    std::strcpy(node.macText, kMac);
    node.ipAddress = ip;
    node.webPort = webPort;
    node.initialized = initialized;
    node.lanPortCount = 1;
    std::strcpy(node.model, model);
    return node;
}

struct PageCase {
    const char* what;
    int webPort;
    uint8_t initialized;
    const char* model;
    // Null asks for the device's standard page; a text takes the place of that page behind the
    // port.
    const char* suffix;
    int result;
    const char* url;  // null: nothing opened
};

TEST(DeviceServices, DevicePageUrlTable) {
    const char* legacy = GetModelGroup(ModelGroup::LegacyWebModels).members[0];
    const PageCase cases[] = {
        {"set up, own port", 8080, 1, "HR-219", nullptr, 1, "http://10.99.0.11:8080/index.html"},
        {"not set up, own port", 8080, 0, "HR-219", nullptr, 1, "http://10.99.0.11:8080/"},
        {"legacy model without a port", 0, 1, legacy, nullptr, 1, "http://10.99.0.11:6000/"},
        {"legacy model not set up", 0, 0, legacy, nullptr, 1, "http://10.99.0.11:6000/"},
        {"other model without a port", 0, 1, "HR-219", nullptr, 0, nullptr},
        {"legacy name in other case", 0, 1, "hr-050", nullptr, 0, nullptr},
        {"suffix, own port", 80, 1, "HR-219", "admin/x.html", 1,
         "http://10.99.0.11:80/admin/x.html"},
        {"negative port", -5, 1, "HR-219", nullptr, 0, nullptr},
        {"port beyond 65535", 70000, 1, "HR-219", nullptr, 0, nullptr},
        {"legacy model, port beyond 65535", 70000, 1, legacy, nullptr, 1,
         "http://10.99.0.11:6000/"},
        {"highest port", 65535, 0, "HR-219", nullptr, 1, "http://10.99.0.11:65535/"},
    };
    for (const PageCase& c : cases) {
        Ravlo_NAS_Dll core;
        UrlRecorder urls;
        core.SetUrlOpener(&urls);
        core.AppendServer(Device(0x0A63000B, c.webPort, c.initialized, c.model));
        EXPECT_EQ(core.OpenDevicePage(kMac, c.suffix), c.result) << c.what;
        const std::vector<std::string> got = urls.Urls();
        if (c.url) {
            ASSERT_EQ(got.size(), 1u) << c.what;
            EXPECT_EQ(got[0], c.url) << c.what;
        } else {
            EXPECT_TRUE(got.empty()) << c.what;
        }
    }
}

TEST(DeviceServices, WebAndAdminPagesAndUnlistedDevices) {
    Ravlo_NAS_Dll core;
    UrlRecorder urls(false);  // a browser that refuses: no page was opened
    core.SetUrlOpener(&urls);
    core.AppendServer(Device(0xC0A80105, 443, 1, "HR-219"));
    EXPECT_EQ(core.OpenWebPage(kMac), 0);
    EXPECT_EQ(core.OpenAdminPage("00-08-9b-ab-cd-ef", 7), 0);
    EXPECT_EQ(core.OpenWebPage("00-00-00-00-00-01"), 0);
    UrlRecorder browser;
    core.SetUrlOpener(&browser);
    EXPECT_EQ(core.OpenWebPage(kMac), 1);
    core.SetUrlOpener(nullptr);
    EXPECT_EQ(core.OpenWebPage(kMac), 0);  // nothing to hand it to
    core.SetUrlOpener(&urls);
    core.OpenFtp("00-00-00-00-00-01");
    const std::vector<std::string> expected = {"http://192.168.1.5:443/index.html",
                                               "http://192.168.1.5:443/index.html"};
    EXPECT_EQ(urls.Urls(), expected);
}

TEST(DeviceServices, FtpUrlCarriesTheEncodedAdministratorName) {
    struct FtpCase {
        const char* name;
        int ftpPort;
        const char* url;
    };
    const FtpCase cases[] = {
        {"admin", 0, "ftp://admin@10.99.0.11:21/"},
        {"admin", 2121, "ftp://admin@10.99.0.11:2121/"},
        {"", 0, "ftp://@10.99.0.11:21/"},
        // A name from the device can neither add a host nor break out of the argument.
        {"a@evil.example:1/", 0, "ftp://a%40evil.example%3A1%2F@10.99.0.11:21/"},
        {"x y\"'$(id);`", 0, "ftp://x%20y%22%27%24%28id%29%3B%60@10.99.0.11:21/"},
        {"J\xc3\xb6rg-_.~", 0, "ftp://J%C3%B6rg-_.~@10.99.0.11:21/"},
        // A port no URL can carry counts as none.
        {"admin", -5, "ftp://admin@10.99.0.11:21/"},
        {"admin", 70000, "ftp://admin@10.99.0.11:21/"},
        {"admin", 65535, "ftp://admin@10.99.0.11:65535/"},
    };
    for (const FtpCase& c : cases) {
        Ravlo_NAS_Dll core;
        UrlRecorder urls;
        core.SetUrlOpener(&urls);
        SERVER_NODE node = Device(0x0A63000B, 80, 1, "HR-219");
        std::strcpy(node.adminName, c.name);
        node.ftpPort = c.ftpPort;
        core.AppendServer(node);
        core.OpenFtp(kMac);
        ASSERT_EQ(urls.Urls().size(), 1u) << c.name;
        EXPECT_EQ(urls.Urls()[0], c.url);
    }
}

TEST(DeviceServices, FlagUserNameAndProperties) {
    Ravlo_NAS_Dll core;
    SERVER_NODE node = Device(0x0A63000B, 80, 0, "HR-219P");
    std::strcpy(node.adminName, "admin");
    std::strcpy(node.internalModel, "PL2200");
    std::strcpy(node.displayModel, "HR-219P Plus");
    node.lanPortCount = 2;
    const uint8_t second[8] = {0x00, 0x08, 0x9B, 0x01, 0x02, 0xAB, 0, 0};
    std::memcpy(node.macSlots[1], second, 8);
    core.AppendServer(node);

    uint8_t flag = 9;
    EXPECT_EQ(core.GetInitializedFlag(kMac, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(core.GetInitializedFlag("00-00-00-00-00-00", &flag), -1);

    EXPECT_STREQ(core.GetServerUserName(kMac), "admin");
    EXPECT_EQ(core.GetServerUserName("00-00-00-00-00-00"), nullptr);

    struct PropertyCase {
        const char* name;
        int result;
        const char* text;
    };
    const PropertyCase cases[] = {
        {"MacAddress1", 1, "00-08-9b-ab-cd-ef"},
        {"MacAddress2", 1, "00-08-9b-01-02-ab"},
        {"MacAddress3", -1, nullptr},
        {"InternalModel", 1, "PL2200"},
        {"DisplayModel", 1, "HR-219P Plus"},
        {"ModelName", 1, "HR-219P"},
        {"modelname", -1, nullptr},
        {"Password", -1, nullptr},
    };
    for (const PropertyCase& c : cases) {
        char buffer[64] = "unchanged";
        EXPECT_EQ(core.GetServerProperty(kMac, c.name, buffer, sizeof(buffer)), c.result) << c.name;
        if (c.text) {
            EXPECT_STREQ(buffer, c.text) << c.name;
        }
    }
    char small[8];
    EXPECT_EQ(core.GetServerProperty(kMac, "DisplayModel", small, sizeof(small)), 1);
    EXPECT_STREQ(small, "HR-219P");  // cut to the buffer, still terminated
    EXPECT_EQ(core.GetServerProperty(kMac, nullptr, small, sizeof(small)), -1);
    EXPECT_EQ(core.GetServerProperty(kMac, "ModelName", nullptr, 8), -1);
    EXPECT_EQ(core.GetServerProperty(kMac, "ModelName", small, 0), -1);
    EXPECT_EQ(core.GetServerProperty("00-00-00-00-00-00", "ModelName", small, 8), -1);
    EXPECT_EQ(core.MapNetworkDrive(), -1);
}

TEST(DeviceServices, OneBayDeviceHasNoSecondMacProperty) {
    Ravlo_NAS_Dll core;
    core.AppendServer(Device(0x0A63000B, 80, 1, "HR-110"));
    char buffer[32];
    EXPECT_EQ(core.GetServerProperty(kMac, "MacAddress2", buffer, sizeof(buffer)), -1);
}

}  // namespace
}  // namespace tavori::test
