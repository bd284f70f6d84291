// The firmware update dialog against simulated devices, each in a namespace of its own (so
// each has its own TCP 8099 receiver): manual mode with three devices of one model and one of
// another, a table of mixed outcomes, Cancel/close while the image streams and while a device
// writes it, and jobs that end while the abort question is open.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "FirmwareFixtures.h"
#include "FirmwareRig.h"
#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "LoginCheckDlg.h"
#include "ModelGroups.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "SimHarness.h"
#include "TestNet.h"
#include "UpdateFirmwareDlg.h"
#include "UploadJob.h"
#include "UploadStream.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

// Linux lists one directory per thread of the process under /proc/self/task; the entries "." and
// ".." are left out. The result is 0 if the directory cannot be opened, so a baseline of 0 would
// make the later comparisons fail.
int ThreadCount() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

// sha256sum prints 64 hex digits followed by the file name, and only the digits are kept. The path
// must exist, or the text compared later is not a digest.
std::string Sha256(const std::string& path) {
    const auto r = tavori::test::RunCommand({"sha256sum", path});
    return r.output.substr(0, 64);
}

// What a modal dialog met during the update is answered with; every one is recorded.
struct Responder {
    // Kept in the order in which the dialogs appeared; a login dialog is entered as "<login>".
    // Progress dialogs are not recorded, so tests can compare the whole list.
    std::vector<wxString> messages;
    int loginAnswer = wxID_CANCEL;
    int questionAnswer = wxID_YES;

    // The returned step holds a pointer to this Responder and reads the answers when a dialog
    // appears. The Responder must outlive the script, and an answer changed later still takes
    // effect.
    ModalScript::Step Step() {
        return [this](wxDialog* d) -> int {
            if (dynamic_cast<CWaitProgressDlg*>(d)) return wxID_NONE;  // runs until answered
            if (dynamic_cast<CLoginCheckDlg*>(d)) {
                messages.push_back("<login>");
                return loginAnswer;
            }
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
                messages.push_back(box->GetMessage());
                // Only boxes with Yes and No buttons get questionAnswer, such as the abort
                // question. Plain notices, such as the summary, are confirmed with OK.
                return (box->GetMessageDialogStyle() & wxYES_NO) ? questionAnswer : wxID_OK;
            }
            ADD_FAILURE() << "unexpected dialog " << d->GetTitle().utf8_str().data();
            return wxID_CANCEL;
        };
    }
    // The firmware dialog itself runs for real and `body` drives it; then the responder.
    ModalScript Script(std::function<void(CUpdateFirmwareDlg*)> body, int steps = 40) {
        std::vector<ModalScript::Step> all{ModalScript::RunForReal([body](wxDialog* d) {
            auto* dlg = dynamic_cast<CUpdateFirmwareDlg*>(d);
            if (!dlg) {
                // Ends the unexpected dialog as well as reporting it, because it runs for real
                // here and would otherwise stay open and block the test.
                ADD_FAILURE() << "not the firmware dialog";
                d->EndModal(wxID_CANCEL);
                return;
            }
            body(dlg);
        })};
        for (int i = 0; i < steps; ++i) all.push_back(Step());
        return ModalScript(std::move(all));
    }
};

class FirmwareUpdate : public tavori::test::FirmwareRig {
protected:
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    void SetUp() override {
        FirmwareRig::SetUp();
        char tmpl[] = "/tmp/tavori-fwtest-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        FirmwareRig::TearDown();
        tavori::test::RunCommand({"rm", "-rf", m_dir});
    }

    // Writes to the same name on each call, so a second image in one test replaces the first. The
    // default body is 3 MiB, and the model passed in goes into the image.
    std::string Image(const std::string& model, size_t body = 3 << 20) {
        const std::string path = m_dir + "/fw.img";
        EXPECT_TRUE(
            tavori::test::WriteBytes(path, tavori::test::FirmwareImageBytes(body, model, "3.6.0")));
        return path;
    }

