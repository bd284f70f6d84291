/*
 * A modal dialog hook spots message dialogs as they are about to run and queues a callback that
 * retitles, and if need be centres, the native window. The GTK functions it uses are looked up by
 * name at run time. Only dialogs entered after Install pass through the hook.
 */
#include "MessageBoxTitles.h"

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

namespace {

struct NativeWindowCalls {
    using SetTitleFn = void (*)(void*, const char*);
    using GetParentFn = void* (*)(void*);
    using GetSizeFn = void (*)(void*, int*, int*);
    using MoveFn = void (*)(void*, int, int);
    SetTitleFn setTitle = reinterpret_cast<SetTitleFn>(dlsym(RTLD_DEFAULT, "gtk_window_set_title"));
    GetParentFn transientFor = reinterpret_cast<GetParentFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_transient_for"));
    GetSizeFn getSize = reinterpret_cast<GetSizeFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    MoveFn move = reinterpret_cast<MoveFn>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    // A symbol not loaded in the process gives a null pointer; one null is enough to leave the box
    // untouched.
    bool Usable() const { return setTitle && transientFor && getSize && move; }
};

class TitleHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        // wxID_NONE lets the dialog run normally; another value would be taken as its result
        // without showing it.
        if (!box || !wxTheApp) return wxID_NONE;
        // The native window exists only once the box runs: fixed up from inside its loop.
        wxWeakRef<wxDialog> weak(dialog);
        const wxString title = box->GetTitle();
        wxTheApp->CallAfter([weak, title] {
            static const NativeWindowCalls native;
            if (!weak || !weak->GetHandle() || !native.Usable()) return;
            void* window = weak->GetHandle();
            native.setTitle(window, title.utf8_str());
            if (native.transientFor(window)) return;  // placed over its parent already
            int w = 0, h = 0;
            native.getSize(window, &w, &h);
            const wxRect area = wxDisplay(0u).GetClientArea();
            // A 400x200 box in a 1920x1040 area at 0,0 goes to 760,420.
            native.move(window, area.x + (area.width - w) / 2, area.y + (area.height - h) / 2);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void CMessageBoxTitles::Install() {
    static TitleHook* hook = nullptr;  // lives as long as the process
    // A second registered hook would queue the same work twice for each box.
    if (hook) return;
    hook = new TitleHook;
    hook->Register();
}
