/*
 * Tests the pad Controller, which turns gamepad state into typed key codes. It covers the text
 * form of bindings, the default action table, rebinding, round trips through the settings file,
 * and per-frame mapping. The mapping tests include modifier layers, trigger and stick thresholds,
 * typematic repeat, dialog prompts, capture of new bindings and stick shaping. The Pad fixture
 * drives the global controller from synthetic SDL events and reads back what each pump typed.
 * Settings, pad, input queue, ticker and controller are all globals, so each is reset before and
 * after every test. Tests that loop over cases call SetUp and TearDown themselves, so each case
 * starts clean.
 */
#include "platform/input/controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sdl_events.h"
#include "fixtures/temp_dir.h"
#include "platform/base/settings.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace {

using mt::engine::Binding;
using mt::engine::Controller;
using mt::engine::PadAction;
using mt::engine::PadInput;

// SDL game controller button indices. LB and RB hold the default Shift and Orders modifiers, shown
// as "LB+" and "RB+".
constexpr int kA = 0, kB = 1, kX = 2, kY = 3, kBack = 4, kLB = 9, kRB = 10, kDUp = 11, kDRight = 14;

class Pad : public testing::Test {
   protected:
    // These are references to global objects, which is why SetUp and TearDown reset all of them.
    Controller& c = mt::engine::controller();
    mt::Gamepad& pad = mt::sys().pad;
    mt::Input& in = mt::sys().input;

    void SetUp() override {
        mt::settings() = mt::Settings{};
        fx::releasePad(pad);
        // With synthetic set, the controller counts the injected events as a present pad. Without
        // it and with no real pad, present() is false.
        pad.synthetic = true;
        in.clearKeys();
        mt::engine::ticker().now = 0;
        // c refers to the global controller, so it is reset by assigning a fresh object and then
        // calling init.
        c = Controller{};
        c.init();
    }
    void TearDown() override {
        fx::releasePad(pad);
        pad.synthetic = false;
        in.clearKeys();
        c = Controller{};
    }
    void button(int b, bool down) { pad.handleEvent(fx::padButton(b, down)); }
    void axis(int a, int v) { pad.handleEvent(fx::padAxis(a, v)); }
    // One Controller pump; returns the codes it typed.
    std::vector<int> step() {
        c.pump(mt::engine::InputMode::Action);
        std::vector<int> keys;
        while (in.queued() > 0) keys.push_back(in.readKey());
        return keys;
    }
    using Keys = std::vector<int>;
};

// ---- configuration texts ----

TEST(BindingText, EveryBindingSurvivesCfgAndParse) {
    // Every input with each of modifiers 0 to 2 must survive a round trip through its cfg text.
    // back starts as {A, 2}, so a parse that wrote nothing would be caught. Input 0 comes back as
    // the empty binding whatever modifier it carried.
    for (int i = 0; i < mt::engine::kPadInputCount; ++i) {
        for (uint8_t m = 0; m < 3; ++m) {
            Binding b{PadInput(i), m}, back{PadInput::A, 2};
            ASSERT_TRUE(Controller::parseBinding(Controller::bindingCfg(b), back)) << i << " " << int(m);
            if (i == 0)
                EXPECT_EQ(back, Binding{});  // unbound whatever the modifier
            else
                EXPECT_EQ(back, b) << Controller::bindingCfg(b);
        }
    }
}

TEST(BindingText, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        Binding expect;
    } cases[] = {
        {"none", true, {}},
        {"", true, {}},
        {"lt", true, {PadInput::LT, 0}},
        {"shift+dpad_up", true, {PadInput::DpadUp, 1}},
        {"orders+a", true, {PadInput::A, 2}},
        {"ly-", true, {PadInput::LyMinus, 0}},
        {"shift+", false, {}},
        {"orders+", false, {}},
        {"bogus", false, {}},
        {"Shift+a", false, {}},  // case matters
        {" a", false, {}},       // nothing is trimmed
        {"shift+orders+a", false, {}},
        {"shift+none", false, {}},
    };
    for (const Case& k : cases) {
        // Every failed case expects the empty binding, so a failed parse must clear out rather
        // than keep {X, 1}.
        Binding out{PadInput::X, 1};
        EXPECT_EQ(Controller::parseBinding(k.text, out), k.ok) << k.text;
        EXPECT_EQ(out, k.expect) << k.text;
    }
}

