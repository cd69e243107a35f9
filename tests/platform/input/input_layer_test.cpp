/*
 * Drives the engine's input layer end to end: synthetic SDL keyboard, mouse and gamepad events are
 * pushed, the shared system pump and Input turn them into queued codes and state, and getKey,
 * pollBiosKey and getMotion are read at tick values set on the global ticker. The fixture works on
 * process-wide singletons, so SetUp and TearDown reset settings, pad, key queue, mouse buttons,
 * motion, controller and clock, and swap in a fresh layer before init. Table tests call SetUp and
 * TearDown by hand for each case so every case starts from that same state.
 */
#include "platform/input/input_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/sdl_events.h"
#include "platform/input/controller.h"
#include "platform/base/settings.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace {

using mt::engine::InputMode;

// Codes as getKey hands them to the game: Enter and Space as their characters, Up and Down as
// their full two-byte codes with no character.
constexpr int kEnter = 0x0D, kSpace = 0x20, kUp = 0x4800, kDown = 0x5000;

// The input layer over the real event pump, fed with synthetic SDL events
// and driven by setting the game clock.
class Layer : public testing::Test {
   protected:
    // Must report ok before any event is pushed; SetUp asserts this first and stops the test
    // otherwise.
    fx::EventSession sdl;
    // References to the global layer and Input, so assignments below replace the objects the
    // engine itself reads.
    mt::engine::InputLayer& layer = mt::engine::input();
    mt::Input& in = mt::sys().input;

    // Order matters: settings and device state are reset before the layer is rebuilt and init runs
    // on them, and mouseEnabled is set after init.
    void SetUp() override {
        ASSERT_TRUE(sdl.ok());
        mt::settings() = mt::Settings{};
        reset();
        layer = mt::engine::InputLayer{};
        layer.init();
        layer.mouseEnabled = true;
        g_hookCalls = 0;
    }
    void TearDown() override {
        reset();
        layer = mt::engine::InputLayer{};
    }
    // Static so it can run before the layer is rebuilt; it sends button-up events rather than
    // touching state, so Input's own bookkeeping stays consistent. The 320 and 200 are the mouse
    // page size also used in input_test.
    static void reset() {
        mt::Gamepad& pad = mt::sys().pad;
        fx::releasePad(pad);
        pad.synthetic = false;
        mt::Input& in = mt::sys().input;
        in.clearKeys();
        // A button left down by an earlier test would keep repeating Enter or Space into the next
        // one.
        for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE})
            in.handleEvent(fx::mouseButton(b, false), 320, 200);
        // Drains travel left from earlier events so getMotion starts at zero.
        int dx, dy;
        in.takeMotion(dx, dy);
        mt::engine::controller() = mt::engine::Controller{};
        mt::engine::ticker().now = 0;
    }
    // synthetic must be on before init runs again, or the layer is initialised without the pad.
    void usePad() {
        mt::sys().pad.synthetic = true;
        layer.init();
    }
    // The layer times its throttle and repeats from the ticker, so the clock is set before each
    // read.
    int keyAt(int now) {
        mt::engine::ticker().now = now;
        return layer.getKey();
    }
    // getKey once a tick over [from, to]; the ticks at which keys came, with
    // the keys.
    std::vector<std::pair<int, int>> run(int from, int to) {
        std::vector<std::pair<int, int>> got;
        // One read per tick with no gaps; only non-zero results are recorded, paired with their
        // tick.
        for (int t = from; t <= to; ++t)
            if (int k = keyAt(t)) got.emplace_back(t, k);
        return got;
    }
    static void type(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) { fx::push(fx::keyEvent(sc, sym, mod)); }
    // Only lowercase a to z: the scan code is offset from A by the letter's distance from 'a'.
    static void typeLetter(char c) { type(SDL_Scancode(SDL_SCANCODE_A + (c - 'a')), SDL_Keycode(c)); }
    static void typeCtrlH() { type(SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL); }

    // Counts keyRefHook calls; SetUp zeroes it for each test.
    static inline int g_hookCalls = 0;
    static void hook() { ++g_hookCalls; }
    using Hits = std::vector<std::pair<int, int>>;
};

// ---- keyboard ----

TEST_F(Layer, KeyboardIsReadOnceEvery80TicksAndTheRestDropped) {
    // Both keys are queued before the first read at 1000.
    typeLetter('a');
    typeLetter('b');
    EXPECT_EQ(keyAt(1000), 'a');
    EXPECT_EQ(in.queued(), 0);  // 'b' went with the read
    typeLetter('c');
    EXPECT_EQ(keyAt(1040), 0);  // within 80 ticks: lost
    EXPECT_EQ(keyAt(1080), 0);
    // The read at 1080 found the queue empty, which lets the next key through at 1081 without
    // waiting 80 ticks; the read at 1100 is only 19 ticks later and not empty, so 'e' is dropped.
    typeLetter('d');  // after an empty read: delivered at once
    EXPECT_EQ(keyAt(1081), 'd');
    typeLetter('e');
    EXPECT_EQ(keyAt(1100), 0);
}

