// Every wizard page and the device and small dialogs shown in English and in German, each
// checked for text that is cut, reaches outside its window or lies over other text, with a
// picture of each under <build>/artifacts/walk/; the sheet also for devices of several ports
// with each of their port tabs, and the bonding dialog. Also: the wizard's buttons keep one
// size on every page, the confirmation list shows all its rows (the most this wizard gives), the
// sheet shows all its tabs, and list columns are as wide as their texts.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/xrc/xmlres.h>

#include "AboutDlg.h"
#include "AskInitSetupDlg.h"
#include "DeviceDatagram.h"
#include "DlgConfigProperty.h"
#include "GuiLayoutCheck.h"
#include "GuiTestSupport.h"
#include "KTFindSrvDetailDlg.h"
#include "LoginCheckDlg.h"
#include "NetworkBondingDlg.h"
#include "ScratchFiles.h"
#include "SetupWizard.h"
#include "UpdateTavoriDlg.h"
#include "WOLDlg.h"
#include "WarnNoServerDlg.h"
#include "WelcomeInitDlg.h"
#include "WizardDriving.h"
#include "WizardNetworkAd.h"
#include "WizardNetworkExPanel.h"
#include "WizardPageKit.h"
#include "WizardPages.h"

namespace tavori::test {
namespace {

const uint8_t kMac[6] = {0x00, 0x08, 0x9B, 0xAB, 0xCD, 0x41};

std::string Shot(const std::string& name) {
    const wxString dir = wxString::FromUTF8(ArtifactPath("walk"));
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return std::string(dir.utf8_str()) + "/" + name + ".png";
}

void SaveShot(wxWindow* top, const std::string& name) {
    top->Raise();
    Pump(250);
    const wxImage shot = CaptureWindow(top);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(Shot(name)), wxBITMAP_TYPE_PNG));
}

// German as the application sets it up: the process locale (which also gives the toolkit's
// stock buttons their German labels), the toolkit's catalog and the two of the application.
// The locale is compiled once into a private folder; without it the catalogs alone.
bool GermanLocaleAvailable() {
    static const bool available = [] {
        const std::string locpath = ArtifactPath("locales");
        wxFileName::Mkdir(wxString::FromUTF8(locpath), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 " + locpath + "/de_DE.UTF-8 >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        // localedef reports warnings with exit code 1 while still writing the locale.
        if (!(rc == 0 || WEXITSTATUS(rc) == 1)) return false;
        setenv("LOCPATH", locpath.c_str(), 1);
        return wxLocale::IsAvailable(wxLANGUAGE_GERMAN);
    }();
    return available;
}

// The catalogs of a language for the windows made while it lives; English without one.
class Language {
public:
    explicit Language(const char* name) {
        if (std::string(name) == "en") return;
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TAVORI_LANG_DIR);
        if (GermanLocaleAvailable()) {
            m_locale = std::make_unique<wxLocale>();
            EXPECT_TRUE(m_locale->Init(wxLANGUAGE_GERMAN, wxLOCALE_LOAD_DEFAULT));
            EXPECT_TRUE(m_locale->AddCatalog(wxS("Tavori")));
            EXPECT_TRUE(m_locale->AddCatalog(wxS("Ravlo_NVR")));
            return;
        }
        auto* translations = new wxTranslations;
        translations->SetLanguage(wxString::FromUTF8(name));
        EXPECT_TRUE(translations->AddCatalog(wxS("Tavori")));
        EXPECT_TRUE(translations->AddCatalog(wxS("Ravlo_NVR")));
        EXPECT_TRUE(translations->AddStdCatalog());  // the wizard's Back and Next
        wxTranslations::Set(translations);
    }
    ~Language() {
        if (m_locale)
            m_locale.reset();  // gives back the locale and catalogs from before
        else
            wxTranslations::Set(nullptr);
    }

private:
    std::unique_ptr<wxLocale> m_locale;
};

const char* const kLanguages[] = {"en", "de_DE"};

// The widest text of a list column, as the list draws it.
int WidestText(wxListCtrl* list, int column) {
    int widest = 0;
    for (long r = 0; r < list->GetItemCount(); ++r)
        widest = std::max(widest, list->GetTextExtent(list->GetItemText(r, column)).x);
    return widest;
}