// Bound modifiers are shown by their button, LB or RB, and an unbound action as "-". Once Shift
// and Orders are unbound, the layers are shown by name instead.
TEST_F(Pad, DisplayTextsFollowTheModifierBindings) {
    EXPECT_EQ(Controller::bindingText(c.binding(PadAction::PostureUp)), "LB+Y");
    EXPECT_EQ(Controller::bindingText(c.binding(PadAction::OrderAtWill)), "RB+A");
    EXPECT_EQ(Controller::bindingText(c.binding(PadAction::ViewSupport3)), "-");
    EXPECT_EQ(Controller::bindingText(c.binding(PadAction::Grenade)), "LT");
    c.setBinding(PadAction::Shift, Binding{});
    c.setBinding(PadAction::Orders, Binding{});
    EXPECT_EQ(Controller::bindingText(c.binding(PadAction::PostureUp)), "Shift+Y");
    EXPECT_EQ(Controller::bindingText(c.binding(PadAction::OrderAtWill)), "Orders+A");
}

TEST_F(Pad, ActionTable) {
    // Each action entry carries its cfg name, the key code it types and its default binding.
    EXPECT_STREQ(Controller::info(PadAction::OrderVee).name, "order_vee");
    EXPECT_EQ(Controller::info(PadAction::NextGrenade).key, 0x3100);
    EXPECT_EQ(Controller::bindingCfg(Controller::info(PadAction::ViewSupport1).byDefault), "shift+dpad_up");
    EXPECT_EQ(Controller::bindingCfg(Controller::info(PadAction::Dive).byDefault), "orders+back");
}

// ---- rebinding and the settings record ----

TEST_F(Pad, SetBindingUnbindsTheOldOwner) {
    c.setBinding(PadAction::NextWeapon, Binding{PadInput::DpadRight, 0});
    // Right owned plain dpad_right, so it loses the binding and is left unbound.
    EXPECT_EQ(c.binding(PadAction::Right), Binding{});
    EXPECT_EQ(c.binding(PadAction::NextWeapon), (Binding{PadInput::DpadRight, 0}));
    // Orders+dpad_right (order_join) is another binding and stays.
    EXPECT_EQ(c.binding(PadAction::OrderJoin), (Binding{PadInput::DpadRight, 2}));
    c.resetDefaults();
    // A modifier action drops the modifier, then takes plain x from next_weapon.
    c.setBinding(PadAction::Shift, Binding{PadInput::X, 2});
    // The modifier of {X, 2} is dropped, leaving plain X.
    EXPECT_EQ(c.binding(PadAction::Shift), (Binding{PadInput::X, 0}));
    EXPECT_EQ(c.binding(PadAction::NextWeapon), Binding{});
    c.resetDefaults();
    // resetDefaults gives next_weapon its plain X back.
    EXPECT_EQ(c.binding(PadAction::NextWeapon), (Binding{PadInput::X, 0}));
}

