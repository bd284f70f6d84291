#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <atomic>
#include <cstdio>

namespace tavori::test {

namespace {
ModalScript* g_script = nullptr;
std::atomic<int> g_errors{0};
std::atomic<bool> g_expectErrors{false};
}  // namespace

ModalScript::ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) { g_script = this; }

ModalScript::~ModalScript() {
    // Destroying an older script must not switch off a newer one that has replaced it.
    if (g_script == this) g_script = nullptr;
}

bool ModalScript::Active() { return g_script != nullptr; }

int ModalScript::Handle(wxDialog* dialog) {
    ModalScript* s = g_script;
    s->m_seen.push_back(dialog->GetTitle());
    if (s->m_next >= s->m_steps.size()) {
        ADD_FAILURE() << "modal dialog beyond the script: \""
                      << dialog->GetTitle().utf8_str().data() << "\"";
        return wxID_CANCEL;
    }
    return s->m_steps[s->m_next++](dialog);
}

ModalScript::Step ModalScript::RunForReal() {
    return [](wxDialog*) { return static_cast<int>(wxID_NONE); };
}

ModalScript::Step ModalScript::RunForReal(std::function<void(wxDialog*)> whileRunning) {
    return [whileRunning](wxDialog* dialog) {
        // Queued now, handled by the dialog's own loop once it runs.
        wxTheApp->CallAfter([whileRunning, dialog] { whileRunning(dialog); });
        return static_cast<int>(wxID_NONE);
    };
}

ModalScript::Step ModalScript::Answer(int code) {
    return [code](wxDialog*) { return code; };
}

ModalScript::Step ModalScript::ExpectMessage(const wxString& text, const wxString& caption,
                                             int code) {
    return [text, caption, code](wxDialog* dialog) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box) {
            ADD_FAILURE() << "expected a message box, got \""
                          << dialog->GetTitle().utf8_str().data() << "\"";
        } else {
            EXPECT_EQ(box->GetMessage(), text);
            EXPECT_EQ(box->GetTitle(), caption);
        }
        return code;
    };
}

std::string ArtifactPath(const std::string& name) {
    const std::string dir = std::string(TAVORI_BINARY_DIR) + "/artifacts";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir + "/" + name;
}

void ClickOn(wxWindow* window, int settleMs) {
    wxUIActionSimulator sim;
    // A window at (100, 50) of size 80 x 20 is clicked at (140, 60).
    sim.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
    Pump(100);
    sim.MouseClick();
    Pump(settleMs);
}

void ClickButton(wxWindow* root, const char* xrcName) {
    wxCommandEvent e(wxEVT_BUTTON, XRCID(xrcName));
    e.SetEventObject(root->FindWindow(XRCID(xrcName)));
    root->GetEventHandler()->ProcessEvent(e);
}

void CancelIfStillModal(wxDialog* dialog) {
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}

void AbortUnlessEndedWithin(wxDialog* dialog, int timeoutMs) {
    if (!PumpUntil([dialog] { return !dialog->IsModal(); }, timeoutMs))
        dialog->EndModal(wxID_ABORT);
}

std::string RunCapture(const std::string& command) {
    std::string out;
    // A pipe that can't be opened gives an empty string, and the command's exit status is dropped.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

wxImage CaptureScreen(const wxRect& rect) {
    wxScreenDC screen;
    wxBitmap shot(rect.width, rect.height, 24);
    {
        // The inner scope destroys the memory context, which releases the bitmap before it is
        // converted.
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.ConvertToImage();
}

wxImage CaptureWindow(wxWindow* window) {
    window->Update();
    Pump(150);
    // Read through the window's own context: the screen context of GTK 3 can return an
    // older picture of the screen than the one shown.
    wxClientDC source(window);
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return shot.ConvertToImage();
}

int FailingLog::ErrorCount() { return g_errors.load(); }
void FailingLog::Reset() { g_errors = 0; }
void FailingLog::ExpectErrors(bool expect) { g_expectErrors = expect; }

void FailingLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
    // Lower levels are more severe, so this takes in fatal errors, errors and warnings; expected
    // ones are counted as well.
    if (level <= wxLOG_Warning) {
        ++g_errors;
        if (!g_expectErrors) ADD_FAILURE() << "toolkit log: " << msg.utf8_str().data();
    }
    fprintf(stderr, "[wx] %s\n", msg.utf8_str().data());
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    // Without an active loop the toolkit reports nothing pending and timers never fire.
    wxEventLoopGuarantor activeLoop;
    wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    // The condition comes before the deadline, so one that already holds succeeds without handling
    // any event, even with a timeout of 0.
    while (!done()) {
        if (wxGetLocalTimeMillis() > end) return false;
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            // The cap of 1000 events per round keeps a steady stream of them from holding off the
            // condition and the deadline.
            for (int i = 0; loop && i < 1000 && loop->Pending(); ++i) loop->Dispatch();
            wxTheApp->ProcessIdle();
        }
        wxMilliSleep(5);
    }
    return true;
}

void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

}  // namespace tavori::test
