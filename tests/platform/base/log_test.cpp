#include "platform/base/error.h"
#include "platform/base/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, LevelsPrefixesAndStreams) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    mt::logInfo("Game data: %s", "/games/mt");
    mt::logWarn("w%d", 1);
    mt::logError("e\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[info] Game data: /games/mt\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] w1\n[error] e\n\n");
}

TEST(Log, SwitchedOffWritesNothingUntilSwitchedOnAgain) {
    ASSERT_TRUE(mt::logEnabled());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    mt::setLogEnabled(false);
    mt::logInfo("i");
    mt::logWarn("w");
    mt::logError("e");
    mt::setLogEnabled(true);
    mt::logError("back");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] back\n");
}

TEST(Fatal, FormatsIntoItsMessage) {
    try {
        mt::fatal("button table %04x missing from %s", 0x2a, "mt.exe");
        FAIL();
    } catch (const mt::FatalError& e) {
        EXPECT_STREQ(e.what(), "button table 002a missing from mt.exe");
    }
}

TEST(Fatal, LongMessagesAreCutAt1023Characters) {
    std::string longText(2000, 'x');
    try {
        mt::fatal("%s", longText.c_str());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), longText.substr(0, 1023));
    }
}

}  // namespace
