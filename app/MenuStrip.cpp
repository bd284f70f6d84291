#include "MenuStrip.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stockitem.h>
#include <wx/toplevel.h>

namespace {

// The few toolkit-native calls the keyboard path needs, looked up in the running process
// (the native toolkit is loaded with the GUI library; its headers are not needed).
struct NativeMenuCalls {
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    using TypeNameFn = const char* (*)(void*);
    using ChildrenFn = List* (*)(void*);
    using FreeFn = void (*)(List*);
    using MnemonicFn = int (*)(void*, int);

    TypeNameFn typeName = nullptr;
    ChildrenFn children = nullptr;
    FreeFn freeList = nullptr;
    MnemonicFn mnemonicActivate = nullptr;

    static const NativeMenuCalls& Get() {
        static const NativeMenuCalls calls = [] {
            NativeMenuCalls c;
            c.typeName =
                reinterpret_cast<TypeNameFn>(dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
            c.children =
                reinterpret_cast<ChildrenFn>(dlsym(RTLD_DEFAULT, "gtk_container_get_children"));
            c.freeList = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "g_list_free"));
            c.mnemonicActivate =
                reinterpret_cast<MnemonicFn>(dlsym(RTLD_DEFAULT, "gtk_widget_mnemonic_activate"));
            return c;
        }();
        return calls;
    }
    bool Usable() const { return typeName && children && freeList && mnemonicActivate; }
};

// The native menu bar widget inside the toolkit's menu bar window (searched one level down
// when the handle is a container around it).
void* FindNativeMenuBar(void* widget, const NativeMenuCalls& n) {
    if (!widget) return nullptr;
    const char* type = n.typeName(widget);
    if (type && wxString(type) == "GtkMenuBar") return widget;
    NativeMenuCalls::List* list = n.children(widget);
    void* found = nullptr;
    for (NativeMenuCalls::List* l = list; l && !found; l = l->next) {
        const char* t = n.typeName(l->data);
        if (t && wxString(t) == "GtkMenuBar") found = l->data;
    }
    n.freeList(list);
    return found;
}

// Puts a top-level window above its siblings without activating it (the toolkit's own raise
// also gives it the focus).
void RaiseNative(wxWindow* window) {
    using GetWindowFn = void* (*)(void*);
    using RaiseFn = void (*)(void*);
    static const auto getWindow =
        reinterpret_cast<GetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto raise = reinterpret_cast<RaiseFn>(dlsym(RTLD_DEFAULT, "gdk_window_raise"));
    if (!getWindow || !raise || !window->GetHandle()) return;
    if (void* native = getWindow(window->GetHandle())) raise(native);
}

}  // namespace

CMenuStrip::CMenuStrip(wxFrame* frame, wxMenuBar* menuBar) : m_frame(frame), m_menuBar(menuBar) {}

CMenuStrip::~CMenuStrip() { Detach(); }

void CMenuStrip::Attach(wxTopLevelWindow* dialog) {
    Detach();
    if (!m_frame || !dialog) return;
    m_dialog = dialog;
    m_dialog->Bind(wxEVT_MOVE, &CMenuStrip::OnDialogMove, this);
    m_dialog->Bind(wxEVT_SIZE, &CMenuStrip::OnDialogSize, this);
    m_dialog->Bind(wxEVT_SHOW, &CMenuStrip::OnDialogShow, this);
    m_dialog->Bind(wxEVT_ICONIZE, &CMenuStrip::OnDialogIconize, this);
    m_dialog->Bind(wxEVT_CHAR_HOOK, &CMenuStrip::OnDialogCharHook, this);
    m_dialog->Bind(wxEVT_ACTIVATE, &CMenuStrip::OnDialogActivate, this);
    m_dialog->Bind(wxEVT_DESTROY, &CMenuStrip::OnDialogDestroy, this);
    m_frame->Bind(wxEVT_SIZE, &CMenuStrip::OnStripSize, this);
    if (m_menuBar && m_dialog->IsShown()) {
        if (m_frame->IsShown()) {
            // Shown by its own account but not on the screen (its show at start-up was held
            // back by the language message's loop): shown again for real, then placed (a
            // place given in that state does not reach the screen).
            m_frame->Hide();
            m_frame->Show();
            Reposition();
        } else {
            Reposition();
            m_frame->Show();
        }
    }
}

