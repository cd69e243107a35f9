/*
 * Covers the key script: parseKeyScript turns a comma-separated spec into entries of time, code
 * and optional anchor, and setKeyScript installs one whose times count from the moment it is set
 * on a replaceable clock. scriptedBiosKey hands out one due entry per call in order, while
 * front::getKey also runs due entries through the input layer's mapping and falls back to real
 * input when none is due. Device tokens produce SDL events that only take effect after a pump.
 * rebaseKeyScript sets an anchor, and anchored entries, with every entry behind them, wait until
 * it is set.
 */
#include "platform/input/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sdl_events.h"
#include "platform/input/controller.h"
#include "platform/input/input_layer.h"
#include "platform/base/settings.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace {

namespace front = mt::game::front;
using front::KeyScriptEntry;

// ---- the parser ----

struct Expect {
    // Seconds from the script start, or from the anchor when one is named.
    double time;
    int code;
    std::string anchor;
};

// Copies entries into plain structs so whole lists compare with one EXPECT_EQ.
std::vector<Expect> parsed(const std::string& spec) {
    std::vector<Expect> out;
    for (const KeyScriptEntry& e : front::parseKeyScript(spec)) out.push_back({e.time, e.code, e.anchor});
    return out;
}

// Times come from repeated 0.4 steps, for example 1.0 + 0.4 + 0.4, which are not exact in binary,
// so they are compared within 1e-9.
bool operator==(const Expect& a, const Expect& b) {
    return std::abs(a.time - b.time) < 1e-9 && a.code == b.code && a.anchor == b.anchor;
}
// Prints the code in hex so failures match the table's notation.
std::ostream& operator<<(std::ostream& os, const Expect& e) {
    return os << "{" << e.time << ", 0x" << std::hex << e.code << std::dec << ", '" << e.anchor << "'}";
}

TEST(KeyScriptParse, TimesAnchorsAndTokens) {
    struct Case {
        const char* spec;
        std::vector<Expect> entries;
    } cases[] = {
        {"Enter,Enter", {{1.0, 0x0D, ""}, {1.4, 0x0D, ""}}},
        {"Esc@3,Space", {{3.0, 0x1B, ""}, {3.4, 0x20, ""}}},
        {"q,H,@", {{1.0, 0x71, ""}, {1.4, 0x48, ""}, {1.8, 0x40, ""}}},
        {"x@", {{0, 'x', ""}}},
        {"@@", {{0, '@', ""}}},
        {"x@1e+2", {{100, 'x', ""}}},  // a number: the plus is no anchor
        {"x@abc", {{0, 'x', ""}}},
        {"x@-1,y", {{-1, 'x', ""}, {-0.6, 'y', ""}}},
        {"a@mission+2.5,b", {{2.5, 'a', "mission"}, {2.9, 'b', ""}}},
        {"a@menu+,b", {{0, 'a', "menu"}, {0.4, 'b', ""}}},
        {"Enter,,Esc,", {{1.0, 0x0D, ""}, {1.4, 0x1B, ""}}},
        {"F10,AltX,CtrlPgUp,ShiftTab,Center",
         {{1.0, 0x4400, ""}, {1.4, 0x2D00, ""}, {1.8, 0x8400, ""}, {2.2, 0x0F00, ""}, {2.6, 0x4C00, ""}}},
        {"CtrlH@1,WheelUp@1,WheelDown@1,MiddleClick@1",
         {{1, 0x40000, ""}, {1, 0x80001, ""}, {1, 0x80002, ""}, {1, 0x100000, ""}}},
        {"PadA@1,Pad~A@1,PadLT@1,Pad~RY-@1", {{1, 0x20000, ""}, {1, 0x20100, ""}, {1, 0x2000E, ""}, {1, 0x20117, ""}}},
        {"Move-10_5@1,Move300_0@1,Move0_-1@1", {{1, 0x1F605, ""}, {1, 0x12C00, ""}, {1, 0x100FF, ""}}},
        {"", {}},
    };
    // Untimed entries start at 1.0 and each follows the one before by 0.4; an explicit @ time
    // resets that base, so "Esc@3,Space" gives 3.0 then 3.4. An anchored entry's successor, such
    // as b at 2.9, is unanchored. Empty tokens add nothing and move no time. Special tokens map to
    // codes above the key range, a leading ~ on a pad token marks a release, and Move packs both
    // offsets into one code, such as -10 and 5 into 0x1F605.
    for (const Case& c : cases) EXPECT_EQ(parsed(c.spec), c.entries) << c.spec;
}