// Empty read at 1000, key at 1100: the timer restarts at 1100, so 'b' at 1150 (50 ticks, and not
// an empty read) is dropped while 'c' at 1180 (80 ticks) arrives.
TEST_F(Layer, ThrottleTimerRestartsEvenWhenTheEmptyFlagWouldLetTheKeyThrough) {
    EXPECT_EQ(keyAt(1000), 0);  // empty read at 1000
    typeLetter('a');
    EXPECT_EQ(keyAt(1100), 'a');  // the timer restarts here, at 1100
    typeLetter('b');
    EXPECT_EQ(keyAt(1150), 0);  // 50 ticks since 1100
    typeLetter('c');
    EXPECT_EQ(keyAt(1180), 'c');
}

TEST_F(Layer, CodesAsTheGameSeesThem) {
    struct Case {
        const char* what;
        InputMode mode;
        SDL_Scancode sc;
        SDL_Keycode sym;
        Uint16 mod;
        int code;
    } cases[] = {
        {"Shift+A", InputMode::Menu, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 'a'},
        {"Caps a", InputMode::Action, SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, 'a'},
        {"Space menu", InputMode::Menu, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, kSpace},
        {"Space action", InputMode::Action, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 'm'},
        {"Space map", InputMode::Map, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 'm'},
        {"Enter", InputMode::Menu, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, kEnter},
        {"Up", InputMode::Action, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, kUp},
        {"F1", InputMode::Action, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0x3B00},
        {"Alt+N", InputMode::Action, SDL_SCANCODE_N, SDLK_n, KMOD_LALT, 0x3100},
        {"Shift+1", InputMode::Menu, SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, '!'},
        {"Ctrl+H without a hook", InputMode::Menu, SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL, 0},
    };
    // lastReadEmpty is forced each case so the throttle never drops a case's key, all read at the
    // same tick 5000. The table shows letters folded to lowercase under Shift or Caps, Space
    // becoming 'm' outside menus, and Ctrl+H giving nothing when no hook is set.
    for (const Case& c : cases) {
        layer.mode = c.mode;
        layer.lastReadEmpty = true;
        type(c.sc, c.sym, c.mod);
        EXPECT_EQ(keyAt(5000), c.code) << c.what;
    }
}

// The middle click arrives first though 'a' was typed before it, and 'a' still comes one tick
// later.
TEST_F(Layer, MiddleClickComesBeforeKeys) {
    typeLetter('a');
    fx::push(fx::mouseButton(SDL_BUTTON_MIDDLE, true));
    fx::push(fx::mouseButton(SDL_BUTTON_MIDDLE, false));
    EXPECT_EQ(keyAt(1000), 0xF100);
    EXPECT_EQ(keyAt(1001), 'a');
}

// One read runs the hook once and throws away the keys typed before and after Ctrl+H; a later read
// finds nothing and does not call the hook again.
TEST_F(Layer, CtrlHRunsTheHookAndEmptiesTheQueue) {
    layer.keyRefHook = hook;
    typeLetter('a');
    typeCtrlH();
    typeLetter('b');
    EXPECT_EQ(keyAt(1000), 0);
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(in.queued(), 0);
    EXPECT_EQ(keyAt(2000), 0);
    EXPECT_EQ(g_hookCalls, 1);
}

// Ctrl+H comes back as its raw code with no hook involved, a letter as the character, Up as its
// full code, and all three in consecutive calls with no tick change.
TEST_F(Layer, PollBiosKeyIsUnthrottled) {
    typeCtrlH();
    typeLetter('a');
    type(SDL_SCANCODE_UP, SDLK_UP);
    mt::sys().pump();
    EXPECT_EQ(layer.pollBiosKey(), 0x2308);
    EXPECT_EQ(layer.pollBiosKey(), 'a');
    EXPECT_EQ(layer.pollBiosKey(), kUp);
    EXPECT_EQ(layer.pollBiosKey(), 0);
}

// ---- pad ----

TEST_F(Layer, PadSelectRepeatsEnterEvery80Ticks) {
    // A held Select gives Enter at once and then every 80 ticks: 1000, 1080, 1160, 1240.
    usePad();
    layer.mode = InputMode::Action;
    fx::push(fx::padButton(0, true));
    EXPECT_EQ(run(1000, 1250), (Hits{{1000, kEnter}, {1080, kEnter}, {1160, kEnter}, {1240, kEnter}}));
}

