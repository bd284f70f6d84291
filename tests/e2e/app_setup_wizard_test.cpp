// The first-time setup wizard opened from the real main window against a simulated two-bay
// server that is not set up: the search's setup offer, the welcome page with the device's
// name on the name page, the no-disk stop, the details question after unanswered requests,
// Back without a leave step, and a walk through every page that sets the server up
// (screenshots under artifacts/), after which the device is listed as set up.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <deque>
#include <functional>
#include <memory>

#include "AppDeviceDialogs.h"
#include "AppSession.h"
#include "AskInitSetupDlg.h"
#include "ConfigDevice.h"
#include "ConfigRunState.h"
#include "ConfigSteps.h"
#include "ControlLookup.h"
#include "KTFindSrvDetailDlg.h"
#include "LoginCheckDlg.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "ScratchFiles.h"
#include "SetupWizard.h"
#include "SimHarness.h"
#include "TimeZoneTables.h"
#include "WaitProgressDlg.h"
#include "WelcomeInitDlg.h"
#include "WizardDriving.h"
#include "WizardPages.h"

namespace tavori::test {
namespace {

constexpr int kShortSearchMs = 2000;
const char* kMac = "00:08:9B:AB:CD:41";
const wxString kBangkok = "(GMT+07:00) Bangkok, Hanoi, Jakarta";

// Forwards to the application's dialogs and keeps the wizard's exit code.
class ExitCodeRecorder : public DeviceDialogs {
public:
    explicit ExitCodeRecorder(DeviceDialogs& real) : m_real(real) {}
    int ShowConfigSheet(Ravlo_NAS_Dll& c, const ConfigSheetRequest& r) override {
        return m_real.ShowConfigSheet(c, r);
    }
    void ShowDetails(Ravlo_NAS_Dll& c, const wxString& t, const std::vector<uint8_t>& a) override {
        m_real.ShowDetails(c, t, a);
    }
    int RunWizard(Ravlo_NAS_Dll& c, const WizardRequest& r) override {
        ++runs;
        request = r;
        code = m_real.RunWizard(c, r);
        parentAfter = c.GetParentWindow();
        return code;
    }
    int ShowFirmwareUpdate(Ravlo_NAS_Dll& c, const wxString& k) override {
        return m_real.ShowFirmwareUpdate(c, k);
    }
    int runs = 0;
    int code = 0;
    WizardRequest request;
    wxWindow* parentAfter = reinterpret_cast<wxWindow*>(1);

private:
    DeviceDialogs& m_real;
};

// A message box as it was shown, kept after the dialog is gone. The style holds the button and
// icon flags.
struct Box {
    wxString text, caption;
    long style = 0;
};

// Answers every modal dialog by its kind: the setup offer and the welcome dialog with OK,
// the login with the simulator's account, wait dialogs run for real, message boxes from a
// queue (else Yes for a question, OK otherwise), the wizard driven by `drive`.
class Dialogs {
public:
    // Called with the open wizard. It has to end the wizard itself, through Cancel or Finish,
    // because the step for the wizard gives no closing answer.
    std::function<void(CWizard*)> drive;
    // Each value answers one message box, from the front. A drive can fill the queue while the
    // wizard is open; once it is empty the defaults apply, so a later quit question gets Yes.
    std::deque<int> answers;
    std::vector<Box> boxes;
    // Runs after the box is recorded and before its answer is chosen, so it sees the state at the
    // moment of the question.
    std::function<void(const Box&)> onBox;
    int waits = 0;
    int details = 0;

