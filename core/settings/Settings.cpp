// "Tavori.ini": read once at start-up from the executable's folder, never written.
#include <string>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "HelpersFolders.h"
#include "HelpersModel.h"
#include "Ravlo_NAS_Dll.h"
#include "SettingsText.h"

namespace {

bool ReadBool(wxFileConfig& cfg, const char* key) {
    bool value = false;
    cfg.Read(key, &value, false);
    return value;
}

}  // namespace

void Ravlo_NAS_Dll::ReadSettings() {
    const wxString appDir = GetAppDir();
    // Without the executable's folder there is no settings file: a relative name would be
    // looked up elsewhere.
    if (appDir.empty()) return;
    ReadSettingsFrom(appDir + "Tavori.ini");
}

void Ravlo_NAS_Dll::ReadSettingsFrom(const wxString& iniPath) {
    m_allowLmxReinstall = false;
    m_ignoreProtocolVersion = false;
    m_allowSkipFormatDisk = false;
    m_showSystemLanguageString = false;
    m_skipPasswordCheck = false;
    m_noBrand = 0;
    m_noOccupyNetworkPort = false;
    SetNoBrandSetting(0);

    if (!wxFileName::FileExists(iniPath)) return;  // a missing file gives the defaults
    std::string text;
    if (!ReadSettingsText(iniPath, &text)) {
        wxLogWarning("The settings file \"%s\" cannot be read; the default settings are used.",
                     iniPath);
        return;
    }

    // The toolkit's parser and automatic text conversion, fed from memory so that nothing can
    // ever be written back. Every value read here is a number, so escapes change nothing.
    wxMemoryInputStream stream(text.data(), text.size());
    wxFileConfig cfg(stream);
    m_allowLmxReinstall = ReadBool(cfg, "/Setting/Allow LMX Reinstall");
    m_ignoreProtocolVersion = ReadBool(cfg, "/Setting/Ignore Protocol Version");
    m_allowSkipFormatDisk = ReadBool(cfg, "/Setting/Allow Skip Format Disk");
    m_showSystemLanguageString = ReadBool(cfg, "/Setting/Show System Language String");
    m_skipPasswordCheck = ReadBool(cfg, "/Setting/Skip Password Check");
    long noBrand = 0;
    cfg.Read("/Info/No Brand", &noBrand, 0L);
    m_noBrand = static_cast<int>(noBrand);
    m_noOccupyNetworkPort = ReadBool(cfg, "/Info/No Occupy Network Port");
    SetNoBrandSetting(m_noBrand);
}
