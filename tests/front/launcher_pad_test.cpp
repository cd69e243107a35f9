// The Controller page in process, frame by frame: the keyboard and a
// synthetic pad through SDL's event queue (the page reads no scripted keys).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "campaign/screens/screens.h"
#include "front/launcher_pad.h"
#include "launcher_rig.h"

namespace {

namespace g = mt::game;
namespace e = mt::engine;
using e::Binding;
using e::PadAction;
using e::PadInput;
using launchertest::LauncherTest;
using launchertest::pointAt;

// A button of the page by position, as the pointer finds it.
g::Button padPageButton(int x, int y, int w) {
    // Only the geometry is filled in, since pointAt needs no more than where a button stands;
    // every button of the page is 16 pixels high.
    g::Button b;
    b.x = int16_t(x);
    b.y = int16_t(y);
    b.w = int16_t(w);
    b.h = 16;
    return b;
}
// Action i of an action page, and the page's fixed buttons.
g::Button actionButton(int i) { return padPageButton(i < 7 ? 4 : 162, 22 + 18 * (i % 7), 154); }
// Actions 0 to 6 fill the left column and 7 on the right, 18 pixels apart from row 22; action 8,
// for one, stands at x 162, y 22 + 18 * 1 = 40. Prev, Next and Defaults share row 150 below them.
const g::Button kPrevButton = padPageButton(4, 150, 44);
const g::Button kNextButton = padPageButton(52, 150, 44);
const g::Button kDefaultsButton = padPageButton(104, 150, 100);
// These three take the places of actionButton(0), (1) and (2): on the options page the same rows
// hold the pad switch, the dead zone and the speed.
const g::Button kPadSwitchButton = padPageButton(4, 22, 154);
const g::Button kDeadZoneButton = padPageButton(4, 40, 154);
const g::Button kSpeedButton = padPageButton(4, 58, 154);

// The events go onto SDL's queue through the fixture helpers, the only input the page reads;
// `down` false sends the release.
void padPress(int button, bool down = true) { fx::push(fx::padButton(button, down)); }
void padAxisTo(int axis, int value) { fx::push(fx::padAxis(axis, value)); }

// Counts each "\nbind_" in the text, so a bind line counts only when a newline comes before it;
// "a\nbind_x\nbind_y" gives 2. The search goes on from one past each find, so every match is
// counted.
int bindLines(const std::string& text) {
    int n = 0;
    for (size_t at = text.find("\nbind_"); at != std::string::npos; at = text.find("\nbind_", at + 1)) ++n;
    return n;
}

// Each test drives one ControllerPage and keeps the help lines and page numbers it went through,
// in order.
class PadPageTest : public LauncherTest {
   protected:
    // Runs the page from `start` with one action every 40 steps (past the
    // input layer's 80-tick key throttle), recording each new help line and
    // each page shown.
    bool runPage(int start, std::vector<std::function<void()>> actions) {
        // The observer keeps a value only when it differs from the last one kept, so `messages`
        // and `pages` hold changes, not every frame.
        every(40, std::move(actions));
        observe([this] {
            if (messages.empty() || messages.back() != page.message) messages.push_back(page.message);
            if (pages.empty() || pages.back() != page.page) pages.push_back(page.page);
        });
        // Its result is what the tests check: true after Esc, false after AltX, which also sets
        // quitRequested.
        return page.run(start);
    }