TEST_F(Layer, PadButton2RepeatsSpaceByMode) {
    struct Case {
        InputMode mode;
        Hits hits;
    } cases[] = {
        // Outside menus the emulated Space reaches the game as itself.
        {InputMode::Action, {{1000, kSpace}, {1256, kSpace}}},
        {InputMode::Map, {{1000, kSpace}, {1256, kSpace}}},
        {InputMode::Menu, {{1000, kSpace}, {1080, kSpace}, {1160, kSpace}, {1240, kSpace}}},
    };
    // Outside menus Space repeats only every 256 ticks (1000, then 1256); in a menu every 80.
    for (const Case& c : cases) {
        SetUp();
        usePad();
        layer.mode = c.mode;
        fx::push(fx::padButton(8, true));
        EXPECT_EQ(run(1000, 1300), c.hits) << int(c.mode);
        TearDown();
    }
}

// With both buttons held neither repeat fires over the whole 300 ticks.
TEST_F(Layer, PadSelectAndButton2TogetherGiveNothing) {
    usePad();
    fx::push(fx::padButton(0, true));
    fx::push(fx::padButton(8, true));
    EXPECT_EQ(run(1000, 1300), Hits{});
}

TEST_F(Layer, StickTravelAndMotionByMode) {
    struct Case {
        const char* what;
        InputMode mode;
        int axis, value;
        Hits hits;
        int dx, dy;
    } cases[] = {
        {"LS up, action", InputMode::Action, 1, -32767, {{1000, kUp}, {1096, kUp}, {1192, kUp}}, 0, -7},
        {"LS down, action", InputMode::Action, 1, 32767, {{1000, kDown}, {1096, kDown}, {1192, kDown}}, 0, 6},
        {"LS right, action", InputMode::Action, 0, 32767, {}, 12, 0},
        {"LS half right, action", InputMode::Action, 0, 16000, {}, 2, 0},
        {"LS in the dead zone", InputMode::Action, 0, 4000, {}, 0, 0},
        {"RS left, action", InputMode::Action, 2, -32767, {}, -13, 0},
        {"RS down, action", InputMode::Action, 3, 32767, {}, 0, 6},
        {"LS right, menu", InputMode::Menu, 0, 32767, {}, 25, 0},
        {"LS left, menu", InputMode::Menu, 0, -32767, {}, -25, 0},
        {"LS down, map", InputMode::Map, 1, 32767, {}, 0, 25},
    };
    // Only the left stick's vertical axis types Up or Down, every 96 ticks in action mode; other
    // axes only move the virtual mouse. Travel is mode dependent and not symmetric: full left
    // stick right gives 12 and right stick left gives -13 in action, while menu and map give 25. A
    // value of 4000 falls in the dead zone.
    for (const Case& c : cases) {
        SetUp();
        usePad();
        layer.mode = c.mode;
        fx::push(fx::padAxis(c.axis, c.value));
        EXPECT_EQ(run(1000, 1200), c.hits) << c.what;
        // Filled with -99 first so a getMotion that leaves them untouched fails the check.
        int dx = -99, dy = -99;
        layer.getMotion(dx, dy);
        EXPECT_EQ(dx, c.dx) << c.what;
        EXPECT_EQ(dy, c.dy) << c.what;
        TearDown();
    }
}

// The setting is turned off after usePad's init, yet reads still give nothing and padPresent ends
// false.
TEST_F(Layer, PadDisabledInTheSettingsGivesNothing) {
    usePad();
    mt::settings().pad_enabled = false;
    fx::push(fx::padButton(0, true));
    fx::push(fx::padAxis(1, -32767));
    EXPECT_EQ(run(1000, 1300), Hits{});
    EXPECT_FALSE(layer.padPresent);
}

// ---- mouse ----

TEST_F(Layer, MouseButtonsRepeatEnterAndSpace) {
    // A held left button repeats Enter every 80 ticks from the first read.
    layer.mode = InputMode::Action;
    fx::push(fx::mouseButton(SDL_BUTTON_LEFT, true));
    EXPECT_EQ(run(1000, 1100), (Hits{{1000, kEnter}, {1080, kEnter}}));
    // Both held: Enter while its timer allows, Space otherwise.
    fx::push(fx::mouseButton(SDL_BUTTON_RIGHT, true));
    // At 1101 Enter's timer is not due (21 ticks after 1080), so Space goes out; Space then waits
    // past 1300 in action mode while Enter keeps its 1160, 1240 slots.
    EXPECT_EQ(run(1101, 1300), (Hits{{1101, kSpace}, {1160, kEnter}, {1240, kEnter}}));
    fx::push(fx::mouseButton(SDL_BUTTON_LEFT, false));
    layer.mode = InputMode::Menu;
    // Without this reset Space would still be on the action-mode timer from 1101; after it, Space
    // comes at once at 1301 and then every 80 ticks in the menu.
    layer.resetButton2Timers();
    EXPECT_EQ(run(1301, 1400), (Hits{{1301, kSpace}, {1381, kSpace}}));
}

