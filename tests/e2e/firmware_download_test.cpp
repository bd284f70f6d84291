// The firmware update dialog's automatic mode: the release list names a zip on a local HTTP
// server; the dialog downloads it into a private folder, unpacks and checks the image, asks
// for confirmation and uploads it. Failing downloads and archives upload nothing, report a
// message, write nothing outside the private folder, and the folder goes with the dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/xrc/xmlres.h>

#include "../net/ReleaseTestServers.h"
#include "FirmwareDownload.h"
#include "FirmwareFixtures.h"
#include "FirmwareReleaseList.h"
#include "FirmwareRig.h"
#include "GuiBridge.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "ModelGroups.h"
#include "ProtocolClock.h"
#include "Ravlo_NAS_Dll.h"
#include "SimHarness.h"
#include "TestNet.h"
#include "UpdateFirmwareDlg.h"
#include "UploadJob.h"
#include "WaitProgressDlg.h"

namespace tavori::test {
namespace {

// The release list advertises this version and the good images are built with it, so the two agree
// unless a case sets its own, as "3.5.9" does below.
constexpr const char* kVersion = "3.6.0";

// lstat does not follow links, so a dangling symlink still counts as present. An empty path counts
// as absent, which is why the first test also checks that a folder was recorded at all.
bool Exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Fixture that owns a temporary directory and puts back the two pieces of process-wide state the
// tests change: the download limits and the release list singleton.
class FirmwareDownload : public tavori::test::FirmwareRig {
protected:
    // The limits are saved before the assertion on the directory. TearDown runs even when SetUp
    // fails there, and it must have the real limits to restore.
    void SetUp() override {
        FirmwareRig::SetUp();
        m_savedLimits = GetFirmwareDownloadLimits();
        m_dir = tavori::test::MakeTempDir();
        ASSERT_FALSE(m_dir.empty());
    }
    // Limits and release list outlive a test, so leaving them changed would alter the next one.
    // The directory goes last, after the base class has finished with its devices.
    void TearDown() override {
        SetFirmwareDownloadLimits(m_savedLimits);
        CFirmwareReleaseList::GetInstance()->Clear();
        FirmwareRig::TearDown();
        tavori::test::RemoveTree(m_dir);
    }

    // Hides the base overload, so tests pass only a number: 2 becomes a vector of two equal
    // UpdatingDevice() configurations.
    void StartDevices(int count) {
        FirmwareRig::StartDevices(std::vector<nlohmann::json>(size_t(count), UpdatingDevice()));
    }

    // The release list: the model's entry points at `url`.
    void LoadReleaseList(const std::string& url) {
        // The URL and model name are pasted in without escaping, so neither may contain XML
        // characters such as & or <.
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><docRoot version=\"2\"><storage><model>"
            "<productName>Test</productName><modelName>" +
            Model() + "</modelName><firmware><version>" + kVersion +
            "</version><buildNumber>1</buildNumber><downloadURL>" + url +
            "</downloadURL></firmware></model></storage></docRoot>";
        // Clearing first matters in the table test, which loads a list for each case and must not
        // start with the entry of the one before.
        CFirmwareReleaseList::GetInstance()->Clear();
        wxStringInputStream in(wxString::FromUTF8(xml));
        ASSERT_TRUE(CFirmwareReleaseList::GetInstance()->Load(in));
    }

    // URL schemes are case-insensitive, and the capital "Http" makes the downloader cope with
    // that. Url("FW_1.zip") is seen by the server as a GET for /images/FW_1.zip.
    std::string Url(const std::string& file) const {
        return "Http://" + tavori::test::DeviceAddress(1) + "/images/" + file;
    }

    // Every archive uses the same path, so a call replaces the previous one and only the latest
    // can be served. The check is EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    std::string Zip(const std::vector<ZipMember>& members) {
        const std::string path = m_dir + "/served.zip";
        ::unlink(path.c_str());
        EXPECT_TRUE(tavori::test::WriteZip(path, members));
        return path;
    }

