#include "platform/base/devtools.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> g_seen;

// Names chosen to sort around each other; they live only in this test program.
const mt::game::DevCommand kBeta("--zz-beta", "second", [](const std::vector<std::string>& a) {
    g_seen = a;
    return 7;
});
const mt::game::DevCommand kAlpha("--zz-alpha", "first", [](const std::vector<std::string>& a) {
    g_seen = a;
    return 3;
});

TEST(DevCommands, FirstNamedCommandFromTheLeftRunsWithWhatFollows) {
    int code = -1;
    ASSERT_TRUE(mt::game::runDevCommand({"mt", "--original", "--zz-beta", "--zz-alpha", "5"}, code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"--zz-alpha", "5"}));
    ASSERT_TRUE(mt::game::runDevCommand({"mt", "--zz-alpha"}, code));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(g_seen.empty());
}

TEST(DevCommands, NoCommandLeavesTheExitCode) {
    int code = 42;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"mt"}, {"mt", "--ZZ-ALPHA"}, {"--zz-alpha"}, {"--zz-alpha", "x"}, {}}) {
        EXPECT_FALSE(mt::game::hasDevCommand(args));
        EXPECT_FALSE(mt::game::runDevCommand(args, code));
        EXPECT_EQ(code, 42);
    }
    EXPECT_TRUE(mt::game::hasDevCommand({"mt", "x", "--zz-beta"}));
}

TEST(DevCommands, LaterRegistrationWinsAndListIsInNameOrder) {
    mt::game::DevCommand("--zz-gamma", "old", [](const std::vector<std::string>&) { return 1; });
    mt::game::DevCommand("--zz-gamma", "new", [](const std::vector<std::string>&) { return 2; });
    int code = 0;
    ASSERT_TRUE(mt::game::runDevCommand({"mt", "--zz-gamma"}, code));
    EXPECT_EQ(code, 2);
    testing::internal::CaptureStdout();
    mt::game::printDevCommands();
    std::string out = testing::internal::GetCapturedStdout();
    size_t a = out.find("  --zz-alpha         first\n");
    size_t b = out.find("  --zz-beta          second\n");
    size_t g = out.find("  --zz-gamma         new\n");
    ASSERT_NE(a, std::string::npos) << out;
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(g, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, g);
}

}  // namespace