    static wxListCtrl* List(wxDialog* dlg) {
        return wxDynamicCast(dlg->FindWindow(XRCID("IDC_LIST_DETAIL")), wxListCtrl);
    }
    // The status text of the row with this MAC.
    static wxString Status(wxDialog* dlg, const wxString& mac) {
        // Column 3 holds the MAC and column 5 the status. A missing list gives the same "<no row>"
        // as a missing row, so tests can also use this text to show that a device is not listed.
        wxListCtrl* list = List(dlg);
        for (long r = 0; list && r < list->GetItemCount(); ++r)
            if (list->GetItemText(r, 3) == mac) return list->GetItemText(r, 5);
        return "<no row>";
    }

    // The device's firmware conversation: receiver open/close, stream, progress polls, restart.
    static std::vector<std::string> Conversation(const SimulatedDevices& sim, int k) {
        std::vector<std::string> out;
        const std::string mac(CoreMac(k).utf8_str());
        for (const SimRecord& r : sim.ReadLog()) {
            std::string step;
            // Requests are broadcast: every simulator hears those for the others too.
            if (r.event == "rx" && r.mac != mac) continue;
            // Uploads are not filtered by MAC: the event comes from this simulator's own receiver,
            // unlike the broadcast requests above.
            if (r.event == "upload") {
                step = "stream";
            } else if (r.event == "rx" && r.cmd == 27) {
                // Tag 53 carries the port as text. Opening the receiver shows up as "27(8099)" and
                // closing it as "27(0)"; a request without that text becomes "27(?)" and fails the
                // comparison instead of going unnoticed.
                const auto* port = r.Find(53);
                step = "27(" + (port && port->text ? *port->text : std::string("?")) + ")";
            } else if (r.event == "rx" && (r.cmd == 34 || r.cmd == 25)) {
                step = std::to_string(r.cmd);
            }
            // Merges consecutive progress polls into one entry, since their number depends on
            // timing: 34, 34, 34, 27(0) becomes "34", "27(0)". Repeats of other steps are kept, so
            // a second restart or a second stream would be visible.
            if (!step.empty() && (out.empty() || out.back() != step || step != "34"))
                out.push_back(step);
        }
        return out;
    }

    // The requests of a command for device k (from 1) that its simulator heard.
    size_t Sent(int k, int command) const {
        const std::string mac(CoreMac(k).utf8_str());
        size_t n = 0;
        // Counts only requests addressed to device k, because the simulator also logs broadcasts
        // meant for the others. Devices count from 1 and m_sims from 0, so device 1 is read from
        // m_sims[0].
        for (const SimRecord& r : m_sims[size_t(k - 1)]->Requests(command)) n += r.mac == mac;
        return n;
    }

    std::string m_dir;
};