TEST(KeyScriptParse, UnknownKeysAreReportedAndSkipped) {
    struct Case {
        const char* spec;
        const char* warned;
    } cases[] = {
        {"Foo", "Foo"},     {"F12", "F12"},       {"PadZ", "PadZ"},   {"Pad~", "Pad~"}, {"Pad", "Pad"},
        {"Move5", "Move5"}, {" Enter", " Enter"}, {"enter", "enter"}, {"Foo@2", "Foo"},
    };
    // Key names are case and space sensitive, and an @ time on a bad token is dropped with it, so
    // Enter still falls at 1.0. Each case's warning is captured from stderr and must be exactly
    // one line naming the token's key part.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The bad token leaves the timing of the next one unchanged.
        EXPECT_EQ(parsed(std::string(c.spec) + ",Enter"), (std::vector<Expect>{{1.0, 0x0D, ""}})) << c.spec;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[warn] key script: unknown key '" + std::string(c.warned) + "'\n");
    }
}

// A script naming an anchor no screen sets waited for it for ever, and the
// keys behind it with it, without a word.
TEST(KeyScriptParse, UnknownAnchorsAreReportedAndSkipped) {
    // Must match the list the parser prints, in its order, after the anchor warning.
    const std::string anchors =
        " (the anchors are setup, title, menu, difficulty, recruit, campaign, intel, briefing, bull, insertion, "
        "mission, extraction, debrief, speech, prompt)";
    struct Case {
        const char* token;
        const char* anchor;
    } cases[] = {
        {"n@Intel+1", "Intel"},       {"n@foo+1", "foo"},       {"n@bulletin+1", "bulletin"},
        {"n@launcher+1", "launcher"}, {"n@intel +1", "intel "},
    };
    // Anchor names are matched exactly: capitals and a trailing space are rejected, and so are
    // names that are only near to a real one.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The bad token leaves the timing of the next one unchanged.
        EXPECT_EQ(parsed(std::string(c.token) + ",Enter"), (std::vector<Expect>{{1.0, 0x0D, ""}})) << c.token;
        EXPECT_EQ(
            testing::internal::GetCapturedStderr(),
            "[warn] key script: unknown anchor '" + std::string(c.anchor) + "' in '" + c.token + "'" + anchors + "\n");
    }
    // Every anchor a screen sets is taken.
    for (std::string_view a : front::kScriptAnchors)
        EXPECT_EQ(parsed("n@" + std::string(a) + "+1"), (std::vector<Expect>{{1, 'n', std::string(a)}})) << a;
}

TEST(KeyScriptParse, HostileSpecsNeitherCrashNorOverflow) {
    // 400-digit offsets, 10000 empty tokens and a 500-digit time must still give exactly two
    // entries, the Move code staying inside its 0x10000-wide band.
    std::string longNumber = "Move" + std::string(400, '9') + "_-" + std::string(400, '9');
    auto e = front::parseKeyScript(longNumber + "," + std::string(10000, ',') + "x@" + std::string(500, '9'));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_GE(e[0].code, front::kScriptMotion);
    EXPECT_LT(e[0].code, front::kScriptMotion + 0x10000);
    EXPECT_EQ(e[1].code, 'x');
}

// ---- delivery ----

