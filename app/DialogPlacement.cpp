#include "DialogPlacement.h"

#include <dlfcn.h>

#include <cstdlib>
#include <set>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace {

struct NativeWindowCalls {
    using SetTitleFn = void (*)(void*, const char*);
    using GetSizeFn = void (*)(void*, int*, int*);
    using MoveFn = void (*)(void*, int, int);
    using GetPositionFn = void (*)(void*, int*, int*);
    SetTitleFn setTitle = reinterpret_cast<SetTitleFn>(dlsym(RTLD_DEFAULT, "gtk_window_set_title"));
    GetSizeFn getSize = reinterpret_cast<GetSizeFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    MoveFn move = reinterpret_cast<MoveFn>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    GetPositionFn getPosition =
        reinterpret_cast<GetPositionFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_position"));
    bool Usable() const { return setTitle && getSize && move && getPosition; }
};

// The middle of the main dialog when it is on the screen, else of the screen.
wxPoint PlaceCentre(const wxWindow* except) {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (top && top != except && top->IsShown()) {
        const wxRect r = top->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    const wxRect area = wxDisplay(0u).GetClientArea();
    return wxPoint(area.x + area.width / 2, area.y + area.height / 2);
}

// Places one dialog from inside its loop, again every 50 ms until it stands where it should
// (a window manager places a window once it maps it, which can come after the first try),
// at most for a second.
class Placer : public wxTimer {
public:
    Placer(wxDialog* dialog, const wxString& title, bool box, bool parentless)
        : m_dialog(dialog), m_title(title), m_box(box), m_parentless(parentless) {
        Running().insert(this);
        Start(50);
    }
    void Notify() override {
        static const NativeWindowCalls native;
        if (!m_dialog || !m_dialog->GetHandle() || !native.Usable() || ++m_tries > 20) {
            Finish();
            return;
        }
        void* window = m_dialog->GetHandle();
        if (m_box && m_tries == 1) native.setTitle(window, m_title.utf8_str());
        if (!m_parentless) {
            Finish();
            return;
        }
        const wxPoint centre = PlaceCentre(m_dialog.get());
        int w = 0, h = 0, x = 0, y = 0;
        native.getSize(window, &w, &h);
        native.getPosition(window, &x, &y);
        const int wantX = centre.x - w / 2, wantY = centre.y - h / 2;
        if (m_tries > 1 && std::abs(x - wantX) <= 2 && std::abs(y - wantY) <= 2) {
            Finish();
            return;
        }
        native.move(window, wantX, wantY);
    }

private:
    // Every placer still at work, so that one whose dialog never ran (answered without being
    // shown) is still owned when the program ends.
    static std::set<Placer*>& Running() {
        static auto* running = new std::set<Placer*>;
        return *running;
    }
    void Finish() {
        Stop();
        wxTheApp->CallAfter([this] {
            Running().erase(this);
            delete this;
        });
    }
    wxWeakRef<wxDialog> m_dialog;
    wxString m_title;
    bool m_box, m_parentless;
    int m_tries = 0;
};

class PlacementHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (!wxTheApp) return wxID_NONE;
        const bool parentless = !dialog->GetParent();
        const bool box = dynamic_cast<wxMessageDialog*>(dialog) != nullptr;
        // The native box exists only once it runs, and a dialog has its final size only
        // once it has initialised: both are placed from inside their loops.
        if (box || parentless) new Placer(dialog, dialog->GetTitle(), box, parentless);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void CDialogPlacement::Install() {
    static PlacementHook* hook = nullptr;  // lives as long as the process
    if (hook) return;
    hook = new PlacementHook;
    hook->Register();
}