    // The returned function captures this object, so the Dialogs must outlive the ModalScript that
    // uses it. Dialogs are told apart by class, and one that matches no case fails the test.
    ModalScript::Step Step() {
        return [this](wxDialog* d) -> int {
            if (dynamic_cast<CWaitProgressDlg*>(d)) {
                ++waits;
                return ModalScript::RunForReal()(d);
            }
            if (dynamic_cast<CAskInitSetupDlg*>(d) || dynamic_cast<CWelcomeInitDlg*>(d))
                return wxID_OK;
            if (dynamic_cast<CLoginCheckDlg*>(d)) return TypeLogin(d);
            if (dynamic_cast<CKTFindSrvDetailDlg*>(d)) {
                ++details;
                return wxID_OK;
            }
            if (auto* w = dynamic_cast<CWizard*>(d)) {
                // The drive is posted, so it runs after this step has returned and the wizard's
                // own event loop is handling events. Called directly, it would click through a
                // wizard that is not yet running.
                wxTheApp->CallAfter([this, w] {
                    Pump(200);
                    if (drive) drive(w);
                });
                return wxID_NONE;
            }
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
                boxes.push_back({box->GetMessage(), d->GetTitle(), box->GetMessageDialogStyle()});
                if (onBox) onBox(boxes.back());
                if (!answers.empty()) {
                    const int a = answers.front();
                    answers.pop_front();
                    return a;
                }
                // Without a queued answer the buttons decide: a box with Yes and No gets Yes,
                // which also confirms the quit question after Cancel; another box gets OK.
                return (box->GetMessageDialogStyle() & wxYES_NO) ? int(wxID_YES) : int(wxID_OK);
            }
            // The failure is recorded without stopping, and Cancel closes the dialog so that the
            // run can go on to its end.
            ADD_FAILURE() << "unexpected dialog " << d->GetClassInfo()->GetClassName() << " \""
                          << d->GetTitle().utf8_string() << "\" " << d->GetName().utf8_string();
            return wxID_CANCEL;
        };
    }
    // The copies share this object, so the queue, the counters and the recorded boxes carry on
    // whichever copy answers. The number is an upper bound; a test need not use them up.
    std::vector<ModalScript::Step> Steps(int n) {
        std::vector<ModalScript::Step> steps;
        for (int i = 0; i < n; ++i) steps.push_back(Step());
        return steps;
    }

private:
    static int TypeLogin(wxDialog* d) {
        return ModalScript::RunForReal([](wxDialog* dlg) {
            auto* name = FindControl<wxTextCtrl>(dlg, "IDC_EDIT_ADMINNAME");
            auto* pass = FindControl<wxTextCtrl>(dlg, "IDC_EDIT_ADMINPASS");
            ASSERT_TRUE(name && pass);
            name->ChangeValue("admin");
            pass->ChangeValue("admin");
            wxCommandEvent enter(wxEVT_TEXT_ENTER, pass->GetId());
            enter.SetEventObject(pass);
            pass->GetEventHandler()->ProcessEvent(enter);
        })(d);
    }
};

class SetupWizardFromMainWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available()) << "runs inside tools/netrun";
        CGeneralTavoriDlg::SetSearchDurationMs(kShortSearchMs);
    }
    void TearDown() override {
        SetProtocolTimeScale(1.0);
        if (m_app.Dialog() && m_app.Dialog()->GetCore())
            m_app.Dialog()->GetCore()->SetDeviceDialogs(&GetAppDeviceDialogs());
    }
    // A two-bay server (first members of the two-bay groups) that is not set up.
    void StartDevice(const std::string& extra = "") {
        m_sim = std::make_unique<SimulatedDevices>(R"({"devices":[{"mac":")" + std::string(kMac) +
                                                       R"(","name":"fresh-two","initialized":0)" +
                                                       extra + "}]}",
                                                   SimOptions::InDevice(0));
        ASSERT_TRUE(m_sim->Ready()) << m_sim->Error();
    }
    // The window, its first search and the setup offer at its end, with `dialogs` answering.
    void RunOffer(Dialogs& dialogs) {
        ModalScript script(dialogs.Steps(200));
        ASSERT_TRUE(m_app.Start());
        m_recorder = std::make_unique<ExitCodeRecorder>(GetAppDeviceDialogs());
        m_app.Dialog()->GetCore()->SetDeviceDialogs(m_recorder.get());
        ASSERT_TRUE(m_app.WaitSearchEnd(kShortSearchMs + 120000));
        Pump(200);
    }
    static void Click(wxWizard* w, int id) { tavori::test::ClickWizardButton(w, id, 150); }
    static int CurrentId(CWizard* w) { return tavori::test::CurrentWizardPageId(*w); }
    template <class T>
    static T* Control(wxWindow* page, const char* name) {
        return FindControl<T>(page, name);
    }
    static void Pick(wxWindow* page, const char* name) {
        auto* radio = Control<wxRadioButton>(page, name);
        ASSERT_NE(radio, nullptr) << name;
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
        e.SetEventObject(radio);
        e.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(e);
    }
    static void Type(wxWindow* page, const char* name, const wxString& text) {
        auto* box = Control<wxTextCtrl>(page, name);
        ASSERT_NE(box, nullptr) << name;
        // As typed: the box marked modified, then its text event.
        box->ChangeValue(text);
        box->MarkDirty();
        wxCommandEvent e(wxEVT_TEXT, box->GetId());
        e.SetEventObject(box);
        e.SetString(text);
        box->GetEventHandler()->ProcessEvent(e);
    }
    static void Shot(CWizard* w, const std::string& name) { tavori::test::SaveWizardShot(w, name); }
    wxString Key() const { return ListMac(kMac); }

    struct ZoneSent {
        std::vector<wxString> shown;  // the time page's list
        int shownAt = -1;             // the zone's position in it
        int sent = -1;                // tag 33 of the command 21 the time step sent
    };
    // Walks to the time page, picks `zone`, moves on and runs the configuring run's time step
    // from what the page stored.
    ZoneSent PickZoneAndSend(const wxString& zone) {
        ZoneSent got;
        Dialogs dialogs;
        bool stored = false;
        dialogs.drive = [&](CWizard* w) {
            for (int i = 0; i < 3; ++i) Click(w, wxID_FORWARD);  // welcome, name, password
            ASSERT_EQ(CurrentId(w), 5009);
            got.shown = w->GetPageOf<CWizardTime>()->GetPanel()->GetZoneList();
            got.shownAt = FindZone(got.shown, zone);
            auto* box = Control<wxComboBox>(w->GetCurrentPage(), "IDC_KZP_TIMEZONE");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetCount(), got.shown.size());
            box->SetSelection(box->FindString(zone));
            Click(w, wxID_FORWARD);
            ASSERT_EQ(CurrentId(w), 5014);
            ConfigRunState run;
            CoreConfigDevice device(*m_app.Dialog()->GetCore());
            ConfigContext context;
            context.deviceKey = Key();
            context.settings = &w->GetSettings();
            context.run = &run;
            context.device = &device;
            stored = StepSetTime(context) == STEP_DONE;
            Click(w, wxID_CANCEL);
        };
        RunOffer(dialogs);
        EXPECT_TRUE(stored);
        const auto sent = m_sim->Requests(CMD_SET_DATE_TIME);
        EXPECT_EQ(sent.size(), 1u);
        if (!sent.empty() && sent[0].Find(33)) got.sent = sent[0].Find(33)->intValue.value_or(-1);
        return got;
    }

    std::unique_ptr<SimulatedDevices> m_sim;
    std::unique_ptr<ExitCodeRecorder> m_recorder;
    AppSession m_app;
};

