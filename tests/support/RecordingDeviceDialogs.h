// Records every dialog the core's public commands open and answers with scripted results.
#pragma once

#include <string>
#include <vector>

#include "DeviceDialogs.h"
#include "Ravlo_NAS_Dll.h"

namespace tavori::test {

class RecordingDeviceDialogs : public DeviceDialogs {
public:
    struct Call {
        std::string dialog;           // "config", "details", "wizard", "firmware"
        ConfigSheetRequest config;    // "config"
        WizardRequest wizard;         // "wizard"
        wxString text;                // details title, firmware device key
        std::vector<uint8_t> answer;  // "details"
        int endpointsOpen = 0;        // the core's endpoints while the dialog stood
    };

    // What the next dialogs return (5100 when nothing is queued).
    int configResult = WAIT_RESULT_OK;
    int wizardResult = WAIT_RESULT_OK;
    int firmwareResult = DEVICE_SUCCESS;

    int ShowConfigSheet(Ravlo_NAS_Dll& core, const ConfigSheetRequest& request) override {
        Call& c = Record(core, "config");
        c.config = request;
        return configResult;
    }
    void ShowDetails(Ravlo_NAS_Dll& core, const wxString& title,
                     const std::vector<uint8_t>& answer) override {
        Call& c = Record(core, "details");
        c.text = title;
        c.answer = answer;
    }
    int RunWizard(Ravlo_NAS_Dll& core, const WizardRequest& request) override {
        Call& c = Record(core, "wizard");
        c.wizard = request;
        return wizardResult;
    }
    int ShowFirmwareUpdate(Ravlo_NAS_Dll& core, const wxString& macText) override {
        Call& c = Record(core, "firmware");
        c.text = macText;
        return firmwareResult;
    }

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    Call& Record(Ravlo_NAS_Dll& core, const char* dialog) {
        Call c;
        c.dialog = dialog;
        c.endpointsOpen = core.GetEndpointCount();
        m_calls.push_back(c);
        return m_calls.back();
    }

    std::vector<Call> m_calls;
};

}  // namespace tavori::test