TEST_F(FirmwareUpdate, ManualModeUpdatesEveryDeviceOfTheModel) {
    // The progress values answer successive polls, and 100 ends the writing phase. The fourth
    // device differs only in its model, so the model alone can keep it out of the list.
    const nlohmann::json same = {
        {"model", Model()}, {"firmware", {{"reply", "2"}}}, {"progress", {0, 10, 55, 100}}};
    nlohmann::json other = same;
    other["model"] = "XZ-9000";
    ASSERT_NO_FATAL_FAILURE(StartDevices({same, same, same, other}));
    if (IsSkipped()) return;
    const std::string image = Image(Model());
    int threadsWithDialog = 0;

    Responder responder;
    bool sawThreeRows = false, finished = false;
    wxString closeLabel;
    bool closeEnabled = false;
    std::vector<wxString> statuses;
    // The body stores what it sees in locals, and most checks follow after the dialog has
    // returned. A failed check therefore cannot leave the dialog open.
    ModalScript script = responder.Script([&](CUpdateFirmwareDlg* dlg) {
        wxListCtrl* list = List(dlg);
        sawThreeRows = list && list->GetItemCount() == 3 && dlg->GetCheckedCount() == 3;
        threadsWithDialog = ThreadCount();  // the toolkit's own threads run by now
        SetPath(dlg, image);
        Click(dlg, XRCID("IDC_START"));
        finished = PumpUntil([&] { return !dlg->IsUpdating(); }, 60000);
        for (int k = 1; k <= 4; ++k) statuses.push_back(Status(dlg, CoreMac(k)));
        auto* cancel = wxDynamicCast(dlg->FindWindow(wxID_CANCEL), wxButton);
        closeLabel = cancel ? cancel->GetLabel() : "";
        closeEnabled = cancel && cancel->IsEnabled();
        // All jobs have ended by now, so the same button, now labelled "Close", closes the dialog
        // without the abort question.
        Click(dlg, wxID_CANCEL);
    });
    EXPECT_EQ(RunFirmwareUpdateDialog(*m_core, CoreMac(1)), -2);
    EXPECT_TRUE(sawThreeRows);
    EXPECT_TRUE(finished);
    EXPECT_EQ(statuses, (std::vector<wxString>{"Finished.", "Finished.", "Finished.", "<no row>"}));
    EXPECT_EQ(closeLabel, "Close");
    EXPECT_TRUE(closeEnabled);
    ASSERT_FALSE(responder.messages.empty());
    EXPECT_EQ(responder.messages.back(), "System update operation finished successfully.");

    const std::string sha = Sha256(image);
    for (int k = 0; k < 3; ++k) {
        const auto uploads = m_sims[size_t(k)]->Events("upload");
        ASSERT_EQ(uploads.size(), 1u) << k;
        // Equal digests show that the device received the file complete and unchanged. A record
        // without a digest yields an empty string and fails.
        EXPECT_EQ(uploads[0].raw.value("sha256", ""), sha) << k;
        // The full sequence is compared, so the receiver must be closed after the polls and before
        // the restart. The loop counts from 0, whereas Conversation expects the device number from
        // 1.
        EXPECT_EQ(Conversation(*m_sims[size_t(k)], k + 1),
                  (std::vector<std::string>{"27(8099)", "stream", "34", "27(0)", "25"}))
            << k;
    }
    EXPECT_TRUE(m_sims[3]->Events("upload").empty());
    EXPECT_TRUE(Conversation(*m_sims[3], 4).empty());
    // Every job thread has been joined.
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threadsWithDialog; }, 3000))
        << ThreadCount() << " > " << threadsWithDialog;
}

