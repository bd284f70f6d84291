// The main window's resources hold what the code looks up: the menu bar with its five menus
// and every command, the main dialog's controls, and the two small dialogs.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <memory>

#include "GuiXrcInventory.h"
#include "ZBitmapButton.h"

namespace tavori::test {
namespace {

TEST(AppResources, MenuBarHoldsEveryCommandUnderItsMenu) {
    ASSERT_TRUE(tavori::test::LoadProjectResources());
    tavori::test::XrcErrorScope errors;
    std::unique_ptr<wxMenuBar> bar(wxXmlResource::Get()->LoadMenuBar(nullptr, "IDR_KZP_MENU"));
    ASSERT_NE(bar, nullptr);
    struct Menu {
        const char* title;
        std::vector<const char*> items;
    } menus[] = {
        {"Servers", {"IDM_DEVICE_DETAILS", "IDM_REFRESH", "wxID_EXIT"}},
        {"Settings", {"IDM_CONFIGURE_SETTINGS", "IDM_RUN_ORVANTA", "IDM_OPEN_ADMIN_WEB"}},
        {"Tools",
         {"IDM_MAP_NETWORK_DRIVE", "IDM_RESTART_DEVICE", "IDM_SHUTDOWN_DEVICE",
          "IDM_UPDATE_FIRMWARE", "IDM_WOL_DEVICE"}},
        {"Connect", {"IDM_OPEN_VIA_BROWSER", "IDM_OPEN_VIA_EXPLORER", "IDM_OPEN_VIA_FTP"}},
        {"Help", {"IDM_OPEN_SUPPORT_WEB_SITE", "IDM_CHECK_SOFTWARE_UPDATE", "wxID_ABOUT"}},
    };
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    for (const Menu& m : menus) {
        SCOPED_TRACE(m.title);
        const int index = bar->FindMenu(m.title);  // looked up by title, mnemonics aside
        ASSERT_NE(index, wxNOT_FOUND);
        wxMenu* menu = bar->GetMenu(index);
        for (const char* item : m.items) EXPECT_NE(menu->FindItem(XRCID(item)), nullptr) << item;
    }
    EXPECT_EQ(XRCID("wxID_EXIT"), wxID_EXIT);
    EXPECT_EQ(XRCID("wxID_ABOUT"), wxID_ABOUT);
    EXPECT_TRUE(errors.Clean());
}

TEST(AppResources, MainDialogHoldsItsControls) {
    ASSERT_TRUE(tavori::test::LoadProjectResources());
    EXPECT_TRUE(
        tavori::test::CheckPlainResource("IDD_GENERALTAVORI_DIALOG", tavori::test::XrcKind::Dialog,
                                         {{"IDC_LOGO", CLASSINFO(wxStaticBitmap)},
                                          {"IDC_LIST_SERVER", nullptr},
                                          {"IDC_BTN_CONNECT", CLASSINFO(ZBitmapButton)},
                                          {"IDC_BTN_SHAREFOLDER", CLASSINFO(ZBitmapButton)},
                                          {"IDC_BTN_CONFIG", CLASSINFO(ZBitmapButton)},
                                          {"IDC_BTN_DETAIL", CLASSINFO(ZBitmapButton)},
                                          {"IDC_BTN_REFRESH", CLASSINFO(ZBitmapButton)},
                                          {"IDC_BTN_CONNECT_TEXT", CLASSINFO(wxStaticText)},
                                          {"IDC_BTN_SHAREFOLDER_TEXT", CLASSINFO(wxStaticText)},
                                          {"IDC_BTN_CONFIG_TEXT", CLASSINFO(wxStaticText)},
                                          {"IDC_BTN_DETAIL_TEXT", CLASSINFO(wxStaticText)},
                                          {"IDC_BTN_REFRESH_TEXT", CLASSINFO(wxStaticText)},
                                          {"IDC_IMG_VLINE1", CLASSINFO(wxStaticBitmap)},
                                          {"IDC_IMG_VLINE2", CLASSINFO(wxStaticBitmap)},
                                          {"wxID_CANCEL", CLASSINFO(wxButton)}}));
}

TEST(AppResources, UpdateAndNoDeviceDialogsHoldTheirControls) {
    ASSERT_TRUE(tavori::test::LoadProjectResources());
    EXPECT_TRUE(tavori::test::CheckPlainResource(
        "IDD_RUN_SOFTWARE_UPDATE", tavori::test::XrcKind::Dialog,
        {{"IDC_STATIC_CHECK_UPDATTE_TEXT", CLASSINFO(wxStaticText)},
         {"IDC_STATIC_VERSION", CLASSINFO(wxStaticText)},
         {"wxID_OK", CLASSINFO(wxButton)}}));
    EXPECT_TRUE(tavori::test::CheckPlainResource(
        "IDD_NO_SOFTWARE_UPDATE", tavori::test::XrcKind::Dialog,
        {{"IDC_STATIC_CHECK_UPDATTE_TEXT", CLASSINFO(wxStaticText)},
         {"wxID_OK", CLASSINFO(wxButton)}}));
    EXPECT_TRUE(tavori::test::CheckPlainResource("IDD_WARN_NOSERVER", tavori::test::XrcKind::Dialog,
                                                 {{"wxID_OK", CLASSINFO(wxButton)}}));
}

}  // namespace
}  // namespace tavori::test