TEST_F(Pad, BindingsReadBackThroughTheSettingsFile) {
    fx::TempDir dir;
    mt::setSettingsDir(dir.str());
    c.setBinding(PadAction::NextWeapon, Binding{PadInput::DpadRight, 0});
    c.setBinding(PadAction::Quit, Binding{PadInput::Guide, 1});
    // Writes one text per action, "none" for an unbound one, so the map's size equals
    // kActionCount.
    c.storeToSettings();
    EXPECT_EQ(mt::settings().bindings["next_weapon"], "dpad_right");
    EXPECT_EQ(mt::settings().bindings["right"], "none");
    EXPECT_EQ(mt::settings().bindings.size(), size_t(mt::engine::kActionCount));
    const auto written = c.actionBindings;
    const auto texts = mt::settings().bindings;
    ASSERT_TRUE(mt::saveSettings());

    // Settings and bindings are wiped before the reload, so the match must come from the file.
    mt::settings() = mt::Settings{};
    c.resetDefaults();
    ASSERT_TRUE(mt::loadSettings());
    EXPECT_EQ(mt::settings().bindings, texts);
    c.loadFromSettings();
    EXPECT_EQ(c.actionBindings, written);
    // Clears the directory set above before the temporary one is removed.
    mt::setSettingsDir("");
}

TEST_F(Pad, LoadingKeepsDefaultsForBadTexts) {
    auto& map = mt::settings().bindings;
    map["move"] = "lt";                  // not a stick: default stays
    map["camera"] = "shift+left_stick";  // a stick, modifier dropped
    map["grenade"] = "bogus";            // warned, default stays
    map["cancel"] = "none";
    map["select"] = "orders+x";  // no duplicate check on load
    map["unknown_action"] = "a";
    c.loadFromSettings();
    EXPECT_EQ(c.binding(PadAction::Move), (Binding{PadInput::LeftStick, 0}));
    EXPECT_EQ(c.binding(PadAction::Camera), (Binding{PadInput::LeftStick, 0}));
    EXPECT_EQ(c.binding(PadAction::Grenade), (Binding{PadInput::LT, 0}));
    EXPECT_EQ(c.binding(PadAction::Cancel), Binding{});
    // Select now shares orders+x with order_at_target, which keeps its default; nothing on load
    // removes the duplicate.
    EXPECT_EQ(c.binding(PadAction::Select), (Binding{PadInput::X, 2}));
    EXPECT_EQ(c.binding(PadAction::OrderAtTarget), (Binding{PadInput::X, 2}));
    map.clear();
    map["move"] = "none";
    // The map now names only move, and "none" unbinds it.
    c.loadFromSettings();
    EXPECT_EQ(c.binding(PadAction::Move), Binding{});
}

// A binding the file gives that names no input is warned of with its bytes
// shown: a NUL byte cut the value short and it read as ''.
TEST_F(Pad, ABadBindingIsWarnedWithItsBytesShown) {
    struct Case {
        const char* what;
        std::string value;  // as the file holds it
        std::string shown;
    };
    // Bytes that cannot be shown are written as \x with two lower-case hex digits.
    const Case cases[] = {
        {"a word", "bogus", "bogus"},
        {"a NUL byte", std::string("l\0t", 3), "l\\x00t"},
        {"a NUL byte first", std::string("\0lt", 3), "\\x00lt"},
        {"another control byte", "l\x01t", "l\\x01t"},
        {"a stray high byte", "lt\xff", "lt\\xff"},
        // A long value is quoted by its first 40 bytes, and its length.
        {"40 bytes", std::string(40, 'x'), std::string(40, 'x')},
        {"41 bytes", std::string(41, 'x'), std::string(40, 'x') + "'... (41 bytes)"},
        {"200000 bytes, control bytes among them", std::string(39, 'y') + std::string(199961, '\x01'),
         std::string(39, 'y') + "\\x01'... (200000 bytes)"},
    };
    fx::TempDir dir;
    mt::setSettingsDir(dir.str());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case writes a fresh cfg file and reloads it, so no case sees another's value.
        dir.write("zuveride.cfg", "bind_grenade = " + k.value + "\n");
        mt::settings() = mt::Settings{};
        ASSERT_TRUE(mt::loadSettings());
        testing::internal::CaptureStderr();
        c.loadFromSettings();
        // The quote is closed right after the value, except when the value was cut short. Then the
        // closing quote comes before "..." and the byte count, as in "xxxx'... (41 bytes)".
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[warn] zuveride.cfg: bind_grenade: unknown input '" + k.shown +
                      (k.shown.ends_with(")") ? "" : "'") + "\n");
        // Each refused value leaves grenade at its default LT.
        EXPECT_EQ(c.binding(PadAction::Grenade), (Binding{PadInput::LT, 0}));
    }
    mt::setSettingsDir("");
}

