// --test-pad: the pad path from SDL's event queue through the event pump, the
// gamepad state, the Controller and the input layer, checked end to end
// against the default bindings with a synthetic pad in real time. Each case
// is one acceptance rule of the pad mapping; any failure gives exit code 1.
#include <cstdio>
#include <string>
#include <utility>

#include "platform/input/controller.h"
#include "platform/commands/test_pad.h"
#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/input/input_layer.h"
#include "platform/base/settings.h"
#include "platform/system.h"

namespace mt::padtest {
namespace {

using engine::Binding;
using engine::Controller;
using engine::InputMode;
using engine::PadAction;
using engine::PadInput;

constexpr InputMode kAction = InputMode::Action, kMenu = InputMode::Menu, kMap = InputMode::Map;

// SDL game-controller buttons and axes.
constexpr int kA = 0, kB = 1, kX = 2, kY = 3, kBack = 4, kStart = 6, kLS = 7, kRS = 8, kLB = 9, kRB = 10;
constexpr int kDUp = 11, kDDown = 12, kDRight = 14;
constexpr int kLeftX = 0, kLeftY = 1, kRightX = 2, kRightY = 3, kLT = 4, kRT = 5;
// Full travel up or left, the mirror of 32767.
constexpr int kFullNegative = -32767;

constexpr int kKeyEnter = 0x000D, kEsc = 0x001B, kSpace = 0x0020, kUp = 0x4800, kDown = 0x5000;

int g_failures = 0;

void print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void report(const std::string& name, const Sample& s, bool ok, const std::string& expect) {
    if (!ok) ++g_failures;
    print(sampledLine(ok, name, s, expect));
}

void report(const std::string& name, bool ok) {
    if (!ok) ++g_failures;
    print(plainLine(ok, name));
}

// Runs frames and throws the sample away, so whatever a previous case left behind is used up here
// rather than counted by the next case.
void settle(double seconds, InputMode mode) { runFrames(seconds, mode); }

// A button held for `seconds`, then released.
Sample hold(int button, double seconds, InputMode mode) {
    buttonDown(button);
    Sample s = runFrames(seconds, mode);
    buttonUp(button);
    return s;
}

// An axis held at `value` for `seconds`, then centred.
Sample holdAxis(int axis, int value, double seconds, InputMode mode) {
    setAxis(axis, value);
    Sample s = runFrames(seconds, mode);
    setAxis(axis, 0);
    return s;
}

void buttonCases() {
    // Run lengths are wall time, so the number of frames and of repeats varies from run to run.
    // Each held case therefore accepts a range of key counts rather than one exact count.
    Sample s = hold(kA, 1.0, kAction);
    report("A held 1 s", s, s.allOf(kKeyEnter, 2, 4), "Enter x2..4");
    settle(0.45, kAction);

    struct Tap {
        const char* name;
        int button;
        int code;
    };
    // Each tap runs 0.5 s in total: 0.05 s down, then 0.45 s up. It must yield exactly one key and
    // nothing else.
    static constexpr Tap kTaps[] = {{"B", kB, kEsc},
                                    {"X", kX, 0x006E},
                                    {"Y", kY, 0x002D},
                                    {"Start", kStart, 0x1900},
                                    {"Back", kBack, 0x006D},
                                    {"LS click", kLS, 0x0009},
                                    {"D-pad right", kDRight, 0x4D00}};
    char name[64], expect[32];
    for (const Tap& t : kTaps) {
        s = tap(t.button, kAction);
        std::snprintf(name, sizeof name, "%s tap", t.name);
        // The expected code is printed as four hex digits, the same form keysText uses for the
        // keys seen, so a FAIL line shows both side by side.
        std::snprintf(expect, sizeof expect, "%04X once", unsigned(t.code));
        report(name, s, s.exactly(t.code), expect);
    }

    // In action mode, holding RS for 1.2 s must give one or two Space keys.
    s = hold(kRS, 1.2, kAction);
    report("RS held 1.2 s (action)", s, s.allOf(kSpace, 1, 2), "Space x1..2");
    settle(0.45, kAction);

    // A chord must give only the chord's key. A's own key must not appear alongside it.
    s = chord(kLB, kA);
    report("LB + A", s, s.exactly(0x3B00), "F1 only");
    s = chord(kRB, kA);
    report("RB + A", s, s.exactly('w'), "'w' only");
    s = chord(kLB, kY);
    report("LB + Y", s, s.exactly('+'), "'+' only");
    // Triggers are axes, so a pull pushes the trigger axis to full travel and back.
    s = pull(kLT);
    report("LT pull", s, s.exactly('g'), "'g' once");
    s = pull(kRT);
    report("RT pull", s, s.exactly(kKeyEnter), "Enter once");

    // Holding the D-pad up for 1.3 s must give between two and six Up keys.
    s = hold(kDUp, 1.3, kAction);
    report("D-pad up held 1.3 s", s, s.allOf(kUp, 2, 6), "Up x2..6");
    settle(0.45, kAction);
}

void stickCases() {
    Sample s = holdAxis(kLeftY, kFullNegative, 0.8, kAction);
    // In action mode the left stick both types Up keys and moves, with dy below zero and dx
    // exactly zero.
    report("LS up 0.8 s (action)", s, s.allOf(kUp, 1, 3) && s.lastDx == 0 && s.lastDy < 0, "Up x1..3, dy < 0");
    settle(0.45, kAction);

    s = holdAxis(kLeftX, 32767, 0.3, kAction);
    // Full travel right must give exactly dx 12 per frame and no keys.
    report("LS full right (action)", s, s.keys.empty() && s.lastDx == 12 && s.lastDy == 0, "dx 12, no keys");
    settle(0.2, kAction);
    // 16000 is about half of 32767. A linear mapping would give about 5.9, which the range 1..4
    // rules out, so the case checks that the response curve bends below linear.
    s = holdAxis(kLeftX, 16000, 0.3, kAction);
    report("LS half right (action)", s, s.keys.empty() && s.lastDx >= 1 && s.lastDx <= 4 && s.lastDy == 0,
           "dx 1..4 (curve)");
    settle(0.2, kAction);
    // An axis value of 4000 must produce neither keys nor motion.
    s = holdAxis(kLeftX, 4000, 0.3, kAction);
    report("LS inside dead zone", s, s.keys.empty() && s.noMotion(), "nothing");

    s = holdAxis(kRightX, kFullNegative, 0.5, kAction);
    report("RS full left (action)", s, s.keys.empty() && s.lastDx < 0 && s.lastDy == 0, "dx < 0, no keys");
    settle(0.2, kAction);
    s = holdAxis(kRightY, 32767, 0.5, kAction);
    report("RS full down (action)", s, s.keys.empty() && s.lastDx == 0 && s.lastDy > 0, "dy > 0, no keys");
    settle(0.2, kAction);

    // In menu mode the same full travel must give dx 25, not the 12 of action mode.
    s = holdAxis(kLeftX, 32767, 0.3, kMenu);
    report("LS full right (menu)", s, s.keys.empty() && s.lastDx == 25 && s.lastDy == 0, "dx 25");
    settle(0.2, kMenu);
    // In map mode the stick only moves, with dy 25. Unlike action mode, it types no Down key.
    s = holdAxis(kLeftY, 32767, 0.8, kMap);
    report("LS full down (map)", s, s.keys.empty() && s.lastDy == 25, "dy 25, no Down key");
    settle(0.2, kMap);

    s = tap(kDDown, kMenu);
    report("D-pad down tap (menu)", s, s.exactly(kDown), "Down once");
    s = hold(kA, 0.2, kMenu);
    report("A tap (menu)", s, s.exactly(kKeyEnter), "Enter once");
    settle(0.45, kMenu);
}

// One pump of the events and of the Controller, as a modal prompt does it,
// then the key the prompt would pop.
int promptStep() {
    // Pumps the system events, then the Controller in the input layer's current mode, then reads
    // one key. This bypasses runFrames, so each call is exactly one step.
    sys().pump();
    engine::controller().pump(engine::input().mode);
    return sys().input.readKey();
}

// Presses `first`, then `second`, inside a prompt; the two keys typed.
std::pair<int, int> prompt(Controller::Dialog dialog, int first, int second) {
    // The dialog stays in effect until the scope ends at return. Flushing first keeps an older key
    // from being read as k1.
    Controller::DialogScope scope(dialog);
    engine::input().flushKeyboard();
    buttonDown(first);
    const int k1 = promptStep();
    buttonUp(first);
    buttonDown(second);
    const int k2 = promptStep();
    buttonUp(second);
    // A third step handles the second button's release while the dialog is still in effect; its
    // key is ignored.
    promptStep();
    return {k1, k2};
}

void promptCases() {
    auto keys = prompt(Controller::kYesNoDialog, kA, kB);
    report("Y/N prompt: A types 'y', B types 'n'", keys.first == 'y' && keys.second == 'n');
    settle(0.45, kAction);
    keys = prompt(Controller::kEnterEscDialog, kA, kX);
    // The second value must be 0, meaning X typed nothing inside this prompt.
    report("Enter prompt: A types Enter, X is muted", keys.first == kKeyEnter && keys.second == 0);
    settle(0.45, kAction);
}

void bindingCases() {
    Controller& c = engine::controller();
    Binding got;
    // Capture starts with no button held. The short settle gives the pump a frame before X goes
    // down.
    c.beginCapture();
    settle(0.05, kMenu);
    buttonDown(kX);
    settle(0.05, kMenu);
    // The second field of Binding is the layer. Here it must be 0 (base), while LB gives 1 and the
    // cfg text writes layer 2 as "orders+".
    bool ok = c.captured(got) && got == Binding{PadInput::X, 0};
    buttonUp(kX);
    settle(0.05, kMenu);
    report("capture: X pressed -> X (base layer)", ok);

    // LB is pressed first and held, so D-pad up arrives while LB is down. Capture must record
    // layer 1 and let no key through to getKey.
    buttonDown(kLB);
    Sample s = runFrames(0.05, kMenu);
    buttonDown(kDUp);
    s.join(runFrames(0.05, kMenu));
    ok = c.captured(got) && got == Binding{PadInput::DpadUp, 1};
    buttonUp(kDUp);
    buttonUp(kLB);
    s.join(runFrames(0.05, kMenu));
    report("capture: LB held + D-pad up -> Shift+D-Up, no keys typed", ok && s.keys.empty());

    c.endCapture();
    settle(0.45, kMenu);
    // Giving D-pad right to NextWeapon must leave Right with no input. A later tap of D-pad right
    // in action mode must then type 'n'.
    c.setBinding(PadAction::NextWeapon, Binding{PadInput::DpadRight, 0});
    report("rebind clears the old owner of D-pad right", c.binding(PadAction::Right).input == PadInput::None);
    s = tap(kDRight, kAction);
    report("D-pad right after rebind", s, s.exactly('n'), "'n' once");

    c.storeToSettings();
    const auto& map = settings().bindings;
    // A missing entry yields an empty string, so the comparison fails instead of the lookup
    // throwing.
    auto entry = [&map](const char* name) {
        auto it = map.find(name);
        return it == map.end() ? std::string() : it->second;
    };
    report("settings: bind_next_weapon = dpad_right", entry("next_weapon") == "dpad_right");
    report("settings: bind_right = none", entry("right") == "none");
    // resetDefaults undoes the rebind. X must own NextWeapon again on layer 0.
    c.resetDefaults();
    report("reset: X = next weapon again", c.binding(PadAction::NextWeapon) == Binding{PadInput::X, 0});

    Binding parsed;
    // The parsed text must come back unchanged from bindingCfg, and layer 2 must be written with
    // the "orders+" prefix.
    ok = Controller::parseBinding("shift+dpad_up", parsed) && Controller::bindingCfg(parsed) == "shift+dpad_up" &&
         Controller::bindingCfg(Binding{PadInput::A, 2}) == "orders+a";
    report("cfg round trip: shift+dpad_up", ok);
    report("cfg: unknown input rejected", !Controller::parseBinding("bogus", parsed));
}

void padDisabledCase() {
    // The flag is restored before reporting, so the run ends with the pad enabled whether the case
    // passes or fails.
    settings().pad_enabled = false;
    Sample s = hold(kA, 0.45, kAction);
    // A further 0.1 s after release catches anything the pad produces late.
    s.join(runFrames(0.1, kAction));
    settings().pad_enabled = true;
    report("A held with pad disabled", s, s.keys.empty() && s.noMotion(), "nothing");
}

constexpr const char* kTestPadName = "--test-pad";

int testPad(const std::vector<std::string>& args) {
    // The command takes no words. Any argument is refused before any state is touched.
    if (!args.empty()) return game::refuseWords(game::noWords(kTestPadName, args));
    g_failures = 0;
    // This puts the pad, its bindings and the input layer into a known state before any event is
    // pushed. The mouse is switched off and released, and repeat timers are reset.
    settings().pad_enabled = true;
    engine::controller().resetDefaults();
    sys().pad.synthetic = true;
    engine::input().mouseEnabled = false;
    sys().video.captureMouse(false);
    engine::input().resetRepeatTimers();
    print("--test-pad: default Xbox layout, synthetic SDL gamepad events\n");
    // Lets the pump start up in action mode before the first case.
    settle(0.4, kAction);

    buttonCases();
    stickCases();
    promptCases();
    bindingCases();
    padDisabledCase();

    char footer[64];
    std::snprintf(footer, sizeof footer, "--test-pad: %d failure(s)\n", g_failures);
    print(footer);
    // Exit code 1 when any case failed, 0 otherwise.
    return g_failures != 0 ? 1 : 0;
}

// Defines the --test-pad DevCommand with testPad as its handler. A lambda checks the arguments
// with noWords.
const game::DevCommand kTestPad(kTestPadName, "check the controller mapping with synthetic gamepad events", testPad, {},
                                [](const std::vector<std::string>& args) { return game::noWords(kTestPadName, args); });

}  // namespace
}  // namespace mt::padtest
