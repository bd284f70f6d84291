// What the configuration sheet says about tabs that were not applied, and its bounded restart.
#include <gtest/gtest.h>

#include "Ravlo_NAS_Dll.h"
#include "SheetApplyRules.h"

namespace tavori::test {
namespace {

TEST(SheetApplyRules, FailedTabsAreNamedWithTheMainWindowTexts) {
    const std::string general = ApplyFailureKey(DEVICE_FAILURE);
    EXPECT_EQ(general.rfind("Operation failed.", 0), 0u);
    EXPECT_STREQ(ApplyFailureKey(DEVICE_NO_ANSWER), "Failed to get response from the server.");
    EXPECT_STREQ(ApplyFailureKey(DEVICE_NOT_SUPPORTED), "The operation is not supported.");
    for (int other : {int(DEVICE_UNUSABLE), int(DEVICE_LOGIN_REJECTED), int(DEVICE_NO_ENDPOINT), 7})
        EXPECT_EQ(ApplyFailureKey(other), general) << other;
    EXPECT_EQ(ApplyFailureMessage(
                  {{"Server Name", DEVICE_NO_ANSWER}, {"Password", DEVICE_NOT_SUPPORTED}}, nullptr),
              "The following settings were not applied:\n\nServer Name: Failed to get response "
              "from the server.\n\nPassword: The operation is not supported.");
    const auto upper = [](const char* key) { return std::string("<") + key + ">"; };
    EXPECT_EQ(ApplyFailureMessage({{"Netz", DEVICE_NO_ANSWER}}, upper),
              "<The following settings were not applied:>\n\nNetz: <Failed to get response from "
              "the server.>");
}

TEST(SheetApplyRules, RestartStopsWhenBackOrCancelledAndAfterFourAttempts) {
    struct Case {
        std::vector<int> results;
        int calls;
        int last;
    };
    const Case cases[] = {
        {{DEVICE_SUCCESS}, 1, DEVICE_SUCCESS},
        {{DEVICE_NO_ANSWER, DEVICE_CANCELLED}, 2, DEVICE_CANCELLED},
        {{DEVICE_NO_ANSWER, DEVICE_NO_ANSWER, DEVICE_SUCCESS}, 3, DEVICE_SUCCESS},
        {{DEVICE_NO_ANSWER, DEVICE_FAILURE, DEVICE_NO_ANSWER, DEVICE_NO_ANSWER, DEVICE_SUCCESS},
         4,
         DEVICE_NO_ANSWER},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const int last = RestartUntilBack([&] { return c.results[size_t(calls++)]; });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(last, c.last);
    }
}

}  // namespace
}  // namespace tavori::test
