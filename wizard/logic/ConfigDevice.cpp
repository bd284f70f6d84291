#include "ConfigDevice.h"

int CoreConfigDevice::ExecCommand(const wxString& key, const char* line, PROGRESS_INFO* p) {
    return m_core.ExecCommand(key, line, p);
}
int CoreConfigDevice::AnnounceHost(const wxString& key, const char* host, PROGRESS_INFO* p) {
    return m_core.AnnounceHost(key, host, p);
}
int CoreConfigDevice::InitializeDisks(const wxString& key, int mode, PROGRESS_INFO* p) {
    return m_core.InitializeDisks(key, mode, p);
}
int CoreConfigDevice::GetDiskStatus(const wxString& key, int32_t* value, int32_t (&slots)[8],
                                    PROGRESS_INFO* p) {
    return m_core.GetDiskStatus(key, value, slots, int(sizeof slots), p);
}
int CoreConfigDevice::SetServerName(const wxString& key, const char* name, PROGRESS_INFO* p) {
    return m_core.SetServerName(key, name, p);
}
int CoreConfigDevice::ChangePassword(const wxString& key, const char* account, const char* password,
                                     PROGRESS_INFO* p) {
    return m_core.ChangePassword(key, account, password, p);
}
int CoreConfigDevice::SetDateTime(const wxString& key, int zone, bool manual, const char* date,
                                  const char* time, bool ntpOn, const char* ntpServer,
                                  PROGRESS_INFO* p) {
    return m_core.SetDateTime(key, zone, manual, date, time, ntpOn, ntpServer, p);
}
int CoreConfigDevice::SetCodePage(const wxString& key, int codePage, PROGRESS_INFO* p) {
    return m_core.SetCodePage(key, codePage, p);
}
int CoreConfigDevice::SetNetwork(const wxString& key, bool dhcp, const uint8_t* address,
                                 const uint8_t* mask, const uint8_t* gateway, int dnsMode,
                                 const uint8_t* dns1, const uint8_t* dns2, PROGRESS_INFO* p) {
    return m_core.SetNetwork(key, dhcp, address, mask, gateway, dnsMode, dns1, dns2, p);
}
int CoreConfigDevice::SetEditionMarker(const wxString& key, const char* edition, PROGRESS_INFO* p) {
    return m_core.SetEditionMarker(key, edition, p);
}
int CoreConfigDevice::SetUpdateReceiver(const wxString& key, int port, PROGRESS_INFO* p) {
    return m_core.SetUpdateReceiver(key, port, p);
}
int CoreConfigDevice::CloseUpdateReceiverQuickly(const wxString& key, PROGRESS_INFO* p) {
    return m_core.CloseUpdateReceiverQuickly(key, p);
}
int CoreConfigDevice::UploadFirmware(const wxString& key, const wxString& path,
                                     const uint8_t* address, int port, PROGRESS_INFO* p) {
    return m_core.UploadFirmware(key, path, address, port, nullptr, p);
}
int CoreConfigDevice::GetUpdateProgress(const wxString& key, int32_t* percent, PROGRESS_INFO* p) {
    return m_core.GetUpdateProgress(key, percent, p);
}
int CoreConfigDevice::SendInitializedFlag(const wxString& key, uint8_t flag, PROGRESS_INFO* p) {
    return m_core.SendInitializedFlag(key, flag, p);
}
int CoreConfigDevice::RestartAndWait(const wxString& key, int waitMs, bool setUp,
                                     PROGRESS_INFO* p) {
    return m_core.RestartAndWait(key, waitMs, setUp, p);
}
int CoreConfigDevice::PrepareFileUpload(const wxString& key, int port, int kind, PROGRESS_INFO* p) {
    return m_core.PrepareFileUpload(key, port, kind, p);
}
int CoreConfigDevice::UploadFile(const wxString& key, const wxString& path, const uint8_t* address,
                                 int port, PROGRESS_INFO* p) {
    return m_core.UploadFile(key, path, address, port, nullptr, p);
}
