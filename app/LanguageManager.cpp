#include "LanguageManager.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <memory>
#include <set>

#include "HelpersFolders.h"
#include "LegacyLanguages.h"

namespace {

const char* const kDomains[] = {"Tavori", "Ravlo_NVR"};

bool IsEnglish(int language, const wxString& canonical) {
    return language == wxLANGUAGE_ENGLISH || canonical.Find("en") != wxNOT_FOUND;
}

// Norwegian (Bokmål) in any of its toolkit spellings.
bool IsNorwegianBokmal(int language) {
    if (language == wxLANGUAGE_NORWEGIAN_BOKMAL) return true;
    return language == legacy_lang::ToToolkit(legacy_lang::NORWEGIAN_BOKMAL);
}

// The toolkit's entry for a language number; 0 stands for the system's language. Numbers the
// toolkit does not know have none.
const wxLanguageInfo* LookupLanguage(int language) {
    if (language == wxLANGUAGE_DEFAULT) return wxLocale::GetLanguageInfo(wxLANGUAGE_DEFAULT);
    // Also catches the -1 that ReadLanguageId sets and ToToolkit returns, so TryLanguage fails on
    // it instead of asking the toolkit.
    if (language <= wxLANGUAGE_UNKNOWN || language >= wxLANGUAGE_USER_DEFINED) return nullptr;
    return wxLocale::GetLanguageInfo(language);
}

void AddLookupPrefixOnce(const wxString& prefix) {
    // wxWidgets keeps its lookup prefixes in one list for the whole process. TryLanguage runs
    // again at each language change, and the set stops the same folder from being added every
    // time.
    static std::set<wxString> added;
    if (added.insert(prefix).second) wxLocale::AddCatalogLookupPathPrefix(prefix);
}

std::unique_ptr<wxFileConfig> OpenSettings(const wxString& path) {
    return std::make_unique<wxFileConfig>(
        wxEmptyString, wxEmptyString, path, wxEmptyString,
        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
}

}  // namespace

CLanguageManager::~CLanguageManager() { delete m_locale; }

wxString CLanguageManager::GetAppDirectory() const {
    if (!m_appDir.empty()) {
        wxString dir = m_appDir;
        if (!dir.EndsWith("/")) dir += "/";
        return dir;
    }
    return ::GetAppDir();
}

wxString CLanguageManager::GetLangFolder() const {
    return ResourcesDirFromAppDir(GetAppDirectory()) + "Lang/";
}

wxString CLanguageManager::SettingsPath() const { return GetAppDirectory() + "Tavori.ini"; }

bool CLanguageManager::CatalogsExist(const wxString& canonical) const {
    // Without this test an empty name would look for the catalogs directly in the Lang folder.
    if (canonical.empty()) return false;
    for (const char* domain : kDomains)
        if (!wxFileExists(GetLangFolder() + canonical + "/" + domain + ".mo")) return false;
    return true;
}

wxString CLanguageManager::GetShortName() const {
    return m_locale ? m_locale->GetName() : wxString();
}

void CLanguageManager::ReadLanguageId() {
    // Missing file, missing key or a value that is not a number: the system default (0).
    m_currentLanguage = wxLANGUAGE_DEFAULT;
    if (!wxFileExists(SettingsPath())) return;
    auto config = OpenSettings(SettingsPath());
    wxString text;
    if (!config->Read("/Info/LanguageId", &text)) return;
    long stored = 0;
    if (!text.Trim().Trim(false).ToLong(&stored)) return;
    if (stored < 0 || stored >= legacy_lang::Count()) {
        m_currentLanguage = -1;  // no table entry: the attempt fails
        return;
    }
    // A stored 87, for example, is "de_DE" in the old table and becomes today's toolkit number for
    // German.
    m_currentLanguage = legacy_lang::ToToolkit(static_cast<int>(stored));
}

bool CLanguageManager::TryLanguage() {
    // A wxLocale puts its predecessor back when it is destroyed, so the old one has to go before
    // the new one is initialised. The swap happens even if the attempt then fails, which makes any
    // pointer from an earlier GetLocale() invalid after this call.
    delete m_locale;
    m_locale = new wxLocale();
    m_catalogsLoaded = false;

    const wxLanguageInfo* info = LookupLanguage(m_currentLanguage);
    if (!info) return false;  // no entry: the toolkit cannot offer it
    const wxString canonical = info->CanonicalName;

    // Success without Init: the locale object stays bare and CatalogsLoaded() remains false.
    if (IsEnglish(m_currentLanguage, canonical)) return true;  // untranslated texts
    // Norwegian (Bokmål) runs on the English locale once its catalogs are found.
    if (IsNorwegianBokmal(m_currentLanguage)) m_currentLanguage = wxLANGUAGE_ENGLISH;
    // The name was read before the switch above, so for Norwegian this still looks in the folder
    // of its own name and not in the English one.
    if (!CatalogsExist(canonical)) return false;

    // The prefix has to be known before AddCatalog below, which searches the registered folders.
    AddLookupPrefixOnce(GetLangFolder());
    // Catalog files alone are not enough; the operating system must also have the locale
    // installed.
    if (!wxLocale::IsAvailable(m_currentLanguage)) return false;
    if (!m_locale->Init(m_currentLanguage, wxLOCALE_LOAD_DEFAULT)) return false;
    bool loaded = true;
    // AddCatalog stands left of && so that the second catalog is still added when the first fails.
    // Such a failure shows in CatalogsLoaded(), not in the return value.
    for (const char* domain : kDomains) loaded = m_locale->AddCatalog(domain) && loaded;
    m_catalogsLoaded = loaded;
    return wxLocale::IsAvailable(m_currentLanguage);
}

void CLanguageManager::InitLanguage() {
    ReadLanguageId();
    if (TryLanguage()) return;
    // The system's language, asked twice as the start-up always did.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_currentLanguage = wxLocale::GetSystemLanguage();
        if (TryLanguage()) return;
    }
    // English; the last attempt's locale stays, without catalogs.
    m_currentLanguage = wxLANGUAGE_ENGLISH;
}