void CMenuStrip::Detach() {
    if (!m_dialog) return;
    m_dialog->Unbind(wxEVT_MOVE, &CMenuStrip::OnDialogMove, this);
    m_dialog->Unbind(wxEVT_SIZE, &CMenuStrip::OnDialogSize, this);
    m_dialog->Unbind(wxEVT_SHOW, &CMenuStrip::OnDialogShow, this);
    m_dialog->Unbind(wxEVT_ICONIZE, &CMenuStrip::OnDialogIconize, this);
    m_dialog->Unbind(wxEVT_CHAR_HOOK, &CMenuStrip::OnDialogCharHook, this);
    m_dialog->Unbind(wxEVT_ACTIVATE, &CMenuStrip::OnDialogActivate, this);
    m_dialog->Unbind(wxEVT_DESTROY, &CMenuStrip::OnDialogDestroy, this);
    if (m_frame) m_frame->Unbind(wxEVT_SIZE, &CMenuStrip::OnStripSize, this);
    m_dialog = nullptr;
    if (m_frame && m_frame->IsShown()) m_frame->Hide();
}

int CMenuStrip::GetStripHeight() const { return m_frame ? m_frame->GetSize().GetHeight() : 0; }

void CMenuStrip::Reposition() {
    if (!m_frame || !m_dialog || m_repositioning) return;
    m_repositioning = true;
    const wxRect dialog = m_dialog->GetRect();
    // Menu bar and a one-pixel client area: with none at all the native window comes out a
    // pixel taller than the toolkit reports.
    m_frame->SetClientSize(dialog.GetWidth(), 1);
    // The native menu bar may be taller than the toolkit first thinks: take the largest.
    int stripHeight = m_frame->GetSize().GetHeight();
    if (m_menuBar) {
        stripHeight = std::max(stripHeight, m_menuBar->GetSize().GetHeight());
        stripHeight = std::max(stripHeight, m_menuBar->GetBestSize().GetHeight());
    }
    int top = dialog.GetTop() - stripHeight;
    const int display = wxDisplay::GetFromWindow(m_dialog);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    if (top < area.GetTop()) {
        // No room above: the dialog moves down under the strip.
        top = area.GetTop();
        m_dialog->Move(dialog.GetLeft(), top + stripHeight);
    }
    m_frame->SetSize(dialog.GetLeft(), top, dialog.GetWidth(), stripHeight);
    m_repositioning = false;
}

bool CMenuStrip::OpenMenu(int index) {
    if (!m_frame || !m_menuBar || index < 0 || index >= static_cast<int>(m_menuBar->GetMenuCount()))
        return false;
    if (!m_frame->IsShown()) return false;
    const NativeMenuCalls& n = NativeMenuCalls::Get();
    if (!n.Usable()) return false;
    void* bar = FindNativeMenuBar(m_menuBar->GetHandle(), n);
    if (!bar) return false;
    NativeMenuCalls::List* items = n.children(bar);
    void* item = nullptr;
    int i = 0;
    for (NativeMenuCalls::List* l = items; l; l = l->next, ++i)
        if (i == index) item = l->data;
    n.freeList(items);
    if (!item) return false;
    m_frame->Raise();
    // The native mnemonic path: activates the bar, pops the menu up, selects its first item.
    n.mnemonicActivate(item, 0);
    return true;
}