TEST_F(FirmwareUpdate, MixedOutcomesGiveTheRowTextsAndTheCounts) {
    const nlohmann::json ok = {
        {"model", Model()}, {"firmware", {{"reply", "2"}}}, {"progress", {0, 100}}};
    // Replaces whole top-level entries and does not merge nested ones: passing a "firmware" object
    // discards the one in `ok`, while a key that `ok` lacks, such as "behaviour", is added.
    auto with = [&](const nlohmann::json& extra) {
        nlohmann::json d = ok;
        for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
        return d;
    };
    // The position in this table is also the device number: entry i becomes device i + 1, and its
    // status is read from the row with CoreMac(i + 1). The checks below rely on the successful
    // case being first and the cancelled login sixth.
    struct Case {
        const char* what;
        nlohmann::json device;
        const char* status;
    } cases[] = {
        {"success", ok, "Finished."},
        {"other reply byte", with({{"firmware", {{"reply", "0"}}}}), "Failed."},
        {"progress stuck", with({{"progress", {40}}}), "Failed."},
        {"progress -1", with({{"progress", {10, -1}}}), "Failed."},
        {"27 unanswered", with({{"behaviour", {{"27", {{"silent", true}}}}}}), "Failed."},
        {"login cancelled", with({{"admin", {{"name", "admin"}, {"password", "other"}}}}),
         "Cancelled."},
    };
    std::vector<nlohmann::json> devices;
    for (const Case& c : cases) devices.push_back(c.device);
    ASSERT_NO_FATAL_FAILURE(StartDevices(devices));
    if (IsSkipped()) return;
    // Changes a copy of the current timing, so only the stall limit differs. The device whose
    // progress stays at 40 never reports 100, and its job has to end by giving up.
    UploadJobTiming t = GetUploadJobTiming();
    t.maxStalls = 30;
    SetUploadJobTiming(t);
    SetProtocolTimeScale(0.05);  // the unanswered command 27: three attempts of three tries
    const std::string image = Image(Model(), 200000);

    Responder responder;
    responder.loginAnswer = wxID_CANCEL;
    std::vector<wxString> statuses;
    ModalScript script = responder.Script([&](CUpdateFirmwareDlg* dlg) {
        SetPath(dlg, image);
        Click(dlg, XRCID("IDC_START"));
        PumpUntil([&] { return !dlg->IsUpdating(); }, 60000);
        for (size_t k = 1; k <= std::size(cases); ++k)
            statuses.push_back(Status(dlg, CoreMac(int(k))));
        Click(dlg, wxID_CANCEL);
    });
    RunFirmwareUpdateDialog(*m_core, CoreMac(1));
    ASSERT_EQ(statuses.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(statuses[i], cases[i].status) << cases[i].what;
    ASSERT_FALSE(responder.messages.empty());
    // The summary knows only success and failure: the four "Failed." rows and the "Cancelled." one
    // add up to the five servers that were not updated.
    EXPECT_EQ(responder.messages.back(),
              "System update completed. 1 server(s) updated successfully, 5 server(s) failed to "
              "be updated.");
    // The cancelled login's device was never asked to open its receiver.
    EXPECT_EQ(Sent(6, 27), 0u);
    // A device that failed before the restart sees no restart.
    for (size_t k = 1; k < std::size(cases); ++k)
        EXPECT_EQ(Sent(int(k) + 1, 25), 0u) << cases[k].what;
}

// Cancel and the close box while both images stream: after Yes both end within 5 s, and the
// devices are never restarted.
TEST_F(FirmwareUpdate, CancelAndCloseBoxWhileStreamingEndTheJobsWithoutARestart) {
    // At 400000 bytes per second the 8 MiB image needs about 21 s, so both uploads are far from
    // finished when the abort comes. The progress list never reaches 100, so an update could not
    // complete here anyway.
    const nlohmann::json slow = {{"model", Model()},
                                 {"firmware", {{"reply", "2"}, {"throttle_bps", 400000}}},
                                 {"progress", {0, 10}}};
    ASSERT_NO_FATAL_FAILURE(StartDevices({slow, slow}));
    if (IsSkipped()) return;
    const std::string image = Image(Model(), 8 << 20);
    int threadsWithDialog = 0;
    for (int closeBox = 0; closeBox < 2; ++closeBox) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        Responder responder;
        long tookMs = -1;
        bool bothStreaming = false;
        ModalScript script = responder.Script([&](CUpdateFirmwareDlg* dlg) {
            // Taken in the first round only and compared after the second, so a job thread left
            // behind by either way of closing would show.
            if (!threadsWithDialog) threadsWithDialog = ThreadCount();
            SetPath(dlg, image);
            Click(dlg, XRCID("IDC_START"));
            bothStreaming = PumpUntil(
                [&] {
                    const auto jobs = dlg->SnapshotJobs();
                    return jobs.size() == 2 && jobs[0].state == JOB_UPLOADING &&
                           jobs[0].percent > 10 && jobs[1].state == JOB_UPLOADING &&
                           jobs[1].percent > 10;
                },
                20000);
            const auto start = std::chrono::steady_clock::now();
            if (closeBox)
                dlg->Close();
            else
                Click(dlg, wxID_CANCEL);
            // The measured time includes the abort question, which the responder answers with Yes,
            // as well as the ending of the jobs.
            tookMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
            // If the dialog is still open it is ended here, since RunFirmwareUpdateDialog would
            // otherwise not return.
            if (dlg->IsModal()) dlg->EndModal(wxID_CANCEL);
        });
        RunFirmwareUpdateDialog(*m_core, CoreMac(1));
        EXPECT_TRUE(bothStreaming);
        // Needed beside the upper limit: tookMs starts at -1, which is below 5000, so a body that
        // never reached the measurement would pass that check alone.
        EXPECT_GE(tookMs, 0);
        EXPECT_LT(tookMs, 5000);
        EXPECT_EQ(responder.messages,
                  (std::vector<wxString>{"Do you want to abort the operation in progress?"}));
        // Leaves time for a late restart request to reach the simulators before they are checked
        // for having heard none.
        Pump(500);
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(Sent(k, 25), 0u) << k;
    }
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threadsWithDialog; }, 3000))
        << ThreadCount() << " > " << threadsWithDialog;
}

