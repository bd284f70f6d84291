#include "GuiXrcInventory.h"

#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>
#include <memory>

#include "GuiTestSupport.h"
#include "ZBitmapButtonXmlHandler.h"

namespace tavori::test {

namespace {
bool g_loaded = false;
}

wxString ProjectXrcPath() { return wxString::FromUTF8(TAVORI_APP_DIR) + wxS("/Ravlo_Nas.xrc"); }

// A failed attempt leaves g_loaded false, so the next call tries again. A missing file is also
// recorded as a test failure here, while a failed Load() is reported only through the return
// value.
bool LoadProjectResources() {
    if (g_loaded) return true;
    ZBitmapButtonXmlHandler::Install();
    if (!wxFileExists(ProjectXrcPath())) {
        ADD_FAILURE() << "no staged resource file at " << ProjectXrcPath().utf8_str().data();
        return false;
    }
    g_loaded = wxXmlResource::Get()->Load(ProjectXrcPath());
    return g_loaded;
}

testing::AssertionResult HasControls(wxWindow* root, const std::vector<ControlSpec>& controls) {
    if (!root) return testing::AssertionFailure() << "no window";
    testing::AssertionResult result = testing::AssertionSuccess();
    bool ok = true;
    wxString missing;
    for (const ControlSpec& c : controls) {
        wxWindow* w = root->FindWindow(wxXmlResource::GetXRCID(c.name));
        if (!w) {
            ok = false;
            missing << " " << c.name << " (absent)";
        } else if (c.kind && !w->IsKindOf(c.kind)) {
            ok = false;
            missing << " " << c.name << " (a " << w->GetClassInfo()->GetClassName() << ", not a "
                    << c.kind->GetClassName() << ")";
        }
    }
    if (ok) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "in " << root->GetName().utf8_str().data() << ":" << missing.utf8_str().data();
}

testing::AssertionResult HasMenuItems(wxMenuBar* bar, const std::vector<const char*>& items) {
    if (!bar) return testing::AssertionFailure() << "no menu bar";
    wxString missing;
    for (const char* name : items)
        if (!bar->FindItem(wxXmlResource::GetXRCID(name))) missing << " " << name;
    if (missing.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "menu items absent:" << missing.utf8_str().data();
}

testing::AssertionResult CheckPlainResource(const wxString& name, XrcKind kind,
                                            const std::vector<ControlSpec>& controls) {
    if (!LoadProjectResources()) return testing::AssertionFailure() << "resource file not loaded";
    XrcErrorScope errors;
    wxXmlResource* res = wxXmlResource::Get();
    testing::AssertionResult result = testing::AssertionSuccess();
    switch (kind) {
        case XrcKind::Dialog: {
            wxDialog dlg;
            if (!res->LoadDialog(&dlg, nullptr, name))
                return testing::AssertionFailure()
                       << "dialog " << name.utf8_str().data() << " not loaded";
            result = HasControls(&dlg, controls);
            break;
        }
        case XrcKind::Frame: {
            wxFrame frame;
            if (!res->LoadFrame(&frame, nullptr, name))
                return testing::AssertionFailure()
                       << "frame " << name.utf8_str().data() << " not loaded";
            result = HasControls(&frame, controls);
            break;
        }
        case XrcKind::Panel: {
            wxFrame host(nullptr, wxID_ANY, wxS("inventory"));
            wxPanel* panel = res->LoadPanel(&host, name);
            if (!panel)
                return testing::AssertionFailure()
                       << "panel " << name.utf8_str().data() << " not loaded";
            result = HasControls(panel, controls);
            break;
        }
        case XrcKind::MenuBar: {
            std::unique_ptr<wxMenuBar> bar(res->LoadMenuBar(name));
            if (!bar)
                return testing::AssertionFailure()
                       << "menu bar " << name.utf8_str().data() << " not loaded";
            std::vector<const char*> items;
            for (const ControlSpec& c : controls) items.push_back(c.name);
            result = HasMenuItems(bar.get(), items);
            break;
        }
    }
    if (!result) return result;
    return errors.Clean();
}

XrcErrorScope::XrcErrorScope() : m_start(FailingLog::ErrorCount()) {}

int XrcErrorScope::Errors() const { return FailingLog::ErrorCount() - m_start; }

testing::AssertionResult XrcErrorScope::Clean() const {
    if (Errors() == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Errors() << " toolkit log errors";
}

ProjectResourcesUnloaded::ProjectResourcesUnloaded() {
    if (g_loaded) wxXmlResource::Get()->Unload(ProjectXrcPath());
    // Without this reset LoadProjectResources() would return early in the destructor and the file
    // would stay unloaded for later tests.
    g_loaded = false;
}

ProjectResourcesUnloaded::~ProjectResourcesUnloaded() { LoadProjectResources(); }

}  // namespace tavori::test
