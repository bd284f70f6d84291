// The login dialog: pre-filled texts, the 16-character limit, the title with the device's
// name (formatted from the resource's title, so showing again does not grow it), Enter in
// the password box ending like OK, and Cancel leaving the caller's texts alone.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "LoginCheckDlg.h"

namespace tavori::test {
namespace {

wxTextCtrl* NameBox(wxDialog* d) { return FindControl<wxTextCtrl>(d, "IDC_EDIT_ADMINNAME"); }
wxTextCtrl* PasswordBox(wxDialog* d) { return FindControl<wxTextCtrl>(d, "IDC_EDIT_ADMINPASS"); }

// Types into the window that has the focus, as a user would.
void TypeText(const char* text) {
    wxUIActionSimulator sim;
    sim.Text(text);
    tavori::test::Pump(150);
}

class LoginCheck : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tavori::test::LoadProjectResources()); }
    wxString m_resourceTitle = wxS("Login");
};

TEST_F(LoginCheck, WithoutStoredNameShowsAdministratorAndFocusesPassword) {
    CLoginCheckDlg dlg(nullptr);
    wxString name, password;
    bool passwordFocused = false;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        name = NameBox(d)->GetValue();
        password = PasswordBox(d)->GetValue();
        passwordFocused = PumpUntil([&] { return wxWindow::FindFocus() == PasswordBox(d); }, 1000);
        d->EndModal(wxID_CANCEL);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(name, "administrator");
    EXPECT_EQ(password, "");
    EXPECT_TRUE(passwordFocused);
    EXPECT_EQ(dlg.GetTitle(), m_resourceTitle);  // no server name: the resource's title
}

TEST_F(LoginCheck, StoredNameAndPasswordArePutIn) {
    CLoginCheckDlg dlg(nullptr);
    dlg.SetUserName("admin2");
    dlg.SetPassword("secret");
    wxString name, password;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        name = NameBox(d)->GetValue();
        password = PasswordBox(d)->GetValue();
        d->EndModal(wxID_CANCEL);
    })});
    dlg.ShowModal();
    EXPECT_EQ(name, "admin2");
    EXPECT_EQ(password, "secret");
}

// Typed input stops at 16 characters; Enter in the password box ends like OK.
TEST_F(LoginCheck, TypingIsCutAtSixteenAndEnterEndsWithOk) {
    CLoginCheckDlg dlg(nullptr);
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxTextCtrl* pass = PasswordBox(d);
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == pass; }, 1000));
        ClickOn(pass);  // the pointer over the dialog gives it the keyboard without a WM
        TypeText("abcdefghijklmnopqrst");  // 20 characters
        ClickOn(NameBox(d));
        NameBox(d)->SelectAll();
        TypeText("ABCDEFGHIJKLMNOPQRST");
        ClickOn(pass);
        wxUIActionSimulator sim;
        sim.Char(WXK_RETURN);
        if (!PumpUntil([&] { return !d->IsModal(); }, 3000)) d->EndModal(wxID_ABORT);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.GetPassword(), "abcdefghijklmnop");
    EXPECT_EQ(dlg.GetUserName(), "ABCDEFGHIJKLMNOP");
}

// Texts put in from outside keep to the same limit.
TEST_F(LoginCheck, LongStoredTextsAreCutToSixteen) {
    CLoginCheckDlg dlg(nullptr);
    dlg.SetUserName("a-very-long-administrator");
    dlg.SetPassword("01234567890123456789");
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        d->GetEventHandler()->ProcessEvent(ok);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.GetUserName(), "a-very-long-admi");
    EXPECT_EQ(dlg.GetPassword(), "0123456789012345");
}

TEST_F(LoginCheck, TitleCarriesTheServerNameOnceHoweverOftenShown) {
    struct Case {
        const char* server;
        wxString title;
    };
    const Case cases[] = {
        {"NAS1", m_resourceTitle + " [NAS1]"},
        {"%s%d]", m_resourceTitle + " [%s%d]]"},  // a name is never taken as a format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        CLoginCheckDlg dlg(nullptr);
        dlg.SetServerName(c.server);
        std::vector<wxString> titles;
        auto look = [&titles](wxDialog* d) {
            titles.push_back(d->GetTitle());
            d->EndModal(wxID_OK);
        };
        ModalScript script({ModalScript::RunForReal(look), ModalScript::RunForReal(look)});
        dlg.ShowModal();
        dlg.ShowModal();
        EXPECT_EQ(titles, (std::vector<wxString>{c.title, c.title}));
    }
}

// After OK the members hold the typed texts; a second showing starts from them.
TEST_F(LoginCheck, OkReadsTheBoxesAndCancelLeavesTheMembers) {
    CLoginCheckDlg dlg(nullptr);
    dlg.SetUserName("before");
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) {
                            NameBox(d)->ChangeValue("");
                            PasswordBox(d)->ChangeValue("pw");
                            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                            d->GetEventHandler()->ProcessEvent(ok);
                        }),
                        ModalScript::RunForReal([](wxDialog* d) {
                            EXPECT_EQ(NameBox(d)->GetValue(), "");  // as typed before
                            EXPECT_EQ(PasswordBox(d)->GetValue(), "pw");
                            NameBox(d)->ChangeValue("typed");
                            d->Close();  // the close box: Cancel
                        })});
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.GetUserName(), "");
    EXPECT_EQ(dlg.GetPassword(), "pw");
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.GetUserName(), "");
    EXPECT_EQ(dlg.GetPassword(), "pw");
}

TEST_F(LoginCheck, EscapeEndsWithCancel) {
    CLoginCheckDlg dlg(nullptr);
    dlg.SetUserName("keep");
    ModalScript script({ModalScript::RunForReal([](wxDialog* d) {
        ClickOn(PasswordBox(d));
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        if (!PumpUntil([&] { return !d->IsModal(); }, 3000)) d->EndModal(wxID_ABORT);
    })});
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.GetUserName(), "keep");
}

}  // namespace
}  // namespace tavori::test
