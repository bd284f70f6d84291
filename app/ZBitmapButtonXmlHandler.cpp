/*
 * Builds a bitmap button from an XRC node in two phases: Create makes the control from the parent,
 * position, size, style and picture, then the optional pictures, margin and label are applied and
 * the size is worked out again. Install registers one handler with the global resource object,
 * which asks CanHandle about a node and has DoCreateResource build those it accepts.
 */
#include "ZBitmapButtonXmlHandler.h"

#include "ZBitmapButton.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZBitmapButtonXmlHandler, wxBitmapButtonXmlHandler);

// GetStyle can translate only the style names registered here; AddWindowStyles adds the ones
// common to all windows.
ZBitmapButtonXmlHandler::ZBitmapButtonXmlHandler() {
    XRC_ADD_STYLE(wxBU_AUTODRAW);
    XRC_ADD_STYLE(wxBU_LEFT);
    XRC_ADD_STYLE(wxBU_RIGHT);
    XRC_ADD_STYLE(wxBU_TOP);
    XRC_ADD_STYLE(wxBU_BOTTOM);
    XRC_ADD_STYLE(wxBU_EXACTFIT);
    AddWindowStyles();
}

bool ZBitmapButtonXmlHandler::CanHandle(wxXmlNode* node) {
    return IsOfClass(node, wxS("ZBitmapButton"));
}

wxObject* ZBitmapButtonXmlHandler::DoCreateResource() {
    // GetInstance is set when the caller loads into an object it already has; that object is then
    // reused. A null instance or one of another class makes the cast null, and a new button is
    // allocated.
    ZBitmapButton* button = wxDynamicCast(GetInstance(), ZBitmapButton);
    if (!button) button = new ZBitmapButton;

    button->Create(GetParentAsWindow(), GetID(), GetBitmap(wxS("bitmap"), wxART_BUTTON),
                   GetPosition(), GetSize(), GetStyle(wxS("style"), wxBU_AUTODRAW),
                   wxDefaultValidator, GetName());
    if (GetBool(wxS("default"), false)) button->SetDefault();
    SetupWindow(button);

    if (HasParam(wxS("bitmap"))) button->SetOwnNormalBitmap(GetBitmap(wxS("bitmap"), wxART_OTHER));
    if (HasParam(wxS("selected"))) {
        button->SetBitmapSelected(GetBitmap(wxS("selected"), wxART_OTHER));
        button->OnSetBitmap();
    }
    if (HasParam(wxS("focus"))) {
        button->SetBitmapFocus(GetBitmap(wxS("focus"), wxART_OTHER));
        button->OnSetBitmap();
    }
    if (HasParam(wxS("disabled"))) {
        button->SetBitmapDisabled(GetBitmap(wxS("disabled"), wxART_OTHER));
        button->OnSetBitmap();
    }
    if (HasParam(wxS("hover"))) {
        button->SetBitmapHover(GetBitmap(wxS("hover"), wxART_OTHER));
        button->OnSetBitmap();
    }
    if (HasParam(wxS("margin"))) {
        const wxSize margin = GetSize(wxS("margin"));
        button->SetMargins(margin.x, margin.y);
    }
    if (HasParam(wxS("label"))) button->SetLabel(GetText(wxS("label")));
    // The picture and label may have changed the best size since Create.
    button->SetInitialSize(GetSize());
    button->GrowToBestSize();
    return button;
}

void ZBitmapButtonXmlHandler::Install() {
    wxXmlResource* res = wxXmlResource::Get();
    // FindHandler is protected; adding twice would only cost a lookup, but keep one.
    static bool installed = false;
    // The flag belongs to the process, so later calls return before a second handler is allocated.
    if (installed) return;
    installed = true;
    // The resource object takes ownership of the handler and deletes it.
    res->AddHandler(new ZBitmapButtonXmlHandler);
}
