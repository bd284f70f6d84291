// The commands the configuring steps send. The core sends them in the product; tests put a
// scripted device in its place. Every call returns a DEVICE_RESULT.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "Ravlo_NAS_Dll.h"

class ConfigDevice {
public:
    virtual ~ConfigDevice() = default;
    virtual int ExecCommand(const wxString& key, const char* line, PROGRESS_INFO* p) = 0;
    virtual int AnnounceHost(const wxString& key, const char* host, PROGRESS_INFO* p) = 0;
    virtual int InitializeDisks(const wxString& key, int mode, PROGRESS_INFO* p) = 0;
    virtual int GetDiskStatus(const wxString& key, int32_t* value, int32_t (&slots)[8],
                              PROGRESS_INFO* p) = 0;
    virtual int SetServerName(const wxString& key, const char* name, PROGRESS_INFO* p) = 0;
    virtual int ChangePassword(const wxString& key, const char* account, const char* password,
                               PROGRESS_INFO* p) = 0;
    virtual int SetDateTime(const wxString& key, int zone, bool manual, const char* date,
                            const char* time, bool ntpOn, const char* ntpServer,
                            PROGRESS_INFO* p) = 0;
    virtual int SetCodePage(const wxString& key, int codePage, PROGRESS_INFO* p) = 0;
    virtual int SetNetwork(const wxString& key, bool dhcp, const uint8_t* address,
                           const uint8_t* mask, const uint8_t* gateway, int dnsMode,
                           const uint8_t* dns1, const uint8_t* dns2, PROGRESS_INFO* p) = 0;
    virtual int SetEditionMarker(const wxString& key, const char* edition, PROGRESS_INFO* p) = 0;
    virtual int SetUpdateReceiver(const wxString& key, int port, PROGRESS_INFO* p) = 0;
    // Port 0 as one short request, for a run that is being stopped.
    virtual int CloseUpdateReceiverQuickly(const wxString& key, PROGRESS_INFO* p) = 0;
    virtual int UploadFirmware(const wxString& key, const wxString& path, const uint8_t* address,
                               int port, PROGRESS_INFO* p) = 0;
    virtual int GetUpdateProgress(const wxString& key, int32_t* percent, PROGRESS_INFO* p) = 0;
    virtual int SendInitializedFlag(const wxString& key, uint8_t flag, PROGRESS_INFO* p) = 0;
    virtual int RestartAndWait(const wxString& key, int waitMs, bool setUp, PROGRESS_INFO* p) = 0;
    virtual int PrepareFileUpload(const wxString& key, int port, int kind, PROGRESS_INFO* p) = 0;
    virtual int UploadFile(const wxString& key, const wxString& path, const uint8_t* address,
                           int port, PROGRESS_INFO* p) = 0;
    virtual int SetCameraSetting() { return DEVICE_SUCCESS; }
};

// The core's commands.
class CoreConfigDevice : public ConfigDevice {
public:
    explicit CoreConfigDevice(Ravlo_NAS_Dll& core) : m_core(core) {}
    int ExecCommand(const wxString& key, const char* line, PROGRESS_INFO* p) override;
    int AnnounceHost(const wxString& key, const char* host, PROGRESS_INFO* p) override;
    int InitializeDisks(const wxString& key, int mode, PROGRESS_INFO* p) override;
    int GetDiskStatus(const wxString& key, int32_t* value, int32_t (&slots)[8],
                      PROGRESS_INFO* p) override;
    int SetServerName(const wxString& key, const char* name, PROGRESS_INFO* p) override;
    int ChangePassword(const wxString& key, const char* account, const char* password,
                       PROGRESS_INFO* p) override;
    int SetDateTime(const wxString& key, int zone, bool manual, const char* date, const char* time,
                    bool ntpOn, const char* ntpServer, PROGRESS_INFO* p) override;
    int SetCodePage(const wxString& key, int codePage, PROGRESS_INFO* p) override;
    int SetNetwork(const wxString& key, bool dhcp, const uint8_t* address, const uint8_t* mask,
                   const uint8_t* gateway, int dnsMode, const uint8_t* dns1, const uint8_t* dns2,
                   PROGRESS_INFO* p) override;
    int SetEditionMarker(const wxString& key, const char* edition, PROGRESS_INFO* p) override;
    int SetUpdateReceiver(const wxString& key, int port, PROGRESS_INFO* p) override;
    int CloseUpdateReceiverQuickly(const wxString& key, PROGRESS_INFO* p) override;
    int UploadFirmware(const wxString& key, const wxString& path, const uint8_t* address, int port,
                       PROGRESS_INFO* p) override;
    int GetUpdateProgress(const wxString& key, int32_t* percent, PROGRESS_INFO* p) override;
    int SendInitializedFlag(const wxString& key, uint8_t flag, PROGRESS_INFO* p) override;
    int RestartAndWait(const wxString& key, int waitMs, bool setUp, PROGRESS_INFO* p) override;
    int PrepareFileUpload(const wxString& key, int port, int kind, PROGRESS_INFO* p) override;
    int UploadFile(const wxString& key, const wxString& path, const uint8_t* address, int port,
                   PROGRESS_INFO* p) override;
    int SetCameraSetting() override { return m_core.SetCameraSetting(); }

private:
    // Not owned; being a reference, it also rules out assigning one CoreConfigDevice to another.
    Ravlo_NAS_Dll& m_core;
};
