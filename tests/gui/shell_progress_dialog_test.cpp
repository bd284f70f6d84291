// The shell runners with the toolkit's progress dialog: it is shown while the command runs
// and gone afterwards.
#include <gtest/gtest.h>

#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include "GuiTestSupport.h"
#include "ShellProgressDialog.h"
#include "ShellRunners.h"

namespace tavori::test {
namespace {

// Checks visibility as well as class, because a window whose destruction is pending can remain in
// the toolkit's list while it is already hidden.
int ShownProgressDialogs() {
    int count = 0;
    for (wxWindow* w : wxTopLevelWindows) {
        if (wxDynamicCast(w, wxProgressDialog) && w->IsShown()) ++count;
    }
    return count;
}

TEST(ShellProgressDialog, ShownWhileTheCommandRunsAndGoneAfterwards) {
    ShellProgressDialogs ui;
    int shownDuring = 0;
    wxString title;
    {
        // The dialog lives as long as this object, so the inner block ends it before the count of
        // zero is checked.
        auto window = ui.ShowProgress("Tavori", "");
        ASSERT_TRUE(window);
        window->SetGauge(50);
        shownDuring = ShownProgressDialogs();
        // The title is copied now, since the dialog no longer exists when it is compared.
        for (wxWindow* w : wxTopLevelWindows) {
            if (wxDynamicCast(w, wxProgressDialog))
                title = static_cast<wxTopLevelWindow*>(w)->GetTitle();
        }
        window->SetGauge(150);  // clamped: a value beyond the range would assert
    }
    tavori::test::Pump(100);
    EXPECT_EQ(shownDuring, 1);
    EXPECT_EQ(title, "Tavori");
    EXPECT_EQ(ShownProgressDialogs(), 0);

    tavori::StringArray lines;
    // The doubled backslashes leave the newlines to printf, which prints two lines.
    EXPECT_EQ(tavori::shell::RunCommandWithProgress(&ui, {"printf", "one\\ntwo\\n"}, "Tavori", "",
                                                    lines, 3),
              0);
    EXPECT_EQ(lines.Count(), 2);
    // The command's exit status 1 is reported as -1.
    EXPECT_EQ(tavori::shell::RunShellWithProgress(&ui, "exit 1", "Tavori", "", 1), -1);
    tavori::test::Pump(100);
    EXPECT_EQ(ShownProgressDialogs(), 0);
}

}  // namespace
}  // namespace tavori::test