int CMenuStrip::MenuForMnemonic(int key) const {
    if (!m_menuBar || key <= 0 || key > 0xFFFF) return -1;
    const wxUniChar wanted = wxToupper(static_cast<wxChar>(key));
    for (size_t i = 0; i < m_menuBar->GetMenuCount(); ++i) {
        const wxString label = m_menuBar->GetMenuLabel(i);
        const int amp = label.Find('&');
        if (amp == wxNOT_FOUND || static_cast<size_t>(amp + 1) >= label.length()) continue;
        if (wxToupper(label[amp + 1]) == wanted) return static_cast<int>(i);
    }
    return -1;
}

void CMenuStrip::OnDialogMove(wxMoveEvent& event) {
    Reposition();
    event.Skip();
}

void CMenuStrip::OnDialogSize(wxSizeEvent& event) {
    Reposition();
    event.Skip();
}

void CMenuStrip::OnStripSize(wxSizeEvent& event) {
    // The strip's real height is known once the native bar is laid out.
    if (m_dialog && m_frame->GetSize().GetHeight() !=
                        m_dialog->GetScreenRect().GetTop() - m_frame->GetScreenRect().GetTop())
        Reposition();
    event.Skip();
}

void CMenuStrip::OnDialogShow(wxShowEvent& event) {
    if (m_frame && m_menuBar) {
        if (event.IsShown()) {
            Reposition();
            m_frame->Show();
        } else {
            m_frame->Hide();
        }
    }
    event.Skip();
}

void CMenuStrip::OnDialogIconize(wxIconizeEvent& event) {
    if (m_frame && m_menuBar) m_frame->Show(!event.IsIconized());
    event.Skip();
}

bool CMenuStrip::RunAccelerator(const wxKeyEvent& event) {
    if (!m_menuBar || !m_frame || event.GetModifiers() == wxMOD_NONE) return false;
    const int key = event.GetKeyCode();
    const int wanted = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    for (size_t m = 0; m < m_menuBar->GetMenuCount(); ++m) {
        for (wxMenuItem* item : m_menuBar->GetMenu(m)->GetMenuItems()) {
            if (!item || item->IsSeparator() || item->IsSubMenu()) continue;
            std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            // Stock items (Exit) show the platform's accelerator without naming one.
            if (!accel && wxIsStockID(item->GetId())) {
                accel.reset(new wxAcceleratorEntry(wxGetStockAccelerator(item->GetId())));
                if (!accel->IsOk() && item->GetId() == wxID_EXIT)
                    accel->Set(wxACCEL_CTRL, 'Q', wxID_EXIT);
            }
            if (!accel || !accel->IsOk() || accel->GetKeyCode() != wanted ||
                accel->GetFlags() != event.GetModifiers())
                continue;
            if (!item->IsEnabled()) return true;  // shown disabled: the key does nothing either
            wxCommandEvent command(wxEVT_MENU, item->GetId());
            command.SetEventObject(m_frame);
            m_frame->GetEventHandler()->AddPendingEvent(command);
            return true;
        }
    }
    return false;
}

void CMenuStrip::OnDialogActivate(wxActivateEvent& event) {
    // Raised with the dialog, without taking the focus from it: another window that covered
    // both must not keep covering the menu once the dialog is back in front.
    if (event.GetActive() && m_frame && m_frame->IsShown()) RaiseNative(m_frame);
    event.Skip();
}

void CMenuStrip::OnDialogCharHook(wxKeyEvent& event) {
    if (RunAccelerator(event)) return;
    const int key = event.GetKeyCode();
    if (key == WXK_F10 && event.GetModifiers() == wxMOD_NONE) {
        if (OpenMenu(0)) return;
    } else if (event.GetModifiers() == wxMOD_ALT) {
        const int menu = MenuForMnemonic(key);
        if (menu >= 0 && OpenMenu(menu)) return;
    }
    event.Skip();
}

void CMenuStrip::OnDialogDestroy(wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == m_dialog) Detach();
    event.Skip();
}
