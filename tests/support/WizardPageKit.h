#pragma once
// What the wizard page tests share: a page shown alone in a frame, or inside a bare wizard
// (for the Next and Back buttons); message boxes recorded and answered in order; the disk
// queries scripted; screenshots left under <build>/artifacts.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/wizard.h>

#include "DiskQuery.h"
#include "DiskSlots.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "Packet.h"
#include "PanelServices.h"
#include "Ravlo_NAS_Dll.h"
#include "WizardSettings.h"

namespace tavori::test {

struct AskedBox {
    wxString text, caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Answers every message box from a queue (wxOK when it runs dry) and keeps what was asked.
class MessageBoxRecorder {
public:
    std::vector<AskedBox> asked;
    std::deque<int> answers;
    std::function<int(const wxString&, const wxString&, long, wxWindow*)> Hook() {
        return [this](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
            asked.push_back({text, caption, style, parent});
            if (answers.empty()) return int(wxOK);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

// A details answer with plain (tag, text) entries, values up to 255 bytes as a device may send.
inline std::vector<uint8_t> DetailsAnswer(
    const std::vector<std::pair<uint8_t, std::string>>& entries) {
    std::vector<uint8_t> payload;
    for (const auto& e : entries) {
        const size_t n = std::min<size_t>(e.second.size(), 255);
        payload.push_back(e.first);
        payload.push_back(uint8_t(n));
        payload.insert(payload.end(), e.second.begin(), e.second.begin() + long(n));
    }
    std::vector<uint8_t> out(16 + payload.size());
    const uint8_t first8[8] = {0, 8, 0x9B, 1, 2, 3, 0, 0};
    out.resize(size_t(BuildPacket(out.data(), int(out.size()), first8, 5, 1, 0, payload.data(),
                                  int(payload.size()))));
    return out;
}

// Disk queries answered by the test: the details results in turn (the last repeats), then the
// answer and the status entries.
class ScriptedDiskSource : public DiskSource {
public:
    std::deque<int> detailResults{DEVICE_SUCCESS};
    std::vector<uint8_t> answer;
    std::vector<int32_t> status;  // copied over the eight entries (at most eight)
    int statusResult = DEVICE_SUCCESS;
    int detailCalls = 0, statusCalls = 0;

    int QueryDetails(const wxString&, std::vector<uint8_t>& out) override {
        ++detailCalls;
        const int r = detailResults.front();
        if (detailResults.size() > 1) detailResults.pop_front();
        if (r == DEVICE_SUCCESS) out = answer;
        return r;
    }
    int QueryDiskStatus(const wxString&, int32_t (&entries)[DISK_STATUS_ENTRIES]) override {
        ++statusCalls;
        if (statusResult != DEVICE_SUCCESS) return statusResult;
        for (size_t i = 0; i < status.size() && i < DISK_STATUS_ENTRIES; ++i)
            entries[i] = status[i];
        return statusResult;
    }
    // Disks from slot 1: a model of "" or "--" leaves the slot empty.
    void SetDisks(const std::vector<std::pair<std::string, std::string>>& disks) {
        std::vector<std::pair<uint8_t, std::string>> entries;
        for (size_t i = 0; i < disks.size(); ++i) {
            uint32_t m = 0, c = 0;
            if (!DiskSlotTags(int(i), m, c) || m > 255) continue;  // test tags stay plain
            entries.push_back({uint8_t(m), disks[i].first.empty() ? "--" : disks[i].first});
            entries.push_back({uint8_t(c), disks[i].second.empty() ? "--" : disks[i].second});
        }
        answer = DetailsAnswer(entries);
    }
};

// Shows `window`'s top-level window, waits for it to be painted and saves its picture.
inline void SaveScreenshot(wxWindow* window, const std::string& name) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (window->GetParent() == top) {  // a panel alone: fit the frame to what it shows now
        window->Layout();
        top->SetClientSize(window->GetBestSize());
    }
    top->Show();
    top->Raise();
    Pump(300);
    const wxImage shot = CaptureWindow(top);
    EXPECT_TRUE(shot.IsOk());
    if (shot.IsOk()) {
        EXPECT_TRUE(shot.SaveFile(ArtifactPath(name), wxBITMAP_TYPE_PNG));
    }
}

// A page's panel alone in a frame, the project's resources loaded, the core, message boxes and
// the clock of the panels replaced, and a record to store into.
class WizardPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadProjectResources());
        m_frame = new wxFrame(nullptr, wxID_ANY, "wizard page");
        PanelServices s;
        s.core = [this] { return &m_core; };
        s.messageBox = m_boxes.Hook();
        s.nowMillis = [this] { return m_now; };
        m_services = std::make_unique<ScopedPanelServices>(s);
    }
    void TearDown() override {
        m_services.reset();
        if (m_frame) m_frame->Destroy();
        Pump(50);
    }

    wxFrame* m_frame = nullptr;
    Ravlo_NAS_Dll m_core;
    MessageBoxRecorder m_boxes;
    int64_t m_now = 1000000;
    std::unique_ptr<ScopedPanelServices> m_services;
    WizardSettings m_record;
};

}  // namespace tavori::test
