// The main window under a small window manager (openbox), as most desktops run it: the menu
// strip comes to the front with the main dialog, and the welcome dialog stands over it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppSession.h"
#include "SimHarness.h"
#include "WelcomeInitDlg.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
extern char** environ;

namespace {

using tavori::test::SimOptions;
using tavori::test::SimulatedDevices;
using tavori::test::TestNet;
using tavori_apps::AppSession;
using tavori_test::ModalScript;

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The X window of a top-level window.
unsigned long XidOf(wxWindow* window) {
    using GetWindowFn = void* (*)(void*);
    using XidFn = unsigned long (*)(void*);
    static const auto getWindow = reinterpret_cast<GetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid = reinterpret_cast<XidFn>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* native = (getWindow && window->GetHandle()) ? getWindow(window->GetHandle()) : nullptr;
    return native && xid ? xid(native) : 0;
}

// Managed windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking() {
    const std::string out = Capture("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
    std::vector<unsigned long> ids;
    for (size_t pos = out.find("0x"); pos != std::string::npos; pos = out.find("0x", pos + 2))
        ids.push_back(std::stoul(out.substr(pos), nullptr, 16));
    return ids;
}

class WindowManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestNet::Available());
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
        ASSERT_EQ(posix_spawnp(&wm_, "openbox", nullptr, nullptr, argv, environ), 0)
            << "openbox is installed by tools/install-deps.sh";
        ASSERT_TRUE(tavori_test::PumpUntil([] {
            return Capture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                   std::string::npos;
        }, 10000));
        CGeneralTavoriDlg::SetSearchDurationMs(2500);
        sim_ = std::make_unique<SimulatedDevices>(
            R"({"devices":[{"mac":"00:08:9B:AB:CD:81","name":"managed"}]})", SimOptions::InDevice(0));
        ASSERT_TRUE(sim_->Ready()) << sim_->Error();
        ASSERT_TRUE(app_.Start());
        ASSERT_TRUE(app_.WaitSearchEnd(8000));
        tavori_test::Pump(500);
    }
    void TearDown() override {
        app_.Close();
        if (wm_ > 0) {
            kill(wm_, SIGTERM);
            waitpid(wm_, nullptr, 0);
        }
    }
    pid_t wm_ = -1;
    std::unique_ptr<SimulatedDevices> sim_;
    AppSession app_;
};

TEST_F(WindowManagerTest, WelcomeDialogStandsOverTheMainDialog) {
    const wxRect main = app_.Dialog()->GetScreenRect();
    wxRect seen;
    CWelcomeInitDlg welcome;
    ModalScript script({ModalScript::RunForReal([&](wxDialog* d) {
        tavori_test::Pump(800);
        seen = d->GetScreenRect();
        d->EndModal(wxID_CANCEL);
    })});
    welcome.ShowModal();
    EXPECT_NEAR(seen.x + seen.width / 2, main.x + main.width / 2, 30) << seen.x << "," << seen.y << " main " << main.x << "," << main.y;
    EXPECT_NEAR(seen.y + seen.height / 2, main.y + main.height / 2, 30);
}

}  // namespace
