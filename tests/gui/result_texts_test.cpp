// The core's result texts with the German catalogs (a key that drifted from its catalog entry
// would come out in English), and the one message box: a real modal box that the modal script
// answers, unless a test replaced it.
#include <gtest/gtest.h>

#include <wx/translation.h>

#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "MessageBox.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "UpdateFirmwareDlg.h"

using tavori::test::ModalScript;

namespace tavori::test {
namespace {

const char kGermanFailure[] =
    "Der Vorgang ist fehlgeschlagen. Bitte prüfen Sie die Einstellungen und die Stabilität der "
    "Netzwerkverbindung und stellen Sie sicher, dass im Server ein Laufwerk eingebaut und "
    "initialisiert ist.";

class GermanResultTexts : public ::testing::Test {
protected:
    void SetUp() override {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TAVORI_LANG_DIR);
        auto* translations = new wxTranslations;
        translations->SetLanguage(wxS("de_DE"));
        ASSERT_TRUE(translations->AddCatalog(wxS("Tavori")));
        ASSERT_TRUE(translations->AddCatalog(wxS("Ravlo_NVR")));
        wxTranslations::Set(translations);
    }
    void TearDown() override { wxTranslations::Set(nullptr); }
};

TEST_F(GermanResultTexts, EveryTextOfTheTableIsTranslated) {
    struct Case {
        wxString text;
        const char* german;
    };
    const Case cases[] = {
        {DeviceResultMessage(DEVICE_NO_ANSWER), "Der Server hat nicht geantwortet."},
        {DeviceResultMessage(DEVICE_NO_ENDPOINT),
         "Der Netzwerkanschluss für die Kommunikation konnte nicht geöffnet werden. Bitte "
         "schließen Sie alle Anwendungen, die denselben Netzwerkanschluss verwenden. Wenn die "
         "Software Orvanta oder Palvent Player läuft, schließen Sie sie bitte und versuchen Sie "
         "es erneut."},
        {DeviceResultMessage(DEVICE_FAILURE),
         "Das Gerät hat gemeldet, dass der Vorgang fehlgeschlagen ist."},
        {OperationFailedMessage(), kGermanFailure},
        {DeviceRetryMessage(DEVICE_NO_ANSWER),
         "Der Server hat nicht geantwortet. Möchten Sie es erneut versuchen?"},
        {DeviceRetryMessage(DEVICE_UNUSABLE), kGermanFailure},
        {wxGetTranslation(SettingStatusKey(1)),
         "Ein anderer Benutzer verwaltet das System gerade. Bitte versuchen Sie es später "
         "erneut."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, wxString::FromUTF8(c.german));
    // The rest of the table has catalog entries too.
    for (int code : {int(DEVICE_NOT_SUPPORTED)})
        EXPECT_NE(DeviceResultMessage(code), wxString(DeviceResultKey(code))) << code;
    for (int status : {0, 2})
        EXPECT_NE(wxGetTranslation(SettingStatusKey(status)), wxString(SettingStatusKey(status)))
            << status;
    for (int code : {int(DEVICE_SUCCESS), int(DEVICE_CANCELLED), int(DEVICE_LOGIN_REJECTED)})
        EXPECT_TRUE(DeviceResultMessage(code).empty()) << code;
}

// A window's box is a real modal dialog: the script sees it with the German text and caption.
TEST_F(GermanResultTexts, FirmwareDialogOfAnUnlistedDeviceWarnsInGerman) {
    ASSERT_TRUE(tavori::test::LoadProjectResources());
    Ravlo_NAS_Dll core;
    ModalScript script({ModalScript::RunForReal(),
                        ModalScript::ExpectMessage(wxString::FromUTF8(kGermanFailure), "Warnung")});
    EXPECT_EQ(RunFirmwareUpdateDialog(core, "02-54-56-00-00-7F"), -2);
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST(MessageBoxSeam, AReplacementAnswersInsteadOfADialog) {
    std::vector<wxString> asked;
    PanelServices s;
    s.messageBox = [&](const wxString& text, const wxString& caption, long, wxWindow*) {
        asked.push_back(caption + ": " + text);
        return wxNO;
    };
    ModalScript none({});  // a real dialog would be unexpected
    {
        ScopedPanelServices scope(s);
        EXPECT_EQ(ShowMessageBox("Quit?", "Warning", wxYES_NO), wxNO);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Warning: Quit?");
    EXPECT_TRUE(none.Seen().empty());
}

}  // namespace
}  // namespace tavori::test
