#include "platform/base/devtools.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> g_seen;

// Names chosen to sort around each other; they live only in this test program.
constexpr mt::game::ValueOption kBetaValues[] = {{"--zz-level", "a number", "N"}, mt::game::kKeysOption};
const mt::game::DevCommand kBeta(
    "--zz-beta", "second",
    [](const std::vector<std::string>& a) {
        g_seen = a;
        return 7;
    },
    mt::game::optionWords(kBetaValues, {"--zz-quiet"}));
const mt::game::DevCommand kAlpha("--zz-alpha", "first", [](const std::vector<std::string>& a) {
    g_seen = a;
    return 3;
});

// What --zz-hint says of its second word.
std::string g_hint;
const mt::game::DevCommand kHint("--zz-hint", "hints", [](const std::vector<std::string>& a) {
    g_hint = mt::game::presetHint("--zz-hint", a, 1);
    return 0;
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

TEST(DevCommands, TheCommandsPlaceAmongTheWords) {
    const struct {
        std::vector<std::string> args;
        size_t at;
    } cases[] = {
        {{"mt", "--zz-beta"}, 1},         {{"mt", "5", "--original", "--zz-alpha", "--zz-beta"}, 3},
        {{"--zz-alpha", "--zz-beta"}, 1},  // the program's own name is never a command
        {{"mt", "--ZZ-ALPHA"}, 0},        {{}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mt::game::devCommandAt(c.args), c.at);
}

// A preset after a command is hinted with the line the user wrote, the
// program's own options and the words before the command kept: a hint
// that named the command alone would only list the screens, or be a usage
// error for a command that needs a mission.
TEST(DevCommands, APresetHintWritesTheWholeLine) {
    namespace g = mt::game;
    const std::string& hint = g_hint;
    g::setProgramWords({"--data", "/games/MORV Team", "--scale", "2"});
    int code = -1;
    ASSERT_TRUE(g::runDevCommand({"mt", "t", "--zz-hint", "5", "--enhanced", "--keys", "Esc"}, code));
    EXPECT_EQ(hint,
              "--enhanced goes before the command: zuveride --data '/games/MORV Team' --scale 2 t --enhanced --zz-hint "
              "5 --keys Esc");
    g::setProgramWords({});
    ASSERT_TRUE(g::runDevCommand({"mt", "--zz-hint", "5", "--original"}, code));
    EXPECT_EQ(hint, "--original goes before the command: zuveride --original --zz-hint 5");
    // Once the command is done its words are forgotten: a hint written later knows none before it.
    EXPECT_EQ(g::presetHint("--screen", {"intel", "--original"}, 1),
              "--original goes before the command: zuveride --original --screen intel");
}

// A word a command does not take is named with what the command says of it.
TEST(DevCommands, WhatACommandSaysOfAWordItDoesNotTake) {
    namespace g = mt::game;
    g::setProgramWords({});
    const struct {
        std::string said, want;
    } cases[] = {
        {g::strayWord("--screen", "x"), "--screen takes no word \"x\""},
        {g::strayWord("--main-loop", "5", "a hint"), "--main-loop takes no word \"5\": a hint"},
        {g::strayWord("--screen", "a\nb\x1b"), "--screen takes no word \"a\\x0ab\\x1b\""},
        {g::strayWord("--screen", "nl\n"), "--screen takes no word \"nl\\x0a\""},
        // The whole command line, with the preset before the command: it runs as written.
        {g::strayWord("--screen", "--enhanced", g::presetHint("--screen", {"intel", "--enhanced"}, 1)),
         "--screen takes no word \"--enhanced\": --enhanced goes before the command: zuveride --enhanced --screen "
         "intel"},
        {g::presetHint("--play-mission", {"5", "--original", "--keys", "Esc@mission+1,y@mission+2"}, 1),
         "--original goes before the command: zuveride --original --play-mission 5 --keys Esc@mission+1,y@mission+2"},
        {g::presetHint("--sim-mission", {"5", "--original", "--log", "my log", "--script", "it's"}, 1),
         "--original goes before the command: zuveride --original --sim-mission 5 --log 'my log' --script "
         "'it'\\''s'"},
        // Two presets after the command: both move, or the line would be refused again.
        {g::presetHint("--screen", {"intel", "--original", "--slot", "2", "--enhanced"}, 1),
         "--original goes before the command: zuveride --original --enhanced --screen intel --slot 2"},
        {g::presetHint("--screen", {"--launcher"}, 0), ""},
        {g::presetHint("--screen", {"original"}, 0), ""},
        {g::notAValue(g::kSaveDirOption, ""), "--save-dir takes a folder, not \"\": --save-dir DIR"},
        {g::notAValue(g::kKeysOption, "\t"), "--keys takes a key script, not \"\\x09\": --keys SPEC"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.said, c.want);
}

// The options a command registers are the ones the game entry asks about:
// a command's option written before it, or no option at all.
TEST(DevCommands, TheOptionsACommandTakes) {
    namespace g = mt::game;
    const struct {
        const char* command;
        const char* word;
        bool takes, anyTakes;
    } cases[] = {
        {"--zz-beta", "--zz-level", true, true}, {"--zz-beta", "--keys", true, true},
        {"--zz-beta", "--zz-quiet", true, true}, {"--zz-alpha", "--zz-level", false, true},
        {"--zz-beta", "--zz-LEVEL", false, false}, {"--zz-beta", "N", false, false},
        {"--zz-none", "--zz-level", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.word);
        EXPECT_EQ(g::devCommandTakes(c.command, c.word), c.takes);
        EXPECT_EQ(g::anyDevCommandTakes(c.word), c.anyTakes);
    }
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