// ---- per-frame mapping ----

TEST_F(Pad, ModifierLayersTypeOnlyTheirAction) {
    struct Case {
        const char* what;
        int modifier;  // button held first, -1 none
        // -104 gives axis 4 and -105 gives axis 5, the SDL left and right triggers. Plain RT and
        // RS type nothing and instead set heldFlags to 1 and 2.
        int press;     // button or, below 0, an axis index - 100
        Keys keys;
        uint32_t flags;
    } cases[] = {
        {"LB+A", kLB, kA, {0x3B00}, 0}, {"RB+A", kRB, kA, {'w'}, 0}, {"LB+Y", kLB, kY, {'+'}, 0},
        {"Y", -1, kY, {'-'}, 0},        {"LT", -1, -104, {'g'}, 0},  {"RT", -1, -105, {}, 1},
        {"LB+RT", kLB, -105, {'['}, 0}, {"RS", -1, 8, {}, 2},        {"RB+Back", kRB, kBack, {'q'}, 0},
    };
    for (const Case& k : cases) {
        // Each case gets fresh globals, since TEST_F runs SetUp and TearDown only once around the
        // whole loop.
        SetUp();
        if (k.modifier >= 0) button(k.modifier, true);
        EXPECT_EQ(step(), Keys{}) << k.what;  // the modifier alone types nothing
        if (k.press >= 0)
            button(k.press, true);
        else
            axis(-k.press - 100, 32767);
        EXPECT_EQ(step(), k.keys) << k.what;
        EXPECT_EQ(c.heldFlags, k.flags) << k.what;
        // A third pump with the input still held must type nothing.
        EXPECT_EQ(step(), Keys{}) << k.what;  // once per press
        TearDown();
    }
}

TEST_F(Pad, ReleasingTheModifierMakesANewPlainPress) {
    button(kLB, true);
    step();
    button(kA, true);
    EXPECT_EQ(step(), Keys{0x3B00});
    EXPECT_EQ(c.heldFlags, 0u);
    button(kLB, false);
    // A, still held, now counts as a plain hold. It types nothing but sets heldFlags to 1, as the
    // plain layer gives.
    EXPECT_EQ(step(), Keys{});
    EXPECT_EQ(c.heldFlags, 1u);
}

TEST_F(Pad, BothModifiersHeldMeanShift) {
    button(kLB, true);
    button(kRB, true);
    step();
    // With both shoulders held, heldModifier is 1, the Shift layer, so A types the same 0x3B00 as
    // LB+A.
    EXPECT_EQ(c.heldModifier, 1);
    button(kA, true);
    EXPECT_EQ(step(), Keys{0x3B00});
}

TEST_F(Pad, TriggersAndSticksCountBeyondHalfTravel) {
    // 16384 on the right trigger is exactly half travel and is not held, while 16385 is. -16385 on
    // left Y counts as LyMinus.
    axis(5, 16384);
    axis(1, -16385);
    step();
    EXPECT_FALSE(c.held(PadInput::RT));
    EXPECT_TRUE(c.held(PadInput::LyMinus));
    EXPECT_FALSE(c.held(PadInput::None));
    axis(5, 16385);
    step();
    EXPECT_TRUE(c.held(PadInput::RT));
    // The two set bits are those of LyMinus and RT.
    EXPECT_EQ(c.curInputs, (1u << 8) | (1u << 20));
}