// While a device writes its image, neither Cancel nor the close box stops the update, even
// with another device still streaming: the writing device closes its receiver and restarts.
// The list stays enabled for its columns, but a click no longer changes a row.
TEST_F(FirmwareUpdate, NoCancelWhileADeviceWritesItsImage) {
    std::vector<int> progress(40, 5);  // about 4 s of polls without progress, then done
    progress.push_back(100);
    const nlohmann::json writing = {
        {"model", Model()}, {"firmware", {{"reply", "2"}}}, {"progress", progress}};
    // The 3 MiB take about 3.1 s at this rate, while the first device is not throttled. That gives
    // a stretch in which one device writes and the other still receives.
    const nlohmann::json streaming = {{"model", Model()},
                                      {"firmware", {{"reply", "2"}, {"throttle_bps", 1000000}}},
                                      {"progress", {0, 100}}};
    ASSERT_NO_FATAL_FAILURE(StartDevices({writing, streaming}));
    if (IsSkipped()) return;
    const std::string image = Image(Model(), 3 << 20);
    Responder responder;
    // The starting values here and below are the opposite of what is expected, or impossible such
    // as -1 and 99. A body that stops early therefore fails the checks instead of passing by
    // default.
    bool seenWriting = false, cancelEnabled = true, stillOpen = false, listEnabled = false;
    int checkedBefore = -1, checkedAfterClick = -1;
    size_t messagesWhileWriting = 99;
    bool finished = false;
    std::vector<wxString> statuses;
    ModalScript script = responder.Script([&](CUpdateFirmwareDlg* dlg) {
        SetPath(dlg, image);
        Click(dlg, XRCID("IDC_START"));
        // Below 20 percent, roughly 2.5 s of the second upload remain. That covers the 1.1 s of
        // pumping that follows, so the attempts to close still fall into the mixed phase.
        seenWriting = PumpUntil(
            [&] {
                const auto jobs = dlg->SnapshotJobs();
                return jobs.size() == 2 && jobs[0].state == JOB_UPDATING &&
                       jobs[1].state == JOB_UPLOADING && jobs[1].percent < 20;
            },
            20000);
        Pump(1100);  // a tick of the timer
        cancelEnabled = dlg->FindWindow(wxID_CANCEL)->IsEnabled();
        const wxImage shot = CaptureWindow(dlg);
        EXPECT_TRUE(shot.IsOk() &&
                    shot.SaveFile(ArtifactPath("firmware_update_writing.png"), wxBITMAP_TYPE_PNG));
        // Both ways out are tried. If either were accepted, the abort question would be recorded
        // and answered with Yes, which both stillOpen and the message count would reveal.
        Click(dlg, wxID_CANCEL);
        dlg->Close();
        stillOpen = dlg->IsModal() && dlg->IsUpdating();
        messagesWhileWriting = responder.messages.size();

        wxListCtrl* list = List(dlg);
        listEnabled = list->IsEnabled();
        checkedBefore = dlg->GetCheckedCount();
        wxRect r;
        list->GetItemRect(0, r);
        wxUIActionSimulator sim;
        // GetItemRect gives client coordinates but the simulator moves the real pointer on the
        // screen, hence the conversion. The point lies 30 pixels into the first row at half its
        // height.
        sim.MouseMove(list->ClientToScreen(r.GetPosition() + wxPoint(30, r.height / 2)));
        // Lets the pointer movement be processed before the click, so that the click reaches the
        // list at the new position.
        Pump(100);
        sim.MouseClick();
        Pump(300);
        checkedAfterClick = dlg->GetCheckedCount();

        finished = PumpUntil([&] { return !dlg->IsUpdating(); }, 60000);
        for (int k = 1; k <= 2; ++k) statuses.push_back(Status(dlg, CoreMac(k)));
        Click(dlg, wxID_CANCEL);
    });
    RunFirmwareUpdateDialog(*m_core, CoreMac(1));
    EXPECT_TRUE(seenWriting);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messagesWhileWriting, 0u);  // not even the abort question
    EXPECT_TRUE(listEnabled);
    EXPECT_EQ(checkedBefore, 2);
    EXPECT_EQ(checkedAfterClick, 2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(statuses, (std::vector<wxString>{"Finished.", "Finished."}));
    EXPECT_EQ(responder.messages,
              (std::vector<wxString>{"System update operation finished successfully."}));
    EXPECT_EQ(Conversation(*m_sims[0], 1),
              (std::vector<std::string>{"27(8099)", "stream", "34", "27(0)", "25"}));
}