class LayoutWalk : public WizardPageTest {};

TEST_F(LayoutWalk, EveryWizardPageShowsItsWholeText) {
    ScratchFiles files;
    const std::string image = files.Image("fw.img", "HR-210", "3.5.2");
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        // A two-bay server with the firmware page: seven titled steps.
        CWizard w("00-08-9B-AB-CD-41", "HR-210", "PL2200", "HR-X", 0x03010200, "Velmora", m_frame);
        ScriptedDiskSource disks;
        disks.SetDisks({{"KD-4000 Enterprise", "4000 GB"}, {"KD-4000 Enterprise", "4000 GB"}});
        w.GetPageOf<CWizardWelcome>()->GetPanel()->SetDiskSource(&disks);
        w.GetPageOf<CWizardRAID>()->GetPanel()->SetDiskSource(&disks);
        WizardSettings& record = w.GetSettings();
        SetSettingsText(record.serverName, "store-1");
        record.diskCount = 2;
        SetSettingsText(record.diskModels[0], "KD-4000 Enterprise");
        SetSettingsText(record.diskCapacities[0], "4000 GB");
        SetSettingsText(record.diskModels[1], "KD-4000 Enterprise");
        SetSettingsText(record.diskCapacities[1], "4000 GB");
        record.codePage = 850;
        record.ntpOn = 1;
        SetSettingsText(record.ntpServer, "pool.ntp.example");
        record.installFirmware = 1;
        record.firmwarePath = image;
        std::vector<wxRect> buttons;  // Back, Next, Cancel of the first page
        // A failed assertion leaves the walk; the wizard is ended all the same.
        auto walk = [&] {
            for (int id : w.GetPageIds()) {
                // The configuring page would start its run against the device (its own test
                // has its pictures).
                if (id == WIZARD_PAGE_CONFIGURING) continue;
                SCOPED_TRACE(id);
                CPanelWizardPage* page = w.GetPageById(id);
                if (auto* name = dynamic_cast<wxTextCtrl*>(w.FindWindow(XRCID("IDC_KZP_SVRNAME"))))
                    name->ChangeValue("store-1");  // an empty name may not be left
                if (id == WIZARD_PAGE_CONFIRM) {
                    // Every choice that adds a row: the most rows this wizard shows.
                    record.dhcp = 0;
                    record.manualTime = 1;
                    record.diskCount = 2;
                }
                if (w.GetCurrentPage() != page) {
                    EXPECT_TRUE(w.ShowPage(page));
                }
                Pump(150);
                ASSERT_EQ(w.GetCurrentPage(), page);
                if (id == WIZARD_PAGE_UPDATE) {
                    auto* box =
                        dynamic_cast<wxTextCtrl*>(page->FindWindow(XRCID("IDC_UPDATE_PATH")));
                    ASSERT_NE(box, nullptr);
                    box->SetValue(wxString::FromUTF8(image));  // the model line appears
                    Pump(100);
                    EXPECT_TRUE(page->FindWindow(XRCID("IDC_FIRMWARE_INFO"))->IsShown());
                }
                const auto cut = FindCutText(page);
                EXPECT_TRUE(cut.empty()) << JoinFindings(cut);
                std::vector<wxRect> now;
                for (int b : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL})
                    now.push_back(w.FindWindow(b)->GetRect());
                if (buttons.empty()) buttons = now;
                // Cancel and Back are hidden on the finish page, where Next moves into their place.
                const bool allShown =
                    w.FindWindow(wxID_BACKWARD)->IsShown() && w.FindWindow(wxID_CANCEL)->IsShown();
                for (size_t i = 0; i < now.size(); ++i) {
                    EXPECT_EQ(now[i].width, buttons[i].width) << i;
                    if (allShown) {
                        EXPECT_EQ(now[i].x, buttons[i].x) << i;
                    }
                }
                if (id == WIZARD_PAGE_CONFIRM) {
                    auto* list =
                        dynamic_cast<wxListCtrl*>(page->FindWindow(XRCID("IDC_KZP_REPORT")));
                    ASSERT_NE(list, nullptr);
                    std::string rows;
                    for (long r = 0; r < list->GetItemCount(); ++r)
                        rows += " | " + std::string(list->GetItemText(r).utf8_str());
                    ASSERT_GE(list->GetItemCount(), 15) << rows;
                    EXPECT_GE(list->GetColumnWidth(0), WidestText(list, 0));
                    // Every row on the page, the last one whole: the list has no room to
                    // spare for a scroll bar that GTK shows only under the pointer.
                    wxRect last;
                    ASSERT_TRUE(list->GetItemRect(list->GetItemCount() - 1, last));
                    EXPECT_LE(last.GetBottom(), list->GetClientSize().y - 1)
                        << "list " << list->GetSize().y << " px tall";
                    EXPECT_GE(list->GetSize().y, page->GetSize().y * 3 / 4)
                        << "list " << list->GetSize().y << " of " << page->GetSize().y;
                }
                SaveShot(&w, std::string("wizard_") + language + "_" + std::to_string(id));
            }
        };
        ModalScript script({ModalScript::RunForReal([&](wxDialog*) {
            Pump(200);
            walk();
            w.EndModal(wxID_CANCEL);
        })});
        w.RunWizard(w.GetFirstPage());
    }
}

