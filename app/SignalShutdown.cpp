#include "SignalShutdown.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include "TavoriMainFrame.h"

namespace {

int g_wakeFds[2] = {-1, -1};

// Only what is safe in a signal handler: one byte into the pipe; the rest runs on the GUI
// thread when the toolkit sees the pipe readable (in whatever loop is running then).
void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (g_wakeFds[1] >= 0) (void)!write(g_wakeFds[1], &byte, 1);
    errno = saved;
}

// A native message box runs the toolkit's own loop, which only a dialog response ends.
void EndNativeDialog(wxDialog* dialog) {
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void*, unsigned long);
    using ResponseFn = void (*)(void*, int);
    static const auto dialogType =
        reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_type"));
    static const auto isA =
        reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto respond =
        reinterpret_cast<ResponseFn>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    void* widget = dialog->GetHandle();
    constexpr int kResponseCancel = -6;
    if (widget && dialogType && isA && respond && isA(widget, dialogType()))
        respond(widget, kResponseCancel);
}

class ShutdownState : public wxModalDialogHook, public wxEventLoopSourceHandler {
public:
    static ShutdownState& Get() {
        static ShutdownState* state = new ShutdownState;  // lives as long as the process
        return *state;
    }
    bool quitting = false;
    wxEventLoopSource* source = nullptr;  // kept for the process's life

    void Begin() {
        if (quitting) return;
        quitting = true;
        Continue();
    }

    void OnReadWaiting() override {
        char buf[64];
        while (read(g_wakeFds[0], buf, sizeof(buf)) > 0) {
        }
        Begin();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

protected:
    int Enter(wxDialog* dialog) override {
        if (quitting) return wxID_CANCEL;  // not shown at all
        m_open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        m_open.erase(std::remove(m_open.begin(), m_open.end(), dialog), m_open.end());
        // The next step runs once the loop of the dialog that just ended has returned.
        if (quitting && wxTheApp) wxTheApp->CallAfter([this] { Continue(); });
    }

private:
    // Ends the innermost open dialog (an outer loop cannot end while an inner one runs), or,
    // with none left, ends the program.
    void Continue() {
        if (!m_open.empty()) {
            wxDialog* innermost = m_open.back();
            if (innermost->IsModal())
                innermost->EndModal(wxID_CANCEL);
            else
                EndNativeDialog(innermost);
            return;
        }
        if (m_exitSent) return;
        m_exitSent = true;
        for (wxWindow* top : wxTopLevelWindows) {
            if (auto* frame = dynamic_cast<TavoriMainFrame*>(top)) {
                wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
                frame->GetEventHandler()->AddPendingEvent(exit);
                return;
            }
        }
        if (wxTheApp) wxTheApp->ExitMainLoop();
    }

    std::vector<wxDialog*> m_open;
    bool m_exitSent = false;
};

}  // namespace

void CSignalShutdown::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (pipe2(g_wakeFds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    ShutdownState& state = ShutdownState::Get();
    state.Register();
    state.source = wxEventLoopBase::AddSourceForFD(g_wakeFds[0], &state, wxEVENT_SOURCE_INPUT);
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
