#pragma once
// A control of a resource-built window, looked up by its identifier name each time it is needed.
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// The control `name` under `root` (or `root` itself), or null when it is missing or of another
// kind; no assert either way, callers check the pointer.
template <class T>
T* FindControl(const wxWindow* root, const char* name) {
    return dynamic_cast<T*>(root->FindWindow(XRCID(name)));
}

// Same for a fixed window id (wxID_CANCEL, wxID_FORWARD, ...).
template <class T>
T* FindControl(const wxWindow* root, wxWindowID id) {
    return dynamic_cast<T*>(root->FindWindow(id));
}