    // Built over the engine's controller, so bindings set through e::controller() are the ones the
    // page shows and saves.
    g::ControllerPage page{e::controller()};
    std::vector<std::string> messages;
    std::vector<int> pages;
};

TEST_F(PadPageTest, PrevAndNextWrapAndTheFocusFollowsThePointer) {
    EXPECT_TRUE(runPage(0, {[] { pointAt(kPrevButton); }, launchertest::typeEnter, [] { pointAt(kNextButton); },
                            launchertest::typeEnter,
                            // Enter again and again on "Next >": the button
                            // stands in the same place on every page.
                            launchertest::typeEnter, launchertest::typeEnter, launchertest::typeEnter,
                            launchertest::typeEnter, launchertest::typeEsc}));
    // Prev from page 0 wraps to 4, Next from 4 wraps to 0, then four Enters on Next step through 1
    // to 4.
    EXPECT_EQ(pages, (std::vector<int>{0, 4, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(page.quitRequested);
    EXPECT_TRUE(cfgWritten());  // leaving stores and saves
}

// Without a synthetic pad, clicking an action only shows the request to connect one; the option
// buttons still work.
TEST_F(PadPageTest, WithoutAPadOnlyTheOptionsChange) {
    mt::settings().pad_dead_zone = 40;
    mt::settings().pad_sensitivity = 200;
    // AltX ends the run, so the page returns false here.
    EXPECT_FALSE(runPage(0, {[] { pointAt(actionButton(0)); }, launchertest::typeEnter, [] { pointAt(kPrevButton); },
                             launchertest::typeEnter, [] { pointAt(kDeadZoneButton); }, launchertest::typeEnter,
                             [] { pointAt(kSpeedButton); }, launchertest::typeEnter, [] { pointAt(kPadSwitchButton); },
                             launchertest::typeEnter, launchertest::typeAltX}));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Click an action, then press the button for it.", "Connect a controller to change bindings.",
                  "Stick travel ignored around the centre.", "Turn and pointer speed of the sticks."}));
    EXPECT_TRUE(page.quitRequested);
    EXPECT_FALSE(page.capturing);
    const mt::Settings& s = mt::settings();
    // One Enter on each option takes the dead zone from 40 to 0 and the speed from 200 to 50, and
    // the switch leaves the pad off; all three are written to the config even though the page was
    // quit.
    EXPECT_EQ(s.pad_dead_zone, 0);
    EXPECT_EQ(s.pad_sensitivity, 50);
    EXPECT_FALSE(s.pad_enabled);
    EXPECT_TRUE(cfgHas("pad_dead_zone = 0"));
    EXPECT_TRUE(cfgHas("pad_sensitivity = 50"));
    EXPECT_TRUE(cfgHas("pad_enabled = 0"));
}

TEST_F(PadPageTest, AStickActionTakesAWholeStickOnly) {
    // A synthetic pad lets the page take bindings from the pushed events.
    mt::sys().pad.synthetic = true;
    bool savedWhileOpen = false;
    // Button A is refused for a stick action; a full right-stick deflection binds the right stick.
    // The config check runs while the page is still open, and expects one bind line per action.
    // Defaults then restores the left stick.
    EXPECT_TRUE(runPage(
        0, {[] { pointAt(actionButton(0)); }, launchertest::typeEnter, [] { padPress(SDL_CONTROLLER_BUTTON_A); },
            [] { padPress(SDL_CONTROLLER_BUTTON_A, false); }, [] { padAxisTo(SDL_CONTROLLER_AXIS_RIGHTX, 32767); },
            [] { padAxisTo(SDL_CONTROLLER_AXIS_RIGHTX, 0); },
            [&] { savedWhileOpen = cfgHas("bind_move = right_stick") && bindLines(cfgText()) == e::kActionCount; },
            [] { pointAt(kDefaultsButton); }, launchertest::typeEnter, launchertest::typeEsc}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Click an action, then press the button for it.",
                                                  "Move a stick for 'Move / turn'. Esc cancels.",
                                                  "That is not a stick. Move the left or right stick.",
                                                  "Move / turn = Right stick", "Xbox default layout restored."}));
    EXPECT_TRUE(savedWhileOpen);
    EXPECT_EQ(e::controller().binding(PadAction::Move), (Binding{PadInput::LeftStick, 0}));
    EXPECT_TRUE(cfgHas("bind_move = left_stick"));
}

TEST_F(PadPageTest, AModifierIsBoundAloneAndDelOrEscEndACapture) {
    mt::sys().pad.synthetic = true;
    // Action 13 is the last of the right column: x 162, y 22 + 18 * 6 = 130.
    const g::Button shiftButton = actionButton(13);
    const g::Button cameraButton = actionButton(1);
    // Del on a capture clears the binding, and Esc on the next capture cancels it; the final Esc
    // leaves the page.
    EXPECT_TRUE(runPage(
        0, {[&] { pointAt(shiftButton); }, launchertest::typeEnter,
            // Orders (RB) held, then X: a chord, but Shift binds X alone.
            [] { padPress(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, [] { padPress(SDL_CONTROLLER_BUTTON_X); },
            [] {
                padPress(SDL_CONTROLLER_BUTTON_X, false);
                padPress(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
            },
            [&] { pointAt(cameraButton); }, launchertest::typeEnter, launchertest::typeDel,
            [&] { pointAt(cameraButton); }, launchertest::typeEnter, launchertest::typeEsc, launchertest::typeEsc}));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Click an action, then press the button for it.",
                            "Press the button to hold for 'Shift (hold)'. Esc cancels, Del clears.",
                            "Shift (hold) = X",
                            "Move a stick for 'Camera'. Esc cancels.",
                            "Camera cleared.",
                            "Move a stick for 'Camera'. Esc cancels.",
                            "Cancelled.",
                        }));
    // RB held while X was pressed still left Shift bound to X alone, with no chord.
    EXPECT_EQ(e::controller().binding(PadAction::Shift), (Binding{PadInput::X, 0}));
    EXPECT_EQ(e::controller().binding(PadAction::Camera), Binding{});
    EXPECT_TRUE(cfgHas("bind_shift = x"));
    EXPECT_TRUE(cfgHas("bind_camera = none"));
}