// The abort question stays open while the only job ends behind it: no summary pops over the
// question, and whatever the answer, the outcome is shown once afterwards and the finished
// dialog stays open to be closed.
TEST_F(FirmwareUpdate, JobsEndingBehindTheAbortQuestionAreAnnouncedOnce) {
    // At 1500000 bytes per second the 3 MiB take about 2.1 s: long enough to open the question
    // during the upload, short enough for the job to end while the question waits.
    const nlohmann::json device = {{"model", Model()},
                                   {"firmware", {{"reply", "2"}, {"throttle_bps", 1500000}}},
                                   {"progress", {0, 100}}};
    ASSERT_NO_FATAL_FAILURE(StartDevices({device}));
    if (IsSkipped()) return;
    const std::string image = Image(Model(), 3 << 20);
    for (int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        std::vector<wxString> messages;
        bool endedBehindQuestion = false, streaming = false, stillOpen = false;
        size_t messagesAfterQuestion = 99;
        wxString label;
        // Shared with the later steps. They receive the message box as their argument but must
        // watch the jobs of the firmware dialog behind it.
        CUpdateFirmwareDlg* dialog = nullptr;
        std::vector<ModalScript::Step> steps{ModalScript::RunForReal([&](wxDialog* d) {
            dialog = dynamic_cast<CUpdateFirmwareDlg*>(d);
            ASSERT_TRUE(dialog);
            SetPath(dialog, image);
            Click(dialog, XRCID("IDC_START"));
            // The upper bound matters as much as the lower one: with over 80 percent left, the
            // upload cannot finish before the question is on the screen.
            streaming = PumpUntil(
                [&] {
                    const auto jobs = dialog->SnapshotJobs();
                    return jobs.size() == 1 && jobs[0].state == JOB_UPLOADING &&
                           jobs[0].percent > 10 && jobs[0].percent < 20;
                },
                20000);
            // The question runs as a nested modal dialog inside this click. The lines after it
            // therefore see the firmware dialog as it is once the question has been answered and
            // the outcome shown.
            Click(dialog, wxID_CANCEL);
            stillOpen = dialog->IsModal();
            label = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton)->GetLabel();
            dialog->Close();  // finished: closes without a question
        })};
        // The question stays open (its modal hook runs the events) until the job has ended
        // and the timer has ticked over it; then it is answered. Other boxes are recorded.
        const wxString question = "Do you want to abort the operation in progress?";
        for (int i = 0; i < 12; ++i)
            steps.push_back([&](wxDialog* d) -> int {
                if (dynamic_cast<CWaitProgressDlg*>(d)) return wxID_NONE;  // runs until answered
                auto* box = dynamic_cast<wxMessageDialogBase*>(d);
                if (!box) {
                    ADD_FAILURE() << "unexpected dialog " << d->GetTitle().utf8_str().data();
                    return wxID_CANCEL;
                }
                messages.push_back(box->GetMessage());
                if (box->GetMessage() != question) return wxID_OK;
                // Events keep running while the question is up, so the job can end and the
                // dialog's timer can tick. Returning an answer at once would only test an ordinary
                // abort.
                endedBehindQuestion = PumpUntil(
                    [&] {
                        const auto jobs = dialog->SnapshotJobs();
                        return !jobs.empty() && jobs[0].done;
                    },
                    30000);
                Pump(2200);
                // Expected to be 1, the question itself. A summary shown on top of the question
                // would already have been added to the list by now.
                messagesAfterQuestion = messages.size();
                return answer;
            });
        {
            ModalScript script(std::move(steps));
            RunFirmwareUpdateDialog(*m_core, CoreMac(1));
        }
        EXPECT_TRUE(streaming);
        EXPECT_TRUE(endedBehindQuestion);
        EXPECT_EQ(messagesAfterQuestion, 1u);
        // The list is the same for Yes and No: the job had already succeeded when the answer came,
        // so Yes has nothing left to abort and the success is still reported.
        EXPECT_EQ(messages, (std::vector<wxString>{
                                question, "System update operation finished successfully."}));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(label, "Close");
    }
    EXPECT_GE(Sent(1, 25), 2u);  // both runs restarted the device
}

}  // namespace
}  // namespace tavori::test