TEST_F(SetupWizardFromMainWindow, TheSearchsOfferOpensTheWelcomePageWithTheNamePreFilled) {
    StartDevice(R"(,"version":{"major":3,"minor":7,"sub":254,"text":"9"})");  // "3.7.9"
    Dialogs dialogs;
    bool driven = false;
    dialogs.drive = [&](CWizard* w) {
        driven = true;
        EXPECT_EQ(w->GetTitle(), "Velmora");
        EXPECT_EQ(CurrentId(w), 5004);
        EXPECT_EQ(w->GetPageIds(), (std::vector<int>{5004, 5007, 5008, 5009, 5014, 5010, 5012, 5018,
                                                     5016, 5017, 5005}));
        auto* step1 = Control<wxStaticText>(w->GetCurrentPage(), "IDC_DESC_STEP1");
        ASSERT_NE(step1, nullptr);
        EXPECT_EQ(step1->GetLabel(), "1. Enter the server name.");
        EXPECT_FALSE(Control<wxStaticText>(w->GetCurrentPage(), "IDC_DESC_STEP8")->IsShown());
        EXPECT_EQ(w->GetSettings().furtherAction, 1);  // the configuration was read
        // The device's firmware (3.7.9) numbers its zones by the older table.
        EXPECT_EQ(w->GetPageOf<CWizardTime>()->GetPanel()->GetZoneList().size(),
                  size_t(TIME_ZONE_ROWS_OLD));
        Shot(w, "setup_wizard_welcome.png");
        Click(w, wxID_FORWARD);
        ASSERT_EQ(CurrentId(w), 5007);
        auto* name = Control<wxTextCtrl>(w->GetCurrentPage(), "IDC_KZP_SVRNAME");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetValue(), "fresh-two");
        name->ChangeValue("");  // Back checks nothing
        const size_t boxesBefore = dialogs.boxes.size();
        Click(w, wxID_BACKWARD);
        EXPECT_EQ(CurrentId(w), 5004);
        EXPECT_EQ(dialogs.boxes.size(), boxesBefore);
        // The quit question; Yes ends the wizard.
        Click(w, wxID_CANCEL);
    };
    RunOffer(dialogs);
    EXPECT_TRUE(driven);
    ASSERT_EQ(m_recorder->runs, 1);
    EXPECT_EQ(m_recorder->code, wxID_CANCEL);
    EXPECT_EQ(m_recorder->request.title, "Velmora");
    EXPECT_EQ(m_recorder->request.internalModel, "PL2200");
    EXPECT_EQ(m_recorder->parentAfter, nullptr);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text, CSettingsPanel::QuitQuestion());
    // One configuration request with the account of the login; the password is not logged.
    const auto reads = m_sim->Requests(2);
    ASSERT_EQ(reads.size(), 1u);
    ASSERT_NE(reads[0].Find(11), nullptr);
    EXPECT_EQ(reads[0].Find(11)->text.value_or(""), "admin");
    ASSERT_NE(reads[0].Find(10), nullptr);
    EXPECT_TRUE(reads[0].Find(10)->masked);
    EXPECT_GE(m_sim->Requests(5).size(), 1u);  // the welcome page asked for the disks
    // Old firmware numbers its zones by the old table: its own list is not asked for.
    EXPECT_TRUE(m_sim->Requests(CMD_TIME_ZONE_LIST).empty());
}