TEST_F(PadPageTest, AButtonCapturedWithAModifierHeldIsAChord) {
    mt::sys().pad.synthetic = true;
    // Holding LB, the Shift binding by default, while B is pressed makes a chord.
    EXPECT_TRUE(
        runPage(0, {[] { pointAt(actionButton(2)); }, launchertest::typeEnter,  // Select / fire
                    [] { padPress(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }, [] { padPress(SDL_CONTROLLER_BUTTON_B); },
                    [] {
                        padPress(SDL_CONTROLLER_BUTTON_B, false);
                        padPress(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
                    },
                    launchertest::typeEsc}));
    EXPECT_EQ(messages.at(1),
              "Press a button for 'Select / fire' (hold Shift/Orders for a chord). Esc cancels, Del clears.");
    EXPECT_EQ(messages.back(), "Select / fire = LB+B");
    // The label names the held button (LB), while the config writes the chord as shift+b.
    EXPECT_TRUE(cfgHas("bind_select = shift+b"));
}

// One label to expect for one action on one page under a given binding.
struct PadLabelCase {
    int page;
    PadAction action;
    Binding binding;
    Binding shift;  // the Shift action's binding, which names chords
    const char* label;
};

// 18 glyphs take 144 pixels and 19 take 152, so 18 is the most that fits 148.
TEST_F(PadPageTest, LongLabelsAreShortenedToFitTheirButtons) {
    // Every glyph of the bold font 8 pixels wide: 18 characters fit 148 pixels.
    dir_.write("propbold.fnt", fx::blockFontFile(10, [](uint8_t) { return 8; }));
    // Reloaded so that the labels below are measured with the font just written.
    g::loadFonts();
    const Binding lb{PadInput::LB, 0};
    const PadLabelCase cases[] = {
        {0, PadAction::PostureUp, {PadInput::Y, 1}, lb, "Posture up: LB+Y"},
        {1, PadAction::NextGrenade, {PadInput::LT, 1}, lb, "Next grenade:LB+LT"},
        {1, PadAction::TimeCompression, {PadInput::Start, 1}, lb, "Time com.:LB+Start"},
        // Never fewer than three characters of the label.
        {0, PadAction::PostureUp, {PadInput::RyPlus, 1}, {PadInput::DpadRight, 0}, "Pos.:D-Right+RS down"},
        {2, PadAction::RecentreCamera, {}, lb, "Recentre camera: -"},
    };
    for (const PadLabelCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Reset first so bindings from the case before do not carry over.
        e::controller().resetDefaults();
        // The Shift binding comes first because chords are named by it, as D-Right in the fourth
        // case.
        e::controller().setBinding(PadAction::Shift, c.shift);
        e::controller().setBinding(c.action, c.binding);
        page.page = c.page;
        // Rebuilds the buttons from the current bindings; button i belongs to action i of the
        // page's action list.
        page.rebuild();
        const auto& actions = g::ControllerPage::kPages[size_t(c.page)].actions;
        size_t i = 0;
        while (i < actions.size() && actions[i] != c.action) ++i;
        ASSERT_LT(i, actions.size());
        ASSERT_LT(i, page.buttons.size());
        EXPECT_EQ(page.buttons[i].label, c.label);
        // Each action button's key is kKeyAction plus its index on the page.
        EXPECT_EQ(page.buttons[i].key, g::ControllerPage::kKeyAction + i);
    }
}

// Pages 1 to 5 map to 0 to 4, and numbers beyond that range are clamped, even those too large for
// any integer type. A word that is not a number gives a usage error with page 0. A control byte in
// the word is printed escaped.
TEST(ControllerScreenArgs, ThePageIsClampedAndNeverOverflows) {
    const std::string notAPage = "--controller-screen takes a page number, not ";
    const struct {
        std::vector<std::string> args;
        int page;
        std::string keys, error;
    } cases[] = {
        {{}, 0, "", ""},
        {{"1"}, 0, "", ""},
        {{"2"}, 1, "", ""},
        {{"5"}, 4, "", ""},
        {{"9"}, 4, "", ""},
        {{"0"}, 0, "", ""},
        {{"-3"}, 0, "", ""},
        {{"99999999999999999999999"}, 4, "", ""},
        {{"-99999999999999999999999"}, 0, "", ""},
        // A second page is no page: refused, not skipped.
        {{"4", "1"}, 3, "", "--controller-screen takes no word \"1\""},
        {{"2", "--keys", "Esc", "x"}, 1, "Esc", "--controller-screen takes no word \"x\""},
        // A key script, before or after the page.
        {{"--keys", "Esc@1"}, 0, "Esc@1", ""},
        {{"--keys", "Esc@1", "3"}, 2, "Esc@1", ""},
        {{"5", "--keys", "q,Esc"}, 4, "q,Esc", ""},
        // A page that is no number, and a key script left out, are usage errors.
        {{"x"}, 0, "", notAPage + "\"x\": --controller-screen [PAGE 1..5]"},
        {{"3x"}, 0, "", notAPage + "\"3x\": --controller-screen [PAGE 1..5]"},
        {{"\x1b[2J"}, 0, "", notAPage + "\"\\x1b[2J\": --controller-screen [PAGE 1..5]"},
        {{"2", "--keys"}, 1, "", "--keys needs a key script: --keys SPEC"},
    };
    // Each case is parsed on its own; page, keys and error are all compared, so an empty error
    // means the arguments were accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const g::ControllerScreenArgs a = g::controllerScreenArgs(c.args);
        EXPECT_EQ(a.page, c.page);
        EXPECT_EQ(a.keys, c.keys);
        EXPECT_EQ(a.error, c.error);
    }
}

}  // namespace
