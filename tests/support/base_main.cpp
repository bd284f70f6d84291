// Test entry point for tests without a display: wx base initialised, sockets ready,
// and any wx assertion fails the running test instead of being printed and ignored.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "WxAssertFailure.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        fprintf(stderr, "wx initialisation failed\n");
        return 1;
    }
    wxSetAssertHandler(tavori::test::FailOnWxAssert);
    wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    return RUN_ALL_TESTS();
}
