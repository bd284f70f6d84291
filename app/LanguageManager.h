#pragma once
// Chooses the user-interface language once at start-up and loads the two message catalogs
// "Tavori" and "Ravlo_NVR" from "<app dir>../Resources/Lang/<canonical name>/".
// Choice: "LanguageId" of "Tavori.ini" (old toolkit numbering, see LegacyLanguages.h), else the
// system's language, else English. A non-English language needs both catalogs.
#include <wx/intl.h>
#include <wx/string.h>

#include <vector>

class wxMenu;

class CLanguageManager {
public:
    static constexpr int kMaxEntries = 230;
    static constexpr int kMenuIdFirst = 32001;
    static constexpr int kMenuIdLast = 32231;

    struct LanguageEntry {
        int language;        // toolkit language number
        wxString canonical;  // "de_DE", ...
    };

    CLanguageManager() = default;
    ~CLanguageManager();
    CLanguageManager(const CLanguageManager&) = delete;
    CLanguageManager& operator=(const CLanguageManager&) = delete;

    void InitLanguage();
    bool TryLanguage();
    void ReadLanguageId();
    bool SaveLanguageId();
    void ChangeLanguage(int language);
    void BuildLanguageList();
    wxMenu* BuildLanguageMenu();
    bool IsInLanguageList(const wxString& canonical) const;
    static wxString GetLanguageName(int language);

    wxLocale* GetLocale() const { return m_locale; }
    wxMenu* GetLanguageMenu() const { return m_languageMenu; }
    int GetCurrentLanguage() const { return m_currentLanguage; }
    void SetCurrentLanguage(int language) { m_currentLanguage = language; }
    const std::vector<LanguageEntry>& GetLanguageList() const { return m_languages; }
    // The locale's short name (empty when no language was loaded).
    wxString GetShortName() const;
    // Whether both catalogs were added to the locale in use.
    bool CatalogsLoaded() const { return m_catalogsLoaded; }

    // Folder holding "Tavori.ini" and, through "../Resources/Lang/", the catalogs; empty means
    // the executable's folder. Tests point it at a folder of their own.
    void SetAppDir(const wxString& dir) { m_appDir = dir; }
    wxString GetAppDirectory() const;
    // "<app dir>../Resources/Lang/", also the catalog lookup prefix.
    wxString GetLangFolder() const;
    bool CatalogsExist(const wxString& canonical) const;

private:
    wxString SettingsPath() const;

    std::vector<LanguageEntry> m_languages;
    wxMenu* m_languageMenu = nullptr;  // owned by whoever the menu is given to
    wxLocale* m_locale = nullptr;
    int m_currentLanguage = wxLANGUAGE_DEFAULT;
    bool m_catalogsLoaded = false;
    wxString m_appDir;
};
