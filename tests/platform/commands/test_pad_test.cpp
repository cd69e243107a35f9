// The --test-pad developer command run in-process through the registry, over
// the real event pump and game clock. Each full run takes about 20 s of wall
// time (the cases hold buttons for real), so only two runs are made here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/sdl_events.h"
#include "platform/input/controller.h"
#include "platform/commands/test_pad.h"
#include "platform/base/devtools.h"
#include "platform/input/input_layer.h"
#include "platform/base/settings.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace {

using mt::engine::Binding;
using mt::engine::PadAction;
using mt::engine::PadInput;
using mt::padtest::Sample;

const std::string kHeader = "--test-pad: default Xbox layout, synthetic SDL gamepad events\n";

// Splits on '\n' with std::getline, so a trailing newline adds no empty last element: "a\nb\n"
// gives {"a", "b"}.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// rfind(prefix, 0) can only match at position 0, so this counts lines that start with prefix; the
// bool comparison adds 0 or 1.
int countPrefix(const std::vector<std::string>& ls, const std::string& prefix) {
    int n = 0;
    for (const auto& l : ls) n += l.rfind(prefix, 0) == 0;
    return n;
}

// Each test runs against process-wide state: settings, the pad, key state, timer, ticker,
// controller and input layer. SetUp and TearDown both reset all of it, so bindings, pad_enabled or
// the synthetic flag left by one run cannot reach the next.
class TestPad : public testing::Test {
   protected:
    fx::EventSession sdl;

    void SetUp() override {
        // The event session must be up before any global is reset; an ASSERT in SetUp skips the
        // test body.
        ASSERT_TRUE(sdl.ok());
        mt::settings() = mt::Settings{};
        fx::releasePad(mt::sys().pad);
        mt::sys().pad.synthetic = false;
        mt::sys().input.clearKeys();
        mt::sys().timer.init();
        // The game clock runs from the tick service, as after the game entry.
        mt::engine::ticker() = mt::engine::Ticker{};
        mt::engine::ticker().install();
        mt::engine::controller() = mt::engine::Controller{};
        mt::engine::input() = mt::engine::InputLayer{};
        mt::engine::input().init();
    }
    void TearDown() override {
        // The tick service goes first, before the controller and input layer it may drive are
        // replaced.
        mt::sys().installTickService(0, {});
        fx::releasePad(mt::sys().pad);
        mt::sys().pad.synthetic = false;
        mt::sys().input.clearKeys();
        mt::engine::controller() = mt::engine::Controller{};
        mt::engine::input() = mt::engine::InputLayer{};
        mt::settings() = mt::Settings{};
    }
    // Runs the command through the registry; its exit code and output.
    static std::pair<int, std::string> runCommand() {
        int code = -1;
        testing::internal::CaptureStdout();
        // Returns whether the words named a known command and writes the exit code into code;
        // stdout is captured around it so the whole report comes back as text.
        const bool found = mt::game::runDevCommand({"mt", "--test-pad"}, code);
        std::string out = testing::internal::GetCapturedStdout();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(found);
        return {code, out};
    }
};

// A word it does not take is named, and nothing runs: the pad is not touched.
TEST_F(TestPad, AWordAfterTheCommandIsRefused) {
    // Both streams are captured: the refusal must go to stderr only, with nothing on stdout.
    int code = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(mt::game::runDevCommand({"mt", "--test-pad", "x"}, code));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] --test-pad takes no word \"x\"\n");
    EXPECT_EQ(code, 1);
    // synthetic is still false as SetUp left it, so the pad was never taken over.
    EXPECT_FALSE(mt::sys().pad.synthetic);
}