std::chrono::steady_clock::time_point g_clock{};
std::chrono::steady_clock::time_point fakeNow() { return g_clock; }
// Maps script seconds onto the fake clock an hour past its epoch.
void clockAt(double s) {
    g_clock = std::chrono::steady_clock::time_point{} + std::chrono::hours(1) +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

int g_hookCalls = 0;
void hook() { ++g_hookCalls; }

// Shares the global singletons with the engine, so SetUp installs the fake clock before any script
// is set and rebuilds the input layer; TearDown drops the script before removing the clock.
class Script : public testing::Test {
   protected:
    fx::EventSession sdl;
    mt::Input& in = mt::sys().input;
    mt::Gamepad& pad = mt::sys().pad;

    void SetUp() override {
        ASSERT_TRUE(sdl.ok());
        front::setKeyScriptClock(fakeNow);
        clockAt(0);
        mt::settings() = mt::Settings{};
        fx::releasePad(pad);
        pad.synthetic = false;
        in.clearKeys();
        int dx, dy;
        in.takeMotion(dx, dy);
        in.takeWheel();
        mt::engine::controller() = mt::engine::Controller{};
        mt::engine::input() = mt::engine::InputLayer{};
        mt::engine::input().init();
        mt::engine::ticker().now = 0;
        g_hookCalls = 0;
    }
    void TearDown() override {
        front::setKeyScript("");
        front::setKeyScriptClock(nullptr);
        fx::releasePad(pad);
        pad.synthetic = false;
        in.clearKeys();
        mt::engine::input() = mt::engine::InputLayer{};
    }
};

// Enter defaults to 1.0 and Esc is set to 1.0 too, so both are due at 1.0 but come in two calls; q
// is due at 1.4. keyScriptPos counts the three entries consumed.
TEST_F(Script, DueKeysComeOneACallInOrder) {
    front::setKeyScript("Enter,Esc@1.0,q");
    clockAt(0.99);
    EXPECT_EQ(front::scriptedBiosKey(), 0);
    clockAt(1.0);
    EXPECT_EQ(front::scriptedBiosKey(), 0x0D);
    EXPECT_EQ(front::scriptedBiosKey(), 0x1B);  // also due: the next call
    EXPECT_EQ(front::scriptedBiosKey(), 0);     // q at 1.4
    clockAt(5);
    EXPECT_EQ(front::scriptedBiosKey(), 'q');
    EXPECT_EQ(front::scriptedBiosKey(), 0);  // exhausted
    EXPECT_EQ(front::keyScriptPos(), 3u);
}

// All four are due at once. getKey folds the first A to lowercase, the raw reader returns the
// second A unchanged, and getKey again folds B and passes Up as its full code.
TEST_F(Script, TheTwoReadersFoldDifferently) {
    front::setKeyScript("A@0,A@0,B@0,Up@0");
    EXPECT_EQ(front::getKey(), 'a');
    EXPECT_EQ(front::scriptedBiosKey(), 'A');
    EXPECT_EQ(front::getKey(), 'b');
    EXPECT_EQ(front::getKey(), 0x4800);
}

// A scripted H through getKey is used up and returns 0: without a hook nothing else happens, with
// one the hook runs once. The raw reader returns H itself and leaves the hook alone.
TEST_F(Script, ScriptedHShowsTheKeyReferenceThroughGetKeyOnly) {
    front::setKeyScript("H@0,H@0,H@0");
    EXPECT_EQ(front::getKey(), 0);  // no hook: nothing happens
    mt::engine::input().keyRefHook = hook;
    EXPECT_EQ(front::getKey(), 0);
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(front::scriptedBiosKey(), 'H');
    EXPECT_EQ(g_hookCalls, 1);
}

// Through getKey the Ctrl+H is mapped in the same read, so the hook runs and getKey returns 0.
TEST_F(Script, CtrlHReachesTheHookInTheSameRead) {
    mt::engine::input().keyRefHook = hook;
    front::setKeyScript("CtrlH@0");
    EXPECT_EQ(front::getKey(), 0);
    EXPECT_EQ(g_hookCalls, 1);
    // Without a hook the raw reader leaves Ctrl+H in the key queue as the
    // keyboard would.
    mt::engine::input().keyRefHook = nullptr;
    // The raw reader returns 0 for a device token and pushes key events instead; after the pump
    // exactly one Ctrl+H code is queued and Ctrl is no longer held, since both press and release
    // were sent.
    front::setKeyScript("CtrlH@0");
    EXPECT_EQ(front::scriptedBiosKey(), 0);
    mt::sys().pump();
    EXPECT_EQ(in.readKey(), 0x2308);
    EXPECT_EQ(in.readKey(), 0);
    EXPECT_FALSE(in.keyHeld(29));
}

// Every device token returns 0 and only pushes events, seven calls for seven tokens. After the
// pump: PadA holds button 0, PadLT drives axis 4 to full, Move gives travel -10 and 5, two wheel
// ups and one down net 1, and the middle click queues 0xF100 with the button released again.
TEST_F(Script, InputEventsReachTheDevices) {
    front::setKeyScript("PadA@0,PadLT@0,Move-10_5@0,WheelUp@0,WheelUp@0,WheelDown@0,MiddleClick@0");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(front::scriptedBiosKey(), 0) << i;
    EXPECT_TRUE(pad.synthetic);
    mt::sys().pump();
    EXPECT_TRUE(pad.button(0));
    EXPECT_EQ(pad.axis(4), 32767);
    int dx, dy;
    in.takeMotion(dx, dy);
    EXPECT_EQ(dx, -10);
    EXPECT_EQ(dy, 5);
    EXPECT_EQ(in.takeWheel(), 1);
    EXPECT_EQ(in.readKey(), 0xF100);
    EXPECT_EQ(in.mouseButtons(), 0);  // pressed and released

    // The release tokens undo the presses and PadLY- sets axis 1 to its negative extreme; the pad
    // is left synthetic.
    front::setKeyScript("Pad~A@0,Pad~LT@0,PadLY-@0");
    for (int i = 0; i < 3; ++i) front::scriptedBiosKey();
    mt::sys().pump();
    EXPECT_FALSE(pad.button(0));
    EXPECT_EQ(pad.axis(4), 0);
    EXPECT_EQ(pad.axis(1), -32767);
    EXPECT_TRUE(pad.synthetic);  // stays on for the run
}

// The ticker is moved 100 ticks between reads, past the 80-tick throttle.
TEST_F(Script, ScriptedPadDrivesTheBindingsThroughGetKey) {
    front::setKeyScript("PadX@0,Pad~X@0");
    mt::engine::ticker().now = 1000;
    // The pad event is pushed, pumped and mapped within the same read.
    EXPECT_EQ(front::getKey(), 'n');
    mt::engine::ticker().now = 1100;
    EXPECT_EQ(front::getKey(), 0);  // the release
    EXPECT_FALSE(pad.button(2));
}

// At 10 s a is not due, since its anchor is unset, and b behind it waits too. Rebasing at 10 makes
// a due at 12.5; b's 2.9 counts from the script start and is long past, so it follows on the next
// call.
TEST_F(Script, AnchoredEntriesWaitForTheirAnchor) {
    front::setKeyScript("a@mission+2.5,b");
    clockAt(10);
    EXPECT_EQ(front::scriptedBiosKey(), 0);  // the anchor is not set: b waits behind a
    front::rebaseKeyScript("mission");
    clockAt(12.49);
    EXPECT_EQ(front::scriptedBiosKey(), 0);
    clockAt(12.5);
    EXPECT_EQ(front::scriptedBiosKey(), 'a');
    EXPECT_EQ(front::scriptedBiosKey(), 'b');  // due at 2.9 s after the script start
    // A new script forgets every anchor.
    front::setKeyScript("c@mission+0");
    clockAt(100);
    EXPECT_EQ(front::scriptedBiosKey(), 0);
    front::rebaseKeyScript("mission");
    EXPECT_EQ(front::scriptedBiosKey(), 'c');
}

// Set at 50 s, the untimed z falls due at 51, one second later.
TEST_F(Script, TimesCountFromTheMomentTheScriptIsSet) {
    clockAt(50);
    front::setKeyScript("z");
    clockAt(50.99);
    EXPECT_EQ(front::scriptedBiosKey(), 0);
    clockAt(51);
    EXPECT_EQ(front::scriptedBiosKey(), 'z');
}

// Enter is not due until 5 s, so the read goes to the layer, whose throttle is opened by
// lastReadEmpty; at 5 s the scripted Enter is returned.
TEST_F(Script, WithoutADueKeyTheInputLayerReads) {
    front::setKeyScript("Enter@5");
    mt::engine::input().lastReadEmpty = true;
    fx::push(fx::keyEvent(SDL_SCANCODE_K, SDLK_k, KMOD_NONE));
    EXPECT_EQ(front::getKey(), 'k');
    clockAt(5);
    EXPECT_EQ(front::getKey(), 0x0D);
}

}  // namespace
