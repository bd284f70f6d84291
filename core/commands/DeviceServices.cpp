// Device services that need no network traffic: pages and FTP handed to the system, the
// set-up flag, the stored user name and named properties.
#include <cstdio>
#include <cstring>

#include "FixedText.h"
#include "HelpersIpAddress.h"
#include "ModelGroups.h"
#include "Ravlo_NAS_Dll.h"
#include "UrlOpener.h"

namespace {

constexpr int kDefaultFtpPort = 21;

// Userinfo of an FTP URL: the name comes from the device, so everything but the unreserved
// characters is percent-encoded and cannot end the userinfo or change the host.
wxString EncodeUserInfo(const char* name) {
    wxString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        const unsigned char c = *p;
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved)
            out += wxUniChar(c);
        else
            out += wxString::Format("%%%02X", c);
    }
    return out;
}

// A port the device reported, or 0 when it is none a URL can carry.
int UsablePort(int32_t port) { return port >= 1 && port <= 65535 ? int(port) : 0; }

}  // namespace

// Null is allowed: the open calls then still build the address and return as usual, but nothing is
// opened.
void Ravlo_NAS_Dll::SetUrlOpener(UrlOpener* opener) { m_urlOpener = opener; }

int Ravlo_NAS_Dll::OpenWebPage(const wxString& macText) {
    SetParentWindow(GetMainDialog());
    return OpenDevicePage(macText, nullptr);
}

int Ravlo_NAS_Dll::OpenAdminPage(const wxString& macText, int /*mode*/) {
    SetParentWindow(GetMainDialog());
    return OpenDevicePage(macText, nullptr);
}

int Ravlo_NAS_Dll::OpenDevicePage(const wxString& macText, const char* suffix) {
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return 0;
    int port = UsablePort(node.webPort);
    const bool ownPort = port != 0;
    if (!ownPort)
        port = IsModelInGroup(ModelGroup::LegacyWebModels, node.model) ? LEGACY_WEB_PORT : 0;
    if (port == 0) return 0;
    const wxString host(FormatIPv4Text(node.ipAddress));
    wxString url;
    if (ownPort && node.initialized != 0 && !suffix)
        url = wxString::Format("http://%s:%d/index.html", host, port);
    else
        url = wxString::Format("http://%s:%d/", host, port) +
              (suffix ? wxString::FromUTF8(suffix) : wxString());
    // 1 only when the system took the page.
    return m_urlOpener && m_urlOpener->OpenUrl(url) ? 1 : 0;
}

void Ravlo_NAS_Dll::OpenFtp(const wxString& macText) {
    SetParentWindow(GetMainDialog());
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return;
    const int port = UsablePort(node.ftpPort) != 0 ? node.ftpPort : kDefaultFtpPort;
    const wxString host(FormatIPv4Text(node.ipAddress));
    const wxString url =
        wxString::Format("ftp://%s@%s:%d/", EncodeUserInfo(node.adminName), host, port);
    if (m_urlOpener) m_urlOpener->OpenUrl(url);
}

int Ravlo_NAS_Dll::GetInitializedFlag(const wxString& macText, uint8_t* flag) {
    SetParentWindow(GetMainDialog());
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return -1;
    if (flag) *flag = node.initialized;
    return 1;
}

const char* Ravlo_NAS_Dll::GetServerUserName(const wxString& macText) {
    SetParentWindow(GetMainDialog());
    std::memset(m_userNameBuffer, 0, sizeof(m_userNameBuffer));
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return nullptr;
    CopyFixedText(m_userNameBuffer, node.adminName);
    return m_userNameBuffer;
}

int Ravlo_NAS_Dll::GetServerProperty(const wxString& macText, const char* property, char* buffer,
                                     int size) {
    SetParentWindow(nullptr);
    if (!property || !buffer || size <= 0) return -1;
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return -1;
    static const char* const kMacProperties[] = {"MacAddress1", "MacAddress2", "MacAddress3",
                                                 "MacAddress4"};
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(property, kMacProperties[i]) != 0) continue;
        if (node.lanPortCount < i + 1) return -1;
        const uint8_t* m = node.macSlots[i];
        std::snprintf(buffer, size_t(size), "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3],
                      m[4], m[5]);
        return 1;
    }
    const char* text = nullptr;
    if (std::strcmp(property, "InternalModel") == 0)
        text = node.internalModel;
    else if (std::strcmp(property, "DisplayModel") == 0)
        text = node.displayModel;
    else if (std::strcmp(property, "ModelName") == 0)
        text = node.model;
    if (!text) return -1;
    CopyFixedText(buffer, size_t(size), text);
    return 1;
}