TEST_F(Pad, TypematicRepeatOfHeldDpad) {
    button(kDUp, true);
    std::vector<int> typedAt;
    for (int t = 0; t <= 170; ++t) {
        mt::engine::ticker().now = 1000 + t;
        for (int k : step()) {
            EXPECT_EQ(k, 0x4800);
            typedAt.push_back(t);
        }
    }
    // The first code comes on the press. The first repeat comes 128 ticks later, and then one
    // comes every 8 ticks.
    EXPECT_EQ(typedAt, (std::vector<int>{0, 128, 136, 144, 152, 160, 168}));
    // Actions that do not repeat type once however long they are held.
    button(kDUp, false);
    button(kX, true);
    int n = 0;
    // X, held for 400 ticks, types once, since its action does not repeat.
    for (int t = 0; t < 400; t += 4) {
        mt::engine::ticker().now = 2000 + t;
        n += int(step().size());
    }
    EXPECT_EQ(n, 1);
}

TEST_F(Pad, PromptsMapSelectAndCancelOnly) {
    struct Case {
        Controller::Dialog dialog;
        int button;
        Keys keys;
    } cases[] = {
        {Controller::kYesNoDialog, kA, {'y'}},     {Controller::kYesNoDialog, kB, {'n'}},
        {Controller::kEnterEscDialog, kA, {0x0D}}, {Controller::kEnterEscDialog, kB, {0x1B}},
        {Controller::kEnterEscDialog, kX, {}},     {Controller::kYesNoDialog, kDUp, {}},
    };
    for (const Case& k : cases) {
        SetUp();
        {
            // While the scope lives, only A and B type: y and n, or Enter 0x0D and Esc 0x1B. X and
            // the dpad type nothing.
            Controller::DialogScope scope(k.dialog);
            button(k.button, true);
            EXPECT_EQ(step(), k.keys) << k.button;
            EXPECT_EQ(c.heldFlags, 0u);
            mt::engine::ticker().now = 500;  // no repeats in a prompt
            EXPECT_EQ(step(), Keys{});
        }
        // Leaving the scope restores kNoDialog.
        EXPECT_EQ(c.dialog, Controller::kNoDialog);
        TearDown();
    }
}

TEST_F(Pad, CaptureTakesFreshPressesWithTheirModifier) {
    button(kA, true);
    step();
    c.beginCapture();
    // A, held before capture began, must not be captured. Only presses made after arming count.
    step();  // arms; A was already held
    step();
    Binding b;
    EXPECT_FALSE(c.captured(b));
    button(kX, true);
    EXPECT_EQ(step(), Keys{});
    ASSERT_TRUE(c.captured(b));
    EXPECT_EQ(b, (Binding{PadInput::X, 0}));
    // A capture is handed out once; the second call finds nothing.
    EXPECT_FALSE(c.captured(b));  // once
    button(kLB, true);
    EXPECT_EQ(step(), Keys{});
    EXPECT_FALSE(c.captured(b));  // a modifier alone is never captured
    button(kDUp, true);
    EXPECT_EQ(step(), Keys{});
    ASSERT_TRUE(c.captured(b));
    // DpadUp pressed while LB is held is captured with modifier 1.
    EXPECT_EQ(b, (Binding{PadInput::DpadUp, 1}));
    // Still held at the end: nothing acts until every input is let go.
    c.endCapture();
    // After capture the controller stays muted until every input is up. Releasing three of the
    // four keeps it muted while A is held.
    EXPECT_TRUE(c.muted);
    button(kLB, false);
    button(kDUp, false);
    button(kX, false);
    EXPECT_EQ(step(), Keys{});  // A still held
    EXPECT_EQ(c.heldFlags, 0u);
    button(kA, false);
    step();
    EXPECT_FALSE(c.muted);
    button(kX, true);
    // Once everything was released, a fresh X press types again.
    EXPECT_EQ(step(), Keys{'n'});
}