wxString CLanguageManager::GetLanguageName(int language) {
    const wxLanguageInfo* info = LookupLanguage(language);
    return info ? info->Description : wxString();
}

bool CLanguageManager::SaveLanguageId() {
    const wxString path = SettingsPath();
    // The settings file is updated but never created here; without it the choice lasts for this
    // run only.
    if (!wxFileExists(path) || !wxFileName::IsFileWritable(path)) return false;
    // Language 0 is looked up as the system's language, so its concrete old number is stored and
    // not 0.
    const int stored = legacy_lang::FromToolkit(m_currentLanguage);
    if (stored < 0) return false;
    auto config = OpenSettings(path);
    if (!config->Write("/Info/LanguageId", static_cast<long>(stored))) return false;
    // Write changes the values in memory; Flush puts them on disk, and its result decides.
    return config->Flush();
}

void CLanguageManager::ChangeLanguage(int language) {
    const int previous = m_currentLanguage;
    m_currentLanguage = language;
    if (!TryLanguage()) {
        m_currentLanguage = previous;
        // The failed attempt has already deleted the former locale, so restoring the number is not
        // enough: the previous language has to be loaded again.
        TryLanguage();
    }
    SaveLanguageId();
    if (!m_languageMenu) return;
    const wxString current = GetLanguageName(m_currentLanguage);
    // Items are matched by their visible name, the same GetLanguageName text BuildLanguageMenu
    // used as label. Checking one radio item clears the others in its group.
    for (wxMenuItem* item : m_languageMenu->GetMenuItems())
        if (item->GetItemLabelText() == current) item->Check(true);
}

bool CLanguageManager::IsInLanguageList(const wxString& canonical) const {
    for (const LanguageEntry& entry : m_languages)
        if (entry.canonical == canonical) return true;
    return false;
}

void CLanguageManager::BuildLanguageList() {
    m_languages.clear();
    m_languages.push_back(
        {wxLANGUAGE_ENGLISH, wxLocale::GetLanguageCanonicalName(wxLANGUAGE_ENGLISH)});
    for (int old = 2; old < legacy_lang::Count() && old <= 229; ++old) {
        if (static_cast<int>(m_languages.size()) >= kMaxEntries) break;
        const int language = legacy_lang::ToToolkit(old);
        if (language < 0) continue;
        const wxString canonical = legacy_lang::CanonicalName(old);
        if (IsInLanguageList(canonical) || !CatalogsExist(canonical)) continue;
        m_languages.push_back({language, canonical});
    }
}

wxMenu* CLanguageManager::BuildLanguageMenu() {
    delete m_languageMenu;
    BuildLanguageList();
    m_languageMenu = new wxMenu;
    const wxString current = GetLanguageName(m_currentLanguage);
    for (size_t i = 0; i < m_languages.size(); ++i) {
        const wxString label = GetLanguageName(m_languages[i].language);
        if (label.empty()) continue;
        wxMenuItem* item =
            m_languageMenu->AppendRadioItem(kMenuIdFirst + static_cast<int>(i), label);
        if (label == current) item->Check(true);
    }
    return m_languageMenu;
}
