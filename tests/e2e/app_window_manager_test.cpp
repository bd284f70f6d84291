// The main window under a small window manager (openbox), as most desktops run it: the menu
// strip comes to the front with the main dialog, and the welcome dialog stands over it.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/frame.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppSession.h"
#include "SimHarness.h"
#include "WelcomeInitDlg.h"

// Starts a real window manager as a child process, waits until it has announced itself, and then
// brings up the application with one simulated device, so the manager is in charge of the windows
// from the start. The test compares the on-screen centre of a modal welcome dialog with that of
// the main dialog. Teardown closes the application before it ends the manager it ran under.
extern char** environ;

namespace tavori::test {
namespace {

class WindowManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available());
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
        ASSERT_EQ(posix_spawnp(&m_wm, "openbox", nullptr, nullptr, argv, environ), 0)
            << "openbox is installed by tools/install-deps.sh";
        // A successful spawn shows that the process exists, not that it manages anything yet. The
        // root property carries a window id once the manager has taken over the display.
        ASSERT_TRUE(tavori::test::PumpUntil(
            [] {
                return tavori::test::RunCapture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id") != std::string::npos;
            },
            10000));
        CGeneralTavoriDlg::SetSearchDurationMs(2500);
        m_sim = std::make_unique<SimulatedDevices>(
            R"({"devices":[{"mac":"00:08:9B:AB:CD:81","name":"managed"}]})",
            SimOptions::InDevice(0));
        ASSERT_TRUE(m_sim->Ready()) << m_sim->Error();
        ASSERT_TRUE(m_app.Start());
        ASSERT_TRUE(m_app.WaitSearchEnd(8000));
        tavori::test::Pump(500);
    }
    void TearDown() override {
        m_app.Close();
        // Still -1 when set-up stopped before the spawn; kill(-1, ...) would signal every process
        // this user may signal.
        if (m_wm > 0) {
            kill(m_wm, SIGTERM);
            waitpid(m_wm, nullptr, 0);
        }
    }
    pid_t m_wm = -1;
    std::unique_ptr<SimulatedDevices> m_sim;
    AppSession m_app;
};

TEST_F(WindowManagerTest, WelcomeDialogStandsOverTheMainDialog) {
    const wxRect main = m_app.Dialog()->GetScreenRect();
    wxRect seen;
    CWelcomeInitDlg welcome;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        tavori::test::Pump(800);
        seen = d->GetScreenRect();
        d->EndModal(wxID_CANCEL);
    })});
    welcome.ShowModal();
    // Comparing centres keeps the check independent of the two dialogs' sizes.
    EXPECT_NEAR(seen.x + seen.width / 2, main.x + main.width / 2, 30)
        << seen.x << "," << seen.y << " main " << main.x << "," << main.y;
    EXPECT_NEAR(seen.y + seen.height / 2, main.y + main.height / 2, 30);
}

}  // namespace
}  // namespace tavori::test