TEST_F(LayoutWalk, TheSheetShowsEveryTabAndEveryPageWhole) {
    using TabLabelFn = void* (*)(void*, void*);
    using NthPageFn = void* (*)(void*, int);
    using MappedFn = int (*)(void*);
    const auto tabLabel =
        reinterpret_cast<TabLabelFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_tab_label"));
    const auto nthPage =
        reinterpret_cast<NthPageFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_nth_page"));
    const auto mapped =
        reinterpret_cast<MappedFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_child_visible"));
    ASSERT_TRUE(tabLabel && nthPage && mapped);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        CDlgConfigProperty sheet(m_frame);
        sheet.SetKey("00-00-00-00-00-01");  // unknown device: the default pages
        auto look = [&](wxDialog* d) {
            wxNotebook* book = sheet.GetNotebook();
            ASSERT_EQ(book->GetPageCount(), 5u);
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                SCOPED_TRACE(book->GetPageText(i).utf8_str().data());
                void* label = tabLabel(book->GetHandle(), nthPage(book->GetHandle(), int(i)));
                ASSERT_NE(label, nullptr);
                EXPECT_TRUE(mapped(label)) << "tab reachable only through the arrows";
            }
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                book->SetSelection(i);
                Pump(150);
                const auto cut = FindCutText(d);
                EXPECT_TRUE(cut.empty())
                    << book->GetPageText(i).utf8_str().data() << JoinFindings(cut);
                SaveShot(d, std::string("sheet_") + language + "_" + std::to_string(i));
            }
        };
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            Pump(300);
            look(d);
            d->EndModal(wxID_CANCEL);
        })});
        sheet.ShowModal();
    }
}

// A configuration answer of four ports with the addresses of each.
DeviceDatagram FourPorts() {
    DeviceDatagram d(kMac, CMD_READ_CONFIG);
    const uint8_t setUp = 1;
    d.Bytes(32, &setUp, 1).Text(1, "store-1").Int(70, 4).Int(71, 0).Int(75, 1);
    const uint32_t address[] = {5, 23, 150, 151}, mask[] = {7, 25, 170, 171},
                   gateway[] = {6, 24, 160, 161}, dhcp[] = {8, 26, 180, 181};
    for (uint8_t i = 0; i < 4; ++i) {
        const uint8_t ip[4] = {10, 99, i, 5}, m[4] = {255, 255, 255, 0}, gw[4] = {10, 99, i, 1};
        const uint8_t on = i % 2;
        d.Bytes(address[i], ip, 4).Bytes(mask[i], m, 4).Bytes(gateway[i], gw, 4);
        d.Bytes(dhcp[i], &on, 1).Int(220 + i, 1);
    }
    return d;
}