    // What one dialog run left behind. statuses and progress have one entry per list row, in the
    // same order; messages are in order of appearance; ended stays false if the wait timed out.
    struct Run {
        std::vector<wxString> messages;
        std::vector<wxString> statuses;
        std::vector<wxString> progress;
        std::string folder;  // the private folder while the dialog was open
        bool ended = false;
    };
    // Opens the dialog, picks the automatic mode, presses Start and waits until nothing runs.
    Run UpdateAutomatically(int questionAnswer = wxID_YES) {
        Run run;
        // The first step drives the update dialog itself; the steps added later answer the boxes
        // that open on top of it while this one is still pumping events. The lambdas write to run
        // by reference, which is valid because the dialog closes before this method returns.
        std::vector<ModalScript::Step> steps{ModalScript::RunForReal([&](wxDialog* d) {
            auto* dlg = dynamic_cast<CUpdateFirmwareDlg*>(d);
            ASSERT_TRUE(dlg);
            auto* radio =
                wxDynamicCast(dlg->FindWindow(XRCID("IDC_AUTO_FIRMWARE_UPDATE")), wxRadioButton);
            ASSERT_TRUE(radio);
            radio->SetValue(true);
            // SetValue changes the button without sending an event, so the dialog would not learn
            // of the new mode unless the event is delivered by hand.
            wxCommandEvent pick(wxEVT_RADIOBUTTON, radio->GetId());
            pick.SetEventObject(radio);
            radio->GetEventHandler()->ProcessEvent(pick);
            Click(dlg, XRCID("IDC_START"));
            // The path has to be read while the dialog exists; the tests use it afterwards to
            // check that the folder is gone.
            run.folder = dlg->DownloadFolder().Path();
            auto* cancel = wxDynamicCast(dlg->FindWindow(wxID_CANCEL), wxButton);
            // The Cancel button reading "Close" is the sign that the work is over. Pumping events
            // here lets the download, the questions and the upload proceed, for at most 60
            // seconds.
            run.ended = PumpUntil([&] { return cancel->GetLabel() == "Close"; }, 60000);
            auto* list = wxDynamicCast(dlg->FindWindow(XRCID("IDC_LIST_DETAIL")), wxListCtrl);
            // Column 4 holds the progress text and column 5 the status. They are copied before
            // Close, since the list goes with the dialog.
            for (long r = 0; list && r < list->GetItemCount(); ++r) {
                run.progress.push_back(list->GetItemText(r, 4));
                run.statuses.push_back(list->GetItemText(r, 5));
            }
            dlg->Close();  // the close box: nothing runs any more, so no question
        })};
        // The number of boxes differs from run to run, so there are 20 equal steps to draw on, and
        // the number left over is not checked.
        for (int i = 0; i < 20; ++i)
            steps.push_back([&run, questionAnswer](wxDialog* d) -> int {
                if (dynamic_cast<CWaitProgressDlg*>(d)) return wxID_NONE;
                if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
                    run.messages.push_back(box->GetMessage());
                    // Only yes/no boxes get the caller's answer. With wxID_NO the install question
                    // is declined, while a plain notice is still closed with OK.
                    return (box->GetMessageDialogStyle() & wxYES_NO) ? questionAnswer : wxID_OK;
                }
                // Records the failure but still cancels the dialog, so that the run can go on to
                // its end instead of hanging in a modal loop.
                ADD_FAILURE() << "unexpected dialog";
                return wxID_CANCEL;
            });
        ModalScript script(std::move(steps));
        RunFirmwareUpdateDialog(*m_core, CoreMac(1));
        return run;
    }

    // Summed over all devices, so zero means that none of them received an upload.
    size_t Uploads() const {
        size_t n = 0;
        for (const auto& s : m_sims) n += s->Events("upload").size();
        return n;
    }

    FirmwareDownloadLimits m_savedLimits;
    std::string m_dir;
};

TEST_F(FirmwareDownload, ReleaseListToZipToPrivateFolderToUpload) {
    ASSERT_NO_FATAL_FAILURE(StartDevices(2));
    if (IsSkipped()) return;
    // 2 << 20 is 2097152 bytes. The image is also written unpacked, to be hashed later against
    // what the devices received.
    const auto image = tavori::test::FirmwareImageBytes(2 << 20, Model(), kVersion);
    const std::string imagePath = m_dir + "/FW_1.img";
    ASSERT_TRUE(tavori::test::WriteBytes(imagePath, image));
    tavori::test::ScriptedServer server(1, "ok", "", {"--body", Zip({{"FW_1.img", image}})});
    ASSERT_TRUE(server.WaitReady());
    LoadReleaseList(Url("FW_1.zip"));

    const Run run = UpdateAutomatically();
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.statuses, (std::vector<wxString>{"Finished.", "Finished."}));
    // The confirmation must come first and the success notice last; boxes in between are allowed
    // and not compared.
    ASSERT_GE(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0], wxString::Format("The downloaded firmware is for the model %s, "
                                                "version %s. Do you want to install it?",
                                                Model(), kVersion));
    EXPECT_EQ(run.messages.back(), "System update operation finished successfully.");
    // sha256sum prints 64 hex digits followed by the file name, so the first 64 characters are the
    // digest alone.
    const std::string sha = tavori::test::RunCommand({"sha256sum", imagePath}).output.substr(0, 64);
    for (const auto& s : m_sims) {
        const auto uploads = s->Events("upload");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].raw.value("sha256", ""), sha);
    }
    // Two devices are updated, yet the archive is fetched once and shared between them.
    ASSERT_EQ(server.Requests().size(), 1u);
    // rfind with position 0 can match only at the start, making this a prefix test. The space
    // after ".zip" ensures that the path ends there.
    EXPECT_EQ(server.Requests()[0].requestLine.rfind("GET /images/FW_1.zip ", 0), 0u);
    EXPECT_FALSE(run.folder.empty());
    EXPECT_FALSE(Exists(run.folder));  // removed when the dialog closed
}