TEST_F(Pad, NothingWithoutAPad) {
    // With the pad disabled in settings, the controller reads no inputs, types nothing and reports
    // a centred stick.
    mt::settings().pad_enabled = false;
    button(kX, true);
    axis(0, 32767);
    EXPECT_EQ(step(), Keys{});
    EXPECT_EQ(c.curInputs, 0u);
    EXPECT_FALSE(c.present());
    int x, y, my;
    c.stick(x, y, my);
    EXPECT_EQ(x, 0);
    mt::settings().pad_enabled = true;
    pad.synthetic = false;
    EXPECT_FALSE(c.present());  // no real pad open either
}

TEST_F(Pad, QueueHoldsAtMostSixteenTypedCodes) {
    // Of 20 codes typed with nothing read, 16 stay queued.
    for (int i = 0; i < 20; ++i) c.typeKey(0x0067);
    EXPECT_EQ(in.queued(), 16);
}

// ---- stick shaping ----

TEST_F(Pad, StickShaping) {
    struct Case {
        // Axis values run from -32768 to 32767. Results run from -128 to 127 at the extremes, and
        // a full diagonal gives 91 on each axis. A dead zone of 99 is limited to 60, so 16000
        // reads 0. Sensitivity 10 is limited to 25, so full travel gives 32, about a quarter of
        // 127, and a dead zone of -5 becomes 0. At sensitivity 200, 16000 reads 33 against 17 at
        // 100.
        int ax, ay, deadZone, sensitivity, x, y;
    } cases[] = {
        {32767, 0, 20, 100, 127, 0},     {-32768, 0, 20, 100, -128, 0},
        {16000, 0, 20, 100, 17, 0},      {24000, 0, 20, 100, 57, 0},
        {32767, 32767, 20, 100, 91, 91}, {32767, 0, 60, 100, 127, 0},
        {6000, 0, 20, 100, 0, 0},        {0, 0, 0, 100, 0, 0},
        {16000, 0, 20, 200, 33, 0},      {16000, 0, 99, 100, 0, 0},  // dead zone limited to 60
        {32767, 0, -5, 10, 32, 0},                                   // limited to 0 and 25
    };
    for (const Case& k : cases) {
        mt::settings().pad_dead_zone = k.deadZone;
        mt::settings().pad_sensitivity = k.sensitivity;
        axis(2, k.ax);
        axis(3, k.ay);
        int x = -1, y = -1;
        // Axes 2 and 3 are the SDL right stick.
        c.stickValue(2, 3, x, y);
        EXPECT_EQ(x, k.x) << k.ax << "," << k.ay << " dz " << k.deadZone;
        EXPECT_EQ(y, k.y) << k.ax << "," << k.ay << " dz " << k.deadZone;
    }
    int x = -1, y = -1;
    // Axis indices that do not exist read as 0, 0.
    c.stickValue(9, -1, x, y);  // no such axes
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Pad, CombinedStickAddsCameraAndReportsMoveY) {
    axis(0, 32767);   // move right
    axis(1, -32767);  // move up
    axis(2, 32767);   // camera right
    int x, y, moveY;
    // x sums the move and camera sticks and is limited to 127. moveY is the move stick's Y alone.
    c.stick(x, y, moveY);
    EXPECT_EQ(x, 127);  // 91 + 127 limited
    EXPECT_EQ(y, -91);
    EXPECT_EQ(moveY, -91);
    c.setBinding(PadAction::Move, Binding{PadInput::RightStick, 0});
    c.setBinding(PadAction::Camera, Binding{});
    c.stick(x, y, moveY);
    EXPECT_EQ(x, 127);
    // With move on the right stick, whose Y is 0, moveY is 0; camera is unbound.
    EXPECT_EQ(moveY, 0);
    c.beginCapture();
    c.stick(x, y, moveY);
    // During capture the stick reads centred.
    EXPECT_EQ(x, 0);
}

}  // namespace
