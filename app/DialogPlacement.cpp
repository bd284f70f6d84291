#include "DialogPlacement.h"

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

namespace {

struct NativeWindowCalls {
    using SetTitleFn = void (*)(void*, const char*);
    using GetSizeFn = void (*)(void*, int*, int*);
    using MoveFn = void (*)(void*, int, int);
    SetTitleFn setTitle = reinterpret_cast<SetTitleFn>(dlsym(RTLD_DEFAULT, "gtk_window_set_title"));
    GetSizeFn getSize = reinterpret_cast<GetSizeFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    MoveFn move = reinterpret_cast<MoveFn>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    bool Usable() const { return setTitle && getSize && move; }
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

class PlacementHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (!wxTheApp) return wxID_NONE;
        const bool parentless = !dialog->GetParent();
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box && !parentless) return wxID_NONE;
        // Done from inside the dialog's loop: the native box exists only then, and a dialog
        // has its final size only once it has initialised.
        wxWeakRef<wxDialog> weak(dialog);
        const wxString title = dialog->GetTitle();
        wxTheApp->CallAfter([weak, title, parentless, box] {
            static const NativeWindowCalls native;
            if (!weak || !weak->GetHandle()) return;
            const wxPoint centre = PlaceCentre(weak.get());
            if (!native.Usable()) return;
            void* window = weak->GetHandle();
            if (box) native.setTitle(window, title.utf8_str());
            if (!parentless) return;
            // Natively: the toolkit would skip a move to where it believes the window is
            // already, while the window manager put it elsewhere.
            int w = 0, h = 0;
            native.getSize(window, &w, &h);
            native.move(window, centre.x - w / 2, centre.y - h / 2);
        });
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