TEST_F(Layer, RepeatTimersRestartOnRequest) {
    fx::push(fx::mouseButton(SDL_BUTTON_LEFT, true));
    mt::engine::ticker().now = 5000;
    layer.resetRepeatTimers();
    // The reset at 5000 makes the first Enter wait a full 80 ticks to 5080 instead of coming at
    // 5000.
    EXPECT_EQ(run(5000, 5100), (Hits{{5080, kEnter}}));
}

TEST_F(Layer, MouseVerticalTravelTypesUpAndDownInTheMissionView) {
    struct Case {
        InputMode mode;
        int yrel;
        int key;
    } cases[] = {
        {InputMode::Action, 100, kDown}, {InputMode::Action, -87, kUp}, {InputMode::Action, 86, 0},
        {InputMode::Action, -86, 0},     {InputMode::Menu, 100, 0},     {InputMode::Map, -100, 0},
    };
    // Timers reset at 1000 and the check comes at 1096, one 96-tick interval later. Only action
    // mode types keys, and only for vertical travel of 87 or more either way: 86 gives nothing.
    // After the check the virtual mouse is back at 105.
    for (const Case& c : cases) {
        SetUp();
        layer.mode = c.mode;
        mt::engine::ticker().now = 1000;
        layer.resetRepeatTimers();
        fx::push(fx::mouseMotion(0, c.yrel));
        EXPECT_EQ(keyAt(1096), c.key) << c.yrel;
        if (c.mode == InputMode::Action) {
            EXPECT_EQ(layer.mouseY, 105);  // re-centred by the check
        }
        TearDown();
    }
}

TEST_F(Layer, MouseMotionIsBoundedAndRecentred) {
    struct Case {
        InputMode mode;
        int xrel, yrel, dx, dy;
    } cases[] = {
        {InputMode::Action, 300, 0, 12, 0},       {InputMode::Menu, 300, 0, 106, 0},
        {InputMode::Map, -300, -300, -105, -105}, {InputMode::Action, 2, 0, 0, 0},
        {InputMode::Action, -24, 30, -3, 30},     {InputMode::Menu, 2, -1, 2, -1},
    };
    // No SetUp per case: each case relies on the previous one having been re-centred. pump
    // delivers the motion before getMotion reads it. Action mode caps travel at 12 across and
    // drops 2, turning -24 into -3, but passes a vertical 30; menu and map allow up to 106 and
    // -105.
    for (const Case& c : cases) {
        layer.mode = c.mode;
        fx::push(fx::mouseMotion(c.xrel, c.yrel));
        mt::sys().pump();
        int dx, dy;
        layer.getMotion(dx, dy);
        EXPECT_EQ(dx, c.dx) << c.xrel;
        EXPECT_EQ(dy, c.dy) << c.yrel;
        EXPECT_EQ(layer.mouseX, 105);
    }
}

// In a menu two reads gather 50 then 100 of horizontal travel, but mouseX stops at 211, 106 past
// the centre 105; mouseY is 105 plus 20. getKey does not re-centre, so getMotion then reports 106
// and 20.
TEST_F(Layer, GetKeyOnlyAccumulatesTheVirtualMouse) {
    layer.mode = InputMode::Menu;
    fx::push(fx::mouseMotion(50, 20));
    keyAt(1000);
    fx::push(fx::mouseMotion(100, 0));
    keyAt(1001);
    EXPECT_EQ(layer.mouseX, 211);
    EXPECT_EQ(layer.mouseY, 125);
    int dx, dy;
    layer.getMotion(dx, dy);
    EXPECT_EQ(dx, 106);
    EXPECT_EQ(dy, 20);
}

// With the mouse off and no pad, button and motion give no keys and no motion over 200 ticks,
// while a typed key still arrives.
TEST_F(Layer, MouseDisabledWithoutPadGivesOnlyTheKeyboard) {
    layer.mouseEnabled = false;
    fx::push(fx::mouseButton(SDL_BUTTON_LEFT, true));
    fx::push(fx::mouseMotion(300, 300));
    EXPECT_EQ(run(1000, 1200), Hits{});
    int dx, dy;
    layer.getMotion(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    typeLetter('z');
    EXPECT_EQ(keyAt(1300), 'z');
}

}  // namespace