// The downloaded image declined: nothing is uploaded, and the rows read "Cancelled." without
// the download's 100 % beside it.
TEST_F(FirmwareDownload, DeclinedImageShowsNoPercent) {
    ASSERT_NO_FATAL_FAILURE(StartDevices(2));
    if (IsSkipped()) return;
    const auto image = tavori::test::FirmwareImageBytes(300000, Model(), kVersion);
    ScriptedServer server(1, "ok", "", {"--body", Zip({{"FW_1.img", image}})});
    ASSERT_TRUE(server.WaitReady());
    LoadReleaseList(Url("FW_1.zip"));

    const Run run = UpdateAutomatically(wxID_NO);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.statuses, (std::vector<wxString>{"Cancelled.", "Cancelled."}));
    EXPECT_EQ(run.progress, (std::vector<wxString>{"", ""}));
    // Exactly one box: after the question is declined, no further notice follows.
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_TRUE(run.messages[0].StartsWith("The downloaded firmware is for the model"));
    EXPECT_EQ(Uploads(), 0u);
    for (const auto& s : m_sims) EXPECT_EQ(s->Requests(27).size(), 0u);
}

TEST_F(FirmwareDownload, FailedDownloadsAndArchivesUploadNothing) {
    ASSERT_NO_FATAL_FAILURE(StartDevices(1));
    if (IsSkipped()) return;
    // The three images differ in one property each, version or model, so a rejection can be traced
    // to that property.
    const auto good = tavori::test::FirmwareImageBytes(300000, Model(), kVersion);
    const auto older = tavori::test::FirmwareImageBytes(300000, Model(), "3.5.9");
    const auto otherModel = tavori::test::FirmwareImageBytes(300000, "XZ-9000", kVersion);
    const std::string outside = m_dir + "/outside";
    const std::string failedDownload = "Failed to download the firmware.";
    const std::string notUnpacked = "The downloaded firmware file could not be unpacked.";
    // One row of the table: mode selects how the server behaves, an empty zip means it gets no
    // body to serve, and message is the first box the user must see.
    struct Case {
        const char* what;
        const char* mode;
        std::vector<ZipMember> zip;
        const char* file;
        std::string message;
    } cases[] = {
        {"404", "notfound", {}, "FW_1.zip", failedDownload},
        {"short body", "short-length", {{"FW_1.img", good}}, "FW_1.zip", failedDownload},
        {"no Content-Length", "ok-nolength", {{"FW_1.img", good}}, "FW_1.zip", failedDownload},
        {"entry outside",
         "ok",
         {{"FW_1.img", good}, {"../../outside/evil", good}},
         "FW_1.zip",
         notUnpacked},
        {"absolute entry",
         "ok",
         {{"/tmp/tavori-evil", good}},
         "FW_1.zip",
         "Failed to open the selected firmware file, please check again."},
        {"oversize entry",
         "ok",
         {{"FW_1.img", std::vector<uint8_t>(3 << 20, 1)}},
         "FW_1.zip",
         notUnpacked},
        {"oversize body",
         "ok",
         {{"FW_1.img", std::vector<uint8_t>(5 << 20, 1)}},
         "FW_1.zip",
         failedDownload},
        {"other version",
         "ok",
         {{"FW_1.img", older}},
         "FW_1.zip",
         "The downloaded firmware is not of the listed version."},
        {"other model",
         "ok",
         {{"FW_1.img", otherModel}},
         "FW_1.zip",
         "The selected firmware file is not with the correct model, please check."},
        {"image named in the URL",
         "ok",
         {{"other.img", good}},
         "FW_1.zip",
         "Failed to open the selected firmware file, please check again."},
    };
    FirmwareDownloadLimits limits = GetFirmwareDownloadLimits();
    // Downloads may take 4194304 bytes and unpacking 2097152. The 3 MiB entry passes the first
    // limit and fails the second; the 5 MiB one must already fail the first, which requires
    // archives that store entries uncompressed, as a run of equal bytes would otherwise shrink to
    // almost nothing. The 300000-byte images fit both.
    limits.download.maxBytes = 4 << 20;
    limits.unzip.maxTotalBytes = 2 << 20;
    SetFirmwareDownloadLimits(limits);
    // Created in advance, so that a missing parent directory cannot be the reason why outside/evil
    // is absent.
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = c.zip.empty() ? std::string() : Zip(c.zip);
        std::vector<std::string> extra;
        if (!body.empty()) extra = {"--body", body};
        tavori::test::ScriptedServer server(1, c.mode, "", extra);
        ASSERT_TRUE(server.WaitReady());
        LoadReleaseList(Url(c.file));
        const Run run = UpdateAutomatically();
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.statuses, (std::vector<wxString>{"Failed."}));
        // The percentage must be cleared even where the download itself completed and a later
        // check failed.
        EXPECT_EQ(run.progress, (std::vector<wxString>{""}));
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.front(), wxString::FromUTF8(c.message));
        EXPECT_EQ(Uploads(), 0u);
        EXPECT_FALSE(Exists(outside + "/evil"));
        EXPECT_FALSE(Exists("/tmp/tavori-evil"));
        EXPECT_FALSE(Exists(run.folder));
        EXPECT_EQ(m_sims[0]->Requests(27).size(), 0u);
    }
}