// A 4.0.5 device whose flag says it has no Myanmar row and that sends no zone list of its own
// (an empty answer): the built-in table without the row, so the zone picked goes out at the
// device's position for it.
TEST_F(SetupWizardFromMainWindow, TheTimeZoneGoesOutAtTheDevicesPosition) {
    StartDevice(R"(,"version":{"major":4,"minor":0,"sub":254,"text":"5"},"myanmar":1,)"
                R"("timezones":[])");
    const ZoneSent got = PickZoneAndSend(kBangkok);
    EXPECT_EQ(got.shown.size(), size_t(TIME_ZONE_ROWS_NEW));
    EXPECT_EQ(got.shownAt, 46);
    EXPECT_EQ(got.sent, 46);
    EXPECT_EQ(m_sim->Requests(CMD_TIME_ZONE_LIST).size(), 1u);
}

// A device that keeps its own, shorter zone list: the page shows exactly that list and the
// zone goes out at its position there, not at the built-in table's.
TEST_F(SetupWizardFromMainWindow, ADevicesOwnZoneListIsShownAndNumbersTheZone) {
    const std::vector<wxString> own = {"(GMT-05:00) Eastern Time(US & Canada)",
                                       "(GMT) Casablanca, Monrovia", kBangkok, "(GMT+08:00) Taipei",
                                       "(GMT+09:00) Osaka, Sapporo, Tokyo"};
    std::string list;
    for (const wxString& z : own) list += (list.empty() ? "\"" : ",\"") + z.utf8_string() + "\"";
    StartDevice(R"(,"version":{"major":4,"minor":1,"sub":254,"text":"0"},"timezones":[)" + list +
                "]");
    const ZoneSent got = PickZoneAndSend(kBangkok);
    EXPECT_EQ(got.shown, own);
    EXPECT_EQ(got.sent, 2);
    const auto asked = m_sim->Requests(CMD_TIME_ZONE_LIST);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_NE(asked[0].Find(11), nullptr);
    EXPECT_EQ(asked[0].Find(11)->text.value_or(""), "admin");
}

