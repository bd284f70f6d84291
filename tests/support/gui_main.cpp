// Test entry point for tests with real windows (run under tools/xrun's private Xvfb).
// The toolkit is initialised once with a plain wxApp; every wx assertion fails the running
// test, and a modal dialog that no test expected is ended at once (and fails the test) so a
// headless run can never block on it.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/socket.h>
#include <wx/xrc/xmlres.h>

#include "GuiTestSupport.h"
#include "WxAssertFailure.h"

// The C library keeps the search path it builds from LOCPATH at every setlocale call (the
// language tests set LOCPATH; the application sets its locale at start).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

// Outside the anonymous namespace: the application macro declares wxGetApp() for it.
namespace tavori::test {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace tavori::test

namespace {

// Lowest-priority hook: only reached when no test installed its own expectation.
class UnexpectedModalGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (tavori::test::ModalScript::Active()) return tavori::test::ModalScript::Handle(dialog);
        ADD_FAILURE() << "unexpected modal dialog: \"" << dialog->GetTitle().utf8_str().data()
                      << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(tavori::test::TestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (done at build/ctest time, without a display) needs no toolkit.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    wxApp::SetInstance(new tavori::test::TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "wx GUI initialisation failed (is DISPLAY set? run under tools/xrun)\n");
        return 1;
    }
    wxSetAssertHandler(tavori::test::FailOnWxAssert);
    wxLog::SetActiveTarget(new tavori::test::FailingLog);
    wxSocketBase::Initialize();
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    UnexpectedModalGuard guard;
    guard.Register();
    int rc = RUN_ALL_TESTS();
    guard.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
