#pragma once
// Helpers for the resource inventory tests: load the staged "Ravlo_Nas.xrc" once, then check
// that a window loaded from one of its resources holds every identifier its users look up, with
// the right kind of control, and that the toolkit logged no error meanwhile.
//
//   ASSERT_TRUE(tavori::test::LoadProjectResources());
//   tavori::test::XrcErrorScope errors;
//   CWaitProgressDlg dlg(nullptr, 0, 0, 0, 0);
//   EXPECT_TRUE(tavori::test::HasControls(&dlg, {{"IDC_PROGRESS", CLASSINFO(wxGauge)},
//                                               {"wxID_CANCEL", CLASSINFO(wxButton)}}));
//   EXPECT_TRUE(errors.Clean());
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/string.h>
#include <wx/window.h>
#include <vector>

namespace tavori::test {

// The staged resource file next to the executable.
wxString ProjectXrcPath();
// Loads ProjectXrcPath() into the toolkit's resource object once per process, with
// ZBitmapButtonXmlHandler added first. True when the file is loaded.
bool LoadProjectResources();

// One control a resource must hold: its identifier name ("IDC_...", "IDM_...", or a stock
// name such as "wxID_OK") and its kind (CLASSINFO(wxTextCtrl); null: any window).
struct ControlSpec {
    const char* name;
    wxClassInfo* kind;
};

// Every control found below `root` (root itself included) by XRCID(name), of its kind.
testing::AssertionResult HasControls(wxWindow* root, const std::vector<ControlSpec>& controls);
// Every menu item found in the menu bar by XRCID(name).
testing::AssertionResult HasMenuItems(wxMenuBar* bar, const std::vector<const char*>& items);

// Which plain toolkit class to load a resource into when its own class is not at hand.
enum class XrcKind { Dialog, Panel, Frame, MenuBar };
// Loads resource `name` into a fresh object of `kind` (panels get a hidden frame as parent),
// checks its controls (menu bar: its items), destroys it; fails on any toolkit log error.
testing::AssertionResult CheckPlainResource(const wxString& name, XrcKind kind,
                                            const std::vector<ControlSpec>& controls);

// Counts toolkit warnings and errors logged during its lifetime.
class XrcErrorScope {
public:
    XrcErrorScope();
    int Errors() const;
    testing::AssertionResult Clean() const;

private:
    int m_start;
};

// Takes the project resource file out of the loader for the lifetime of the object (to see
// how a class copes with its resource missing) and loads it again afterwards.
class ProjectResourcesUnloaded {
public:
    ProjectResourcesUnloaded();
    ~ProjectResourcesUnloaded();
};

}  // namespace tavori::test