TEST_F(SetupWizardFromMainWindow, ADeviceWithoutDisksKeepsTheUserOnTheWelcomePage) {
    StartDevice(R"(,"disks":[])");
    Dialogs dialogs;
    dialogs.drive = [&](CWizard* w) {
        Click(w, wxID_FORWARD);
        EXPECT_EQ(CurrentId(w), 5004);
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().text,
                  CWizardWelcomePanel::NoDiskMessage("fresh-two", ListMac(kMac)));
        EXPECT_EQ(dialogs.boxes.back().caption, "Error");
        Click(w, wxID_FORWARD);  // asks again, stays again
        EXPECT_EQ(CurrentId(w), 5004);
        Click(w, wxID_CANCEL);
    };
    RunOffer(dialogs);
    ASSERT_EQ(m_recorder->runs, 1);
    EXPECT_EQ(m_recorder->code, wxID_CANCEL);
    int noDisk = 0;
    for (const Box& b : dialogs.boxes)
        if (b.text == CWizardWelcomePanel::NoDiskMessage("fresh-two", ListMac(kMac))) ++noDisk;
    EXPECT_EQ(noDisk, 2);
}

TEST_F(SetupWizardFromMainWindow, UnansweredDetailsAskWhetherToTryAgain) {
    StartDevice();
    Dialogs dialogs;
    std::vector<size_t> sentAtQuestion;
    dialogs.onBox = [&](const Box& b) {
        if (b.text == CWizardWelcomePanel::QueryFailedQuestion())
            sentAtQuestion.push_back(m_sim->Requests(5).size());
    };
    dialogs.drive = [&](CWizard* w) {
        const size_t before = m_sim->Requests(5).size();
        ASSERT_TRUE(m_sim->SetBehaviour(kMac, 5, {{"silent", true}}));
        SetProtocolTimeScale(0.01);  // every try of every query runs out
        dialogs.answers = {wxID_YES, wxID_NO};
        Click(w, wxID_FORWARD);
        SetProtocolTimeScale(1.0);
        EXPECT_EQ(CurrentId(w), 5004);
        ASSERT_EQ(sentAtQuestion.size(), 2u);
        // Three queries of three tries each before each question.
        EXPECT_EQ(sentAtQuestion[0] - before, size_t(3 * PACKET_TRIES));
        EXPECT_EQ(sentAtQuestion[1] - before, size_t(6 * PACKET_TRIES));
        EXPECT_EQ(m_sim->Requests(5).size() - before, size_t(6 * PACKET_TRIES));
        ASSERT_TRUE(m_sim->ClearBehaviour(kMac, 5));
        Click(w, wxID_FORWARD);  // answered now
        EXPECT_EQ(CurrentId(w), 5007);
        Click(w, wxID_CANCEL);
    };
    RunOffer(dialogs);
    EXPECT_EQ(m_recorder->code, wxID_CANCEL);
    for (const Box& b : dialogs.boxes)
        if (b.text == CWizardWelcomePanel::QueryFailedQuestion()) {
            EXPECT_EQ(b.caption, "Error");
            EXPECT_EQ(b.style & (wxYES_NO | wxICON_ERROR), wxYES_NO | wxICON_ERROR);
        }
}