// Cancel while the server sends nothing: the download ends at once and nothing is uploaded.
TEST_F(FirmwareDownload, CancelDuringAStalledDownload) {
    ASSERT_NO_FATAL_FAILURE(StartDevices(1));
    if (IsSkipped()) return;
    const auto good = tavori::test::FirmwareImageBytes(300000, Model(), kVersion);
    tavori::test::ScriptedServer server(1, "stall-body", "", {"--body", Zip({{"FW_1.img", good}})});
    ASSERT_TRUE(server.WaitReady());
    LoadReleaseList(Url("FW_1.zip"));
    std::vector<wxString> messages;
    // Starts negative so that the later check for at least 0 proves the step got as far as
    // measuring.
    long tookMs = -1;
    std::string folder;
    std::vector<ModalScript::Step> steps{ModalScript::RunForReal([&](wxDialog* d) {
        auto* dlg = dynamic_cast<CUpdateFirmwareDlg*>(d);
        auto* radio =
            wxDynamicCast(dlg->FindWindow(XRCID("IDC_AUTO_FIRMWARE_UPDATE")), wxRadioButton);
        radio->SetValue(true);
        wxCommandEvent pick(wxEVT_RADIOBUTTON, radio->GetId());
        radio->GetEventHandler()->ProcessEvent(pick);
        Click(dlg, XRCID("IDC_START"));
        folder = dlg->DownloadFolder().Path();
        // Gives the download time to start and get stuck in the body, so that Cancel meets a
        // transfer in progress.
        Pump(1500);
        const auto start = std::chrono::steady_clock::now();
        // The abort question opens during this click and is answered by the next step, so its
        // handling is part of the measured time.
        Click(dlg, wxID_CANCEL);
        tookMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count());
        // EndModal is valid only on a dialog still running modally, so it is called only if Cancel
        // left this one open.
        if (dlg->IsModal()) dlg->EndModal(wxID_CANCEL);
    })};
    steps.push_back([&](wxDialog* d) -> int {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(d))
            messages.push_back(box->GetMessage());
        return wxID_YES;
    });
    {
        // The block ends the script before the results are checked.
        ModalScript script(std::move(steps));
        RunFirmwareUpdateDialog(*m_core, CoreMac(1));
    }
    EXPECT_GE(tookMs, 0);
    // A generous bound: the server never completes the body, so ending within 5 seconds shows that
    // Cancel did not wait for it.
    EXPECT_LT(tookMs, 5000);
    EXPECT_EQ(messages, (std::vector<wxString>{"Do you want to abort the operation in progress?"}));
    EXPECT_EQ(Uploads(), 0u);
    EXPECT_FALSE(Exists(folder));
}

}  // namespace
}  // namespace tavori::test
