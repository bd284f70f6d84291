// Language choice at start-up: stored id (old toolkit numbering), system language, English;
// a language needs both catalogs and a locale the C library accepts. Locales are generated
// with localedef into a private folder (LOCPATH), so the machine's locales are not touched.
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "LanguageManager.h"
#include "LegacyLanguages.h"

namespace tavori::test {
namespace {

// Runs the language manager against a made-up application folder and checks which language it ends
// in and whether catalogs were loaded. The LanguageTest fixture creates the folders and resets the
// locale variables, which belong to the whole process and would otherwise carry over between
// tests. A test then installs catalogs, generates locales, writes the stored id and sets LANG as
// needed, all before InitLanguage, which makes the choice. The last test needs no folders and
// checks the mapping between old and toolkit language numbers.
bool IsEnglish(int language) {
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(language);
    return info && info->CanonicalName.StartsWith("en");
}

// mkdtemp replaces the X characters in place, so the pattern must be a writable array. A failure
// gives an empty string, which SetUp asserts against.
std::string MakeTempDir() {
    char pattern[] = "/tmp/tavori-lang-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

// Compiles a locale once per process into `locpath`; false when localedef is unusable.
bool GenerateLocale(const std::string& locpath, const std::string& name) {
    const std::string lang = name.substr(0, name.find('.'));
    // For "de_DE.UTF-8" the source is "de_DE" and the output path ends in the full name. Because
    // that path contains a slash, localedef writes a folder there instead of adding to the
    // system's archive.
    const std::string cmd =
        "localedef -i " + lang + " -f UTF-8 " + locpath + "/" + name + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // localedef reports warnings with exit code 1 while still writing the locale.
    return (rc == 0 || WEXITSTATUS(rc) == 1) && wxDirExists(locpath + "/" + name);
}

class LanguageTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = MakeTempDir();
        ASSERT_FALSE(m_root.empty());
        // Ends in a slash because file names are appended to it directly. The manager is told only
        // this folder, so the language folder has to sit at the matching place in the bundle
        // layout.
        m_appDir = m_root + "/Tavori/Contents/MacOS/";
        m_langDir = m_root + "/Tavori/Contents/Resources/Lang/";
        ASSERT_TRUE(wxFileName::Mkdir(m_appDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        m_locpath = m_root + "/locales";
        ASSERT_TRUE(wxFileName::Mkdir(m_locpath, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can change the order of
        // translations, so a value from the developer's shell could decide the result.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        unsetenv("LANGUAGE");
        // "C" names no language, so a test that does not set LANG itself has no system language to
        // fall back on.
        setenv("LANG", "C", 1);
        setenv("LOCPATH", m_locpath.c_str(), 1);
        m_manager.SetAppDir(m_appDir);
    }
    void TearDown() override {
        unsetenv("LOCPATH");
        // SetUp may have failed before there was a folder, and TearDown still runs then.
        if (!m_root.empty()) wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
    }

    // Replaces the whole file, so a later call in the same test leaves only its own id. The id is
    // text, which lets tests store values that are not numbers.
    void WriteIni(const std::string& languageId) {
        std::ofstream(m_appDir + "Tavori.ini") << "[Info]\nLanguageId=" << languageId << "\n";
    }
    // Copies the built German catalogs under `canonical` (all, or only "Tavori").
    void InstallCatalogs(const std::string& canonical, bool both = true) {
        const std::string dir = m_langDir + canonical;
        ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        const std::string built = std::string(TAVORI_LANG_DIR) + "/de_DE/";
        ASSERT_TRUE(wxCopyFile(built + "Tavori.mo", dir + "/Tavori.mo"));
        if (both) {
            ASSERT_TRUE(wxCopyFile(built + "Ravlo_NVR.mo", dir + "/Ravlo_NVR.mo"));
        }
    }
    void NeedLocale(const std::string& name) {
        if (!GenerateLocale(m_locpath, name)) GTEST_SKIP() << "localedef cannot build " << name;
    }

    std::string m_root, m_appDir, m_langDir, m_locpath;
    CLanguageManager m_manager;
};

TEST_F(LanguageTest, StoredEnglishLoadsNothingAndNeedsNoCatalogFolder) {
    WriteIni("56");
    setenv("LANG", "de_DE.UTF-8", 1);  // the stored choice wins over the system's
    m_manager.InitLanguage();
    EXPECT_EQ(m_manager.GetShortName(), "");
    EXPECT_FALSE(m_manager.CatalogsLoaded());
    // Without a catalog wxGetTranslation returns its argument, so the unchanged text confirms that
    // nothing was loaded.
    EXPECT_EQ(wxGetTranslation("IP Address"), "IP Address");
}

TEST_F(LanguageTest, StoredGermanWithBothCatalogsTranslates) {
    InstallCatalogs("de_DE");
    NeedLocale("de_DE.UTF-8");
    WriteIni(std::to_string(legacy_lang::GERMAN));
    m_manager.InitLanguage();
    EXPECT_EQ(m_manager.GetShortName(), "de_DE");
    EXPECT_TRUE(m_manager.CatalogsLoaded());
    EXPECT_EQ(wxGetTranslation("IP Address"), wxString::FromUTF8("IP-Adresse"));  // code catalog
    EXPECT_EQ(wxGetTranslation("&Servers"), "&Server");   // resource catalog
    EXPECT_EQ(wxGetTranslation("&Next >"), "&Weiter >");  // the toolkit's own (wizard buttons)
}

TEST_F(LanguageTest, OneCatalogOnlyGivesWayToTheSystemLanguage) {
    InstallCatalogs("de_DE", /*both=*/false);
    InstallCatalogs("de_AT");
    NeedLocale("de_DE.UTF-8");
    NeedLocale("de_AT.UTF-8");
    WriteIni(std::to_string(legacy_lang::GERMAN));
    // Austrian German differs from the stored language in its short name, so the result shows
    // which of the two was chosen. Both locales exist, which leaves the missing catalog as the
    // only reason to reject de_DE.
    setenv("LANG", "de_AT.UTF-8", 1);
    m_manager.InitLanguage();
    EXPECT_EQ(m_manager.GetShortName(), "de_AT");
    EXPECT_TRUE(m_manager.CatalogsLoaded());
}

TEST_F(LanguageTest, LocaleTheSystemLacksEndsInEnglish) {
    InstallCatalogs("de_DE");  // catalogs present, but no de_DE locale was generated
    WriteIni(std::to_string(legacy_lang::GERMAN));
    // LANG is still "C" here, so after the stored language is rejected only English remains.
    m_manager.InitLanguage();
    // Any English variety passes, as only the "en" prefix is compared; the number is printed on
    // failure.
    EXPECT_TRUE(IsEnglish(m_manager.GetCurrentLanguage())) << m_manager.GetCurrentLanguage();
    EXPECT_FALSE(m_manager.CatalogsLoaded());
    EXPECT_EQ(wxGetTranslation("IP Address"), "IP Address");
}

TEST_F(LanguageTest, UnusableStoredIdsFallBackToTheSystemLanguage) {
    InstallCatalogs("de_DE");
    NeedLocale("de_DE.UTF-8");
    setenv("LANG", "de_DE.UTF-8", 1);
    // In order: a number beyond the table, a negative one, text, an empty value, and a number that
    // has no language.
    for (const char* stored : {"9999", "-3", "abc", "", "1"}) {
        SCOPED_TRACE(stored);
        WriteIni(stored);
        // A fresh manager for each value, so that a language chosen in the previous round cannot
        // hide a failure in this one.
        CLanguageManager manager;
        manager.SetAppDir(m_appDir);
        manager.InitLanguage();
        EXPECT_EQ(manager.GetShortName(), "de_DE");
        EXPECT_TRUE(manager.CatalogsLoaded());
    }
}

TEST_F(LanguageTest, NoSettingsFileTriesTheSystemLanguageFirst) {
    InstallCatalogs("de_DE");
    NeedLocale("de_DE.UTF-8");
    setenv("LANG", "de_DE.UTF-8", 1);
    m_manager.InitLanguage();
    EXPECT_EQ(m_manager.GetShortName(), "de_DE");
}

TEST_F(LanguageTest, NorwegianIsTreatedAsEnglishOnceItsCatalogsExist) {
    InstallCatalogs("nb_NO");
    WriteIni(std::to_string(legacy_lang::NORWEGIAN_BOKMAL));
    m_manager.InitLanguage();
    EXPECT_TRUE(IsEnglish(m_manager.GetCurrentLanguage())) << m_manager.GetCurrentLanguage();
    EXPECT_FALSE(m_manager.CatalogsLoaded());
    // The installed files hold German text, so the English string shows that they were passed
    // over.
    EXPECT_EQ(wxGetTranslation("IP Address"), "IP Address");
}

TEST_F(LanguageTest, NorwegianWithoutCatalogsGivesWayToTheSystemLanguage) {
    InstallCatalogs("de_DE");
    NeedLocale("de_DE.UTF-8");
    setenv("LANG", "de_DE.UTF-8", 1);
    // The same stored id as in the test above, but without a nb_NO folder: the missing catalogs
    // now send the choice on to the system language.
    WriteIni(std::to_string(legacy_lang::NORWEGIAN_BOKMAL));
    m_manager.InitLanguage();
    EXPECT_EQ(m_manager.GetShortName(), "de_DE");
}

TEST_F(LanguageTest, SaveWritesTheOldNumberOnlyIntoAnExistingFile) {
    EXPECT_FALSE(m_manager.SaveLanguageId());  // no file: nothing written
    WriteIni("56");
    // The manager works with toolkit numbers while the file holds old ones, so saving and reading
    // each convert. The file starts with 56, English, so reading German back requires that the
    // save replaced it.
    m_manager.SetCurrentLanguage(legacy_lang::ToToolkit(legacy_lang::GERMAN));
    EXPECT_TRUE(m_manager.SaveLanguageId());
    m_manager.ReadLanguageId();
    EXPECT_EQ(m_manager.GetCurrentLanguage(), legacy_lang::ToToolkit(legacy_lang::GERMAN));
}

TEST(LegacyLanguages, OldNumbersKeepTheirLanguages) {
    struct Case {
        int old;
        const char* canonical;
    } cases[] = {{56, "en_GB"},  {58, "en_US"},  {87, "de_DE"}, {78, "fr_FR"},
                 {143, "nb_NO"}, {110, "ja_JP"}, {44, "zh_CN"}, {49, "zh_TW"},
                 {0, ""},        {1, ""},        {5000, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old);
        EXPECT_EQ(legacy_lang::CanonicalName(c.old), c.canonical);
    }
    // 0 stands for the default language, while a number without a language gives -1; both have an
    // empty canonical name in the table above.
    EXPECT_EQ(legacy_lang::ToToolkit(0), wxLANGUAGE_DEFAULT);
    EXPECT_EQ(legacy_lang::ToToolkit(1), -1);
    EXPECT_EQ(legacy_lang::ToToolkit(-7), -1);
    const wxLanguageInfo* german = wxLocale::GetLanguageInfo(legacy_lang::ToToolkit(87));
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->CanonicalName, "de_DE");
    EXPECT_EQ(legacy_lang::FromToolkit(legacy_lang::ToToolkit(87)), 87);
    // US English goes back to 56, which the table lists as en_GB, not to 58, so the conversion is
    // not an exact inverse for every language.
    EXPECT_EQ(legacy_lang::FromToolkit(wxLANGUAGE_ENGLISH_US), 56);
}

}  // namespace
}  // namespace tavori::test