std::vector<uint8_t> Record(const char* name, std::vector<uint8_t> members, uint8_t mode) {
    NETWORK_INTERFACE r;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.memberCount = uint8_t(members.size());
    for (size_t i = 0; i < members.size(); ++i) r.members[i] = members[i];
    r.trunkGroup = members.size() > 1 ? 1 : 0;
    r.bondMode = mode;
    const uint8_t ip[4] = {10, 99, 0, uint8_t(20 + members[0])}, m[4] = {255, 255, 255, 0},
                  gw[4] = {10, 99, 0, 1};
    std::memcpy(r.ip, ip, 4);
    std::memcpy(r.mask, m, 4);
    std::memcpy(r.gateway, gw, 4);
    std::vector<uint8_t> out(NETWORK_INTERFACE_SIZE);
    EncodeNetworkInterface(r, out.data());
    return out;
}

// The sheet of a device with several ports: the network tab and every port tab it holds, for
// the older multi-port layout (standalone and with a trunk, which adds its mode) and for the
// interface records (a bond of two and two single ports).
TEST_F(LayoutWalk, TheSheetsMultiPortNetworkTabsShowTheirWholeText) {
    const std::vector<uint8_t> multi = FourPorts().Build();
    const std::vector<uint8_t> bond = Record("bond0", {0, 1}, 14), eth2 = Record("eth2", {2}, 0),
                               eth3 = Record("eth3", {3}, 0);
    const uint8_t dns[4] = {10, 99, 0, 53};
    const std::vector<uint8_t> records = FourPorts()
                                             .Int(400, 1)
                                             .Int(401, 3)
                                             .Bytes(402, bond.data(), int(bond.size()))
                                             .Bytes(403, eth2.data(), int(eth2.size()))
                                             .Bytes(404, eth3.data(), int(eth3.size()))
                                             .Int(452, 0)
                                             .Bytes(43, dns, 4)
                                             .Build();
    struct Variant {
        const char* name;
        const std::vector<uint8_t>* answer;
        size_t portTabs;
    };
    const Variant variants[] = {{"multi_port", &multi, 4}, {"interface_records", &records, 3}};
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        for (const Variant& v : variants) {
            SCOPED_TRACE(v.name);
            CDlgConfigProperty sheet(m_frame);
            sheet.SetKey("00-08-9B-AB-CD-41");
            sheet.SetConfigAnswer(*v.answer);
            auto walkPorts = [&](wxDialog* d, wxNotebook* ports, const std::string& name) {
                for (size_t p = 0; p < ports->GetPageCount(); ++p) {
                    SCOPED_TRACE(ports->GetPageText(p).utf8_str().data());
                    ports->SetSelection(p);
                    Pump(150);
                    const auto cut = FindCutText(d);
                    EXPECT_TRUE(cut.empty()) << JoinFindings(cut);
                    SaveShot(d, name + "_" + std::to_string(p));
                }
            };
            auto look = [&](wxDialog* d) {
                wxNotebook* book = sheet.GetNotebook();
                ASSERT_EQ(book->GetPageCount(), 5u);
                book->SetSelection(4);
                Pump(200);
                const std::string name = std::string("sheet_") + language + "_" + v.name;
                if (auto* ex = dynamic_cast<CWizardNetworkExPanel*>(book->GetPage(4))) {
                    ASSERT_EQ(ex->GetNotebook()->GetPageCount(), v.portTabs);
                    walkPorts(d, ex->GetNotebook(), name);
                    // "Trunking: Ethernet 1+2": one tab fewer and the trunk's mode shown.
                    auto* mode = dynamic_cast<wxComboBox*>(ex->FindWindow(XRCID("IDC_NIC_MODE")));
                    ASSERT_NE(mode, nullptr);
                    mode->SetSelection(3);
                    wxCommandEvent pick(wxEVT_COMBOBOX, mode->GetId());
                    pick.SetEventObject(mode);
                    mode->GetEventHandler()->ProcessEvent(pick);
                    Pump(150);
                    ASSERT_TRUE(ex->FindWindow(XRCID("IDC_NIC_TRUNKING_MODE"))->IsShown());
                    walkPorts(d, ex->GetNotebook(), name + "_trunk");
                } else {
                    auto* ad = dynamic_cast<CWizardNetworkAd*>(book->GetPage(4));
                    ASSERT_NE(ad, nullptr);
                    ASSERT_EQ(ad->GetNotebook()->GetPageCount(), v.portTabs);
                    walkPorts(d, ad->GetNotebook(), name);
                }
            };
            ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
                Pump(300);
                look(d);
                d->EndModal(wxID_CANCEL);
            })});
            sheet.ShowModal();
        }
    }
}