TEST_F(SetupWizardFromMainWindow, AWalkThroughEveryPageSetsTheServerUp) {
    StartDevice(R"(,"restart_quiet_s":1.0,"share_ready_after":1)");
    tavori::test::ScratchFiles files;
    const std::string image = files.Image("fw.img", "HR-210", "3.6.0");
    const std::string ip = TestNet::Info().deviceIps[0];
    Dialogs dialogs;
    std::vector<int> visited;
    bool success = false;
    dialogs.drive = [&](CWizard* w) {
        auto next = [&](const std::string& shot) {
            visited.push_back(CurrentId(w));
            Shot(w, "setup_wizard_" + shot + ".png");
            Click(w, wxID_FORWARD);
        };
        next("01_welcome");
        next("02_name");
        next("03_password");
        ASSERT_EQ(CurrentId(w), 5009);
        wxWindow* page = w->GetCurrentPage();
        Pick(page, "IDC_CHANGE_TIME");
        Type(page, "IDC_KZP_DATE", "2026-12-19");
        Type(page, "IDC_KZP_TIME", "12:34:56");
        // The device keeps its own zone list (the simulator's three zones); a device that is
        // not set up preselects none of it.
        auto* zone = Control<wxComboBox>(page, "IDC_KZP_TIMEZONE");
        ASSERT_NE(zone, nullptr);
        ASSERT_EQ(zone->GetCount(), 3u);
        zone->SetSelection(zone->FindString("(GMT+00:00) Casablanca, Monrovia"));
        next("04_time");
        next("05_language");
        ASSERT_EQ(CurrentId(w), 5010);
        page = w->GetCurrentPage();
        Pick(page, "IDC_KZP_BY_FIXED_IP");
        Type(page, "IDC_KZP_IPADDRESS", ip);
        Type(page, "IDC_KZP_SUBNETMASK", "255.255.255.0");
        Type(page, "IDC_KZP_GATEWAY", "10.99.0.1");
        Type(page, "IDC_KZP_DNS_1", "10.99.0.1");
        next("06_network");
        ASSERT_EQ(CurrentId(w), 5012);
        next("07_disks");
        ASSERT_EQ(CurrentId(w), 5018);
        Type(w->GetCurrentPage(), "IDC_UPDATE_PATH", wxString::FromUTF8(image));
        next("08_firmware");
        ASSERT_EQ(CurrentId(w), 5016);
        const WizardSettings& s = w->GetSettings();
        EXPECT_STREQ(s.serverName, "fresh-two");
        EXPECT_EQ(s.manualTime, 1);
        EXPECT_EQ(s.timeZoneIndex, 1);  // its position in the device's list
        EXPECT_STREQ(s.date, "12192026");
        EXPECT_EQ(std::string(s.time).substr(0, 4), "1234");  // the clock ran on from 12:34:56
        EXPECT_EQ(s.dhcp, 0);
        EXPECT_EQ(s.installFirmware, 1);
        EXPECT_EQ(s.firmwarePath, image);
        SetProtocolTimeScale(0.02);  // the run's fixed waits and polls
        next("09_confirm");
        ASSERT_EQ(CurrentId(w), 5017);
        EXPECT_TRUE(PumpUntil([&] { return w->FindWindow(wxID_FORWARD)->IsEnabled(); }, 120000));
        SetProtocolTimeScale(1.0);
        EXPECT_EQ(s.configuringResult, 0);
        next("10_configuring");
        ASSERT_EQ(CurrentId(w), 5005);
        visited.push_back(CurrentId(w));
        Shot(w, "setup_wizard_11_finish.png");
        EXPECT_FALSE(w->FindWindow(wxID_CANCEL)->IsShown());
        EXPECT_FALSE(w->FindWindow(wxID_BACKWARD)->IsShown());
        auto* ok = Control<wxStaticText>(w->GetCurrentPage(), "IDC_STATIC_OK");
        auto* ng = Control<wxStaticText>(w->GetCurrentPage(), "IDC_STATIC_NG");
        ASSERT_TRUE(ok && ng);
        success = ok->GetLabel() != ng->GetLabel();
        Click(w, wxID_FORWARD);  // Finish
    };
    RunOffer(dialogs);
    EXPECT_EQ(visited,
              (std::vector<int>{5004, 5007, 5008, 5009, 5014, 5010, 5012, 5018, 5016, 5017, 5005}));
    EXPECT_TRUE(success);
    ASSERT_EQ(m_recorder->runs, 1);
    EXPECT_EQ(m_recorder->code, wxID_OK);
    EXPECT_EQ(m_recorder->parentAfter, nullptr);
    // The last step restarted the device as set up; it announced itself again.
    EXPECT_FALSE(m_sim->Events("rx").empty());
    Ravlo_NAS_Dll* core = m_app.Dialog()->GetCore();
    EXPECT_TRUE(PumpUntil(
        [&] {
            uint8_t initialized = 0;
            return core->GetInitializedFlag(Key(), &initialized) == 1 && initialized == 1;
        },
        10000));
    const long row = m_app.RowOfMac(Key());
    ASSERT_GE(row, 0);
    ASSERT_TRUE(m_app.Select(row));
    // A Details command afterwards.
    ModalScript details(dialogs.Steps(10));
    const size_t before = m_sim->Requests(5).size();
    EXPECT_EQ(core->ShowServerDetail(Key()), DEVICE_SUCCESS);
    EXPECT_EQ(m_sim->Requests(5).size(), before + 1);
    EXPECT_EQ(dialogs.details, 1);
    for (const Box& b : dialogs.boxes)
        if (!b.text.StartsWith("All the data on the disk drives will be erased."))
            ADD_FAILURE() << "message: " << b.text.utf8_str().data();
}

}  // namespace
}  // namespace tavori::test
