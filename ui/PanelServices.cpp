#include "PanelServices.h"

#include <wx/intl.h>
#include <wx/time.h>

#include "HelpersPing.h"

PanelServices& GetPanelServices() {
    static PanelServices services;
    return services;
}

Ravlo_NAS_Dll* PanelCore() {
    const PanelServices& s = GetPanelServices();
    return s.core ? s.core() : nullptr;
}

bool PanelPing(const wxString& host) {
    const PanelServices& s = GetPanelServices();
    if (s.ping) return s.ping(host);
    PING_RESULT result{};
    // Only the return value counts; the details in `result` are dropped.
    return PingHost(host, &result);
}

int64_t PanelNowMillis() {
    const PanelServices& s = GetPanelServices();
    if (s.nowMillis) return s.nowMillis();
    return wxGetLocalTimeMillis().GetValue();
}

int PanelSystemLanguage() {
    const PanelServices& s = GetPanelServices();
    if (s.systemLanguage) return s.systemLanguage();
    return wxLocale::GetSystemLanguage();
}

ScopedPanelServices::ScopedPanelServices(const PanelServices& replacement)
    : m_saved(GetPanelServices()) {
    PanelServices& s = GetPanelServices();
    if (replacement.core) s.core = replacement.core;
    if (replacement.messageBox) s.messageBox = replacement.messageBox;
    if (replacement.ping) s.ping = replacement.ping;
    if (replacement.nowMillis) s.nowMillis = replacement.nowMillis;
    if (replacement.systemLanguage) s.systemLanguage = replacement.systemLanguage;
}

ScopedPanelServices::~ScopedPanelServices() { GetPanelServices() = m_saved; }