// The bonding grid for four and for eight ports (four groups, each with its mode).
TEST_F(LayoutWalk, TheBondingDialogShowsItsWholeText) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        for (int ports : {4, 8}) {
            SCOPED_TRACE(ports);
            std::vector<int32_t> pairs(size_t(ports / 2), 0), modes;
            pairs[0] = 1;
            CNetworkInterfaceBondingSetupDlg dialog(ports, &pairs, &modes, m_frame);
            ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
                Pump(200);
                const auto cut = FindCutText(d);
                EXPECT_TRUE(cut.empty()) << JoinFindings(cut);
                SaveShot(d, std::string("bonding_") + language + "_" + std::to_string(ports));
                d->EndModal(wxID_CANCEL);
            })});
            dialog.ShowModal();
        }
    }
}

TEST_F(LayoutWalk, DetailsLabelsFitTheirColumn) {
    const std::vector<uint8_t> answer = DeviceDatagram(kMac, CMD_DETAILS)
                                            .Text(1, "store-1")
                                            .Int(70, 2)
                                            .Int(71, 14)
                                            .Int(74, 0)
                                            .Text(38, "KD-4000 Enterprise")
                                            .Text(39, "4000 GB")
                                            .Text(76, "SN-0001")
                                            .Build();
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        CKTFindSrvDetailDlg dialog(m_frame);
        dialog.SetAnswer(answer.data(), int(answer.size()));
        dialog.SetServerName("store-1");
        auto look = [&](wxDialog* d) {
            wxListCtrl* list = dialog.GetList();
            ASSERT_NE(list, nullptr);
            // Text plus the list's own inner margins on both sides.
            EXPECT_GE(list->GetColumnWidth(0), WidestText(list, 0) + 8);
            EXPECT_GE(list->GetColumnWidth(1), WidestText(list, 1) + 8);
            const auto cut = FindCutText(d);
            EXPECT_TRUE(cut.empty()) << JoinFindings(cut);
            SaveShot(d, std::string("details_") + language);
        };
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            Pump(200);
            look(d);
            d->EndModal(wxID_OK);
        })});
        dialog.ShowModal();
    }
}

TEST_F(LayoutWalk, TheSetUpOfferShowsItsLinesWithoutLeadingBlanks) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        CAskInitSetupDlg dialog(m_frame);
        dialog.SetDeviceName("new-nas");
        dialog.SetDeviceIp("10.0.0.5");
        ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
            Pump(200);
            const wxString text = d->FindWindow(XRCID("IDC_MSG_ASK_INIT_SETUP"))->GetLabel();
            EXPECT_TRUE(text.Contains("(10.0.0.5)\n")) << text.utf8_str().data();
            EXPECT_FALSE(text.Contains("\n ")) << text.utf8_str().data();
            const auto cut = FindCutText(d);
            EXPECT_TRUE(cut.empty()) << JoinFindings(cut);
            SaveShot(d, std::string("ask_setup_") + language);
            d->EndModal(wxID_CANCEL);
        })});
        dialog.ShowModal();
    }
}

// The small dialogs the main window and the device commands open, each whole in both languages.
TEST_F(LayoutWalk, TheSmallDialogsShowTheirWholeText) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Language use(language);
        auto look = [&](wxDialog* dialog, const std::string& name) {
            SCOPED_TRACE(name);
            ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
                Pump(200);
                const auto cut = FindCutText(d);
                EXPECT_TRUE(cut.empty()) << JoinFindings(cut);
                SaveShot(d, name + "_" + language);
                d->EndModal(wxID_CANCEL);
            })});
            dialog->ShowModal();
        };
        CAboutDlg about(m_frame);
        look(&about, "about");
        CLoginCheckDlg login(m_frame);
        look(&login, "login");
        CWarnNoServerDlg none(m_frame);
        look(&none, "no_device");
        CUpdateTavoriDlg update(m_frame, true);
        look(&update, "self_update");
        CWOLDlg wol(m_frame);
        look(&wol, "wake_on_lan");
    }
}

}  // namespace
}  // namespace tavori::test