// The command checks the default mapping, so a player binding changed here must not affect the
// result, and the pad is switched off to show that the run turns it back on.
TEST_F(TestPad, DefaultMappingPassesEveryCaseAndLeavesThePadReady) {
    // Bindings the player changed do not matter: the command checks the defaults.
    mt::engine::controller().setBinding(PadAction::Cancel, Binding{PadInput::X, 0});
    mt::settings().pad_enabled = false;

    auto [code, out] = runCommand();
    EXPECT_EQ(code, 0) << out;
    const auto ls = lines(out);
    // 39 lines: the header, 37 case lines (37 PASS and 0 FAIL below), and the failure summary.
    ASSERT_EQ(ls.size(), 39u) << out;
    EXPECT_EQ(ls.front() + "\n", kHeader);
    EXPECT_EQ(ls.back(), "--test-pad: 0 failure(s)");
    EXPECT_EQ(countPrefix(ls, "PASS "), 37) << out;
    EXPECT_EQ(countPrefix(ls, "FAIL "), 0) << out;
    // Whole lines of cases whose sample is exact.
    EXPECT_EQ(ls[2],
              "PASS B tap                              keys: 001B                   motion: (0,0) x0   "
              "[expect 001B once]");
    EXPECT_EQ(ls[8],
              "PASS D-pad right tap                    keys: 4D00                   motion: (0,0) x0   "
              "[expect 4D00 once]");
    // Holding LB turns A into F1 (3B00), and no A key comes through.
    EXPECT_EQ(ls[10],
              "PASS LB + A                             keys: 3B00                   motion: (0,0) x0   "
              "[expect F1 only]");
    // This case has no keys or motion columns.
    EXPECT_EQ(ls[26], "PASS Y/N prompt: A types 'y', B types 'n'");
    EXPECT_EQ(ls[37],
              "PASS A held with pad disabled           keys: (none)                 motion: (0,0) x0   "
              "[expect nothing]");

    // After the run every action is back on its default, including the Cancel binding changed
    // above; the pad stays enabled and synthetic, and the mouse is off.
    const mt::engine::Controller& c = mt::engine::controller();
    for (int a = 0; a < mt::engine::kActionCount; ++a)
        EXPECT_EQ(c.binding(PadAction(a)), mt::engine::Controller::info(PadAction(a)).byDefault) << a;
    EXPECT_TRUE(mt::settings().pad_enabled);
    EXPECT_TRUE(mt::sys().pad.synthetic);
    EXPECT_FALSE(mt::engine::input().mouseEnabled);
}

TEST_F(TestPad, ABrokenStickMappingFailsTheRun) {
    // A dead zone of 60 % swallows the half push: only that case breaks.
    mt::settings().pad_dead_zone = 60;
    auto [code, out] = runCommand();
    EXPECT_EQ(code, 1) << out;
    const auto ls = lines(out);
    ASSERT_EQ(ls.size(), 39u) << out;
    // ls[18] is the LS half right case; rfind(..., 0) == 0 means the line starts with that text.
    EXPECT_EQ(ls[18].rfind("FAIL LS half right (action) ", 0), 0u) << ls[18];
    EXPECT_NE(ls[18].find(" keys: (none) "), std::string::npos) << ls[18];
    EXPECT_NE(ls[18].find(" motion: (0,0) x0   [expect dx 1..4 (curve)]"), std::string::npos) << ls[18];
    EXPECT_EQ(countPrefix(ls, "FAIL "), 1) << out;
    EXPECT_EQ(ls.back(), "--test-pad: 1 failure(s)");
}

// keysText writes each code as four hex digits followed by a space and merges only adjacent equal
// codes into "xN". 4800 4800 006E 4800 therefore gives "4800x2 006E 4800 ". An empty list reads
// "(none)" with no trailing space.
TEST(TestPadReport, KeysAreListedAsRunsOfEqualCodes) {
    struct Case {
        std::vector<int> keys;
        std::string text;
    };
    const Case cases[] = {
        {{}, "(none)"},
        {{0x0D}, "000D "},
        {{0x0D, 0x0D, 0x0D}, "000Dx3 "},
        {{0x4800, 0x4800, 0x6E, 0x4800}, "4800x2 006E 4800 "},
        {{0x1900, 0x3B00, 0x3B00}, "1900 3B00x2 "},
    };
    for (const Case& c : cases) EXPECT_EQ(mt::padtest::keysText(c.keys), c.text);
}

// join appends the other sample's keys and adds its motion frames. It takes the other's
// lastDx/lastDy only when that sample had motion frames. Joining still (0 frames) keeps 3, -1 and
// 2 frames; joining moved (1 frame) takes 5, 0 and gives 2 + 1 = 3 frames.
TEST(TestPadReport, JoinedSamplesKeepTheLaterMotionOnlyWhenItHadAny) {
    Sample a{{0x0D}, 3, -1, 2}, moved{{0x20}, 5, 0, 1}, still{{}, 0, 0, 0};
    Sample s = a;
    s.join(still);
    EXPECT_EQ(s.keys, (std::vector<int>{0x0D}));
    EXPECT_EQ(s.lastDx, 3);
    EXPECT_EQ(s.lastDy, -1);
    EXPECT_EQ(s.motionFrames, 2);
    s.join(moved);
    EXPECT_EQ(s.keys, (std::vector<int>{0x0D, 0x20}));
    EXPECT_EQ(s.lastDx, 5);
    EXPECT_EQ(s.lastDy, 0);
    EXPECT_EQ(s.motionFrames, 3);
    // allOf(0x0D, 2, 4) holds for two 0x0D keys. It fails when another code is mixed in, or when
    // there is only one key, fewer than the 2 given.
    EXPECT_TRUE((Sample{{0x0D, 0x0D}}.allOf(0x0D, 2, 4)));
    EXPECT_FALSE((Sample{{0x0D, 0x20}}.allOf(0x0D, 2, 4)));
    EXPECT_FALSE(Sample{{0x0D}}.allOf(0x0D, 2, 4));
}

}  // namespace
