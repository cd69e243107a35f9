// The Setup page's options: each key's change, the label its button shows
// after it and the help line it leaves, from values on and off the cycles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "front/setup_options.h"

namespace {

using mt::Settings;

// One Setup key's run of presses: start edits a default Settings before the first press, labels
// holds one expected button label per press in order, and help is the single line every press must
// return.
struct SetupCycleCase {
    const char* what;
    char key;
    std::function<void(Settings&)> start;
    std::vector<std::string> labels;  // the key's button after each press
    const char* help;
};

// Rebuilds the button list from the current settings and returns the label of the button whose key
// matches. "(no button)" stands in when none does, so a missing button shows up as a readable
// label mismatch instead of a crash.
std::string setupLabelOf(const Settings& s, char key) {
    for (const mt::game::Button& b : mt::game::setupButtons(s))
        if (b.key == uint16_t(key)) return b.label;
    return "(no button)";
}

// Each case presses its key once per expected label. For example, "window 6" starts window_scale
// at 6 and expects 1x then 2x, so the cycle wraps past its top; "window off the cycle" starts at
// 9, a value not on the cycle, and expects 4x.
TEST(SetupOptions, EachKeyCyclesItsSetting) {
    // Help lines that several keys share, kept once so the cases below cannot drift apart.
    const char* kNextStart = "Takes effect at the next start.";
    const char* kEnhancedView = "Enhanced game only: 3D view at the window's pixels or a fixed size.";
    const char* kDistance = "Enhanced game only: how far you can see (Max: the whole world).";
    const char* kEffects = "Digital (Sound Blaster) or FM sound effects.";
    const SetupCycleCase cases[] = {
        {"window 6",
         'a',
         [](Settings& s) { s.window_scale = 6; },
         {"Window size: 1x", "Window size: 2x"},
         "Window size takes effect at the next start."},
        {"window off the cycle",
         'a',
         [](Settings& s) { s.window_scale = 9; },
         {"Window size: 4x"},
         "Window size takes effect at the next start."},
        {"fullscreen",
         'b',
         [](Settings&) {},
         {"Fullscreen: On", "Fullscreen: Off"},
         "Alt+Enter also switches fullscreen."},
        {"aspect", 'c', [](Settings&) {}, {"Aspect: Square pixels", "Aspect: 4:3 (CRT)"}, kNextStart},
        {"smooth", 'd', [](Settings&) {}, {"Smooth scaling: On", "Smooth scaling: Off"}, kNextStart},
        {"show menu",
         'e',
         [](Settings&) {},
         {"Show this menu: No", "Show this menu: Yes"},
         "Start with --launcher to see this menu again."},
        {"full-screen 3D",
         'l',
         [](Settings&) {},
         {"Full-screen 3D: On", "Full-screen 3D: Off"},
         "Native 3D resolution: the mission view fills the screen, HUD over it."},
        {"impact effects",
         'n',
         [](Settings&) {},
         {"Impact effects: Off", "Impact effects: On"},
         "Enhanced game only: blood, sparks, splashes and chips where shots hit."},
        {"modern gameplay",
         'm',
         [](Settings&) {},
         {"Modern gameplay: On", "Modern gameplay: Off"},
         "Enhanced only: realistic loadouts and gameplay fixes (see README)."},
        {"render scale",
         'f',
         [](Settings&) {},
         {"3D resolution: 320x200", "3D resolution: 640x400", "3D resolution: 960x600", "3D resolution: 1280x800",
          "3D resolution: 1920x1200", "3D resolution: Native"},
         kEnhancedView},
        {"render scale 5", 'f', [](Settings& s) { s.render_scale = 5; }, {"3D resolution: Native"}, kEnhancedView},
        {"wide view",
         'k',
         [](Settings&) {},
         {"Wide view: 4:3", "Wide view: Fill"},
         "Native 3D resolution: fill a wide window or keep the 4:3 view."},
        {"draw distance 1600",
         'g',
         [](Settings& s) { s.draw_distance = 1600; },
         {"Draw distance: Max", "Draw distance: 100%", "Draw distance: 150%"},
         kDistance},
        {"draw distance 350", 'g', [](Settings& s) { s.draw_distance = 350; }, {"Draw distance: 100%"}, kDistance},
        {"music device",
         'h',
         [](Settings&) {},
         {"Music: SB Pro 2", "Music: AdLib"},
         "AdLib (OPL2) or Sound Blaster Pro 2 (OPL3) music."},
        {"music 100", 'i', [](Settings&) {}, {"Music volume: 0%", "Music volume: 10%"}, "Music volume."},
        // A hand-edited volume goes to the next step, never past 100.
        {"music 95",
         'i',
         [](Settings& s) { s.music_volume = 95; },
         {"Music volume: 100%", "Music volume: 0%"},
         "Music volume."},
        {"effects",
         'j',
         [](Settings&) {},
         {"Effects: Digital 75%", "Effects: Digital 50%", "Effects: Digital 25%", "Effects: FM 100%",
          "Effects: Digital 100%"},
         kEffects},
        {"effects 30",
         'j',
         [](Settings& s) { s.sfx_volume = 30; },
         {"Effects: Digital 5%", "Effects: FM 100%"},
         kEffects},
    };
    // Every case starts from a default-constructed Settings, so one case's presses never change
    // the next case's starting values.
    for (const SetupCycleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        c.start(s);
        for (const std::string& label : c.labels) {
            // setupChange applies the key to s in place and returns the help line. An ASSERT
            // failure here returns from the whole test, so the remaining cases are skipped, and
            // EXPECT_STREQ is never reached with a null pointer.
            const char* help = mt::game::setupChange(c.key, s);
            ASSERT_NE(help, nullptr);
            EXPECT_STREQ(help, c.help);
            // The label is read back through setupButtons after the change, so the check covers
            // what the button shows and not only the field that changed.
            EXPECT_EQ(setupLabelOf(s, c.key), label);
        }
    }
}

// Any key without an option must return nullptr and leave every setting alone. The settings are
// compared through settingsText against a default Settings, so any field that the text writes
// counts.
TEST(SetupOptions, OtherKeysChangeNothing) {
    for (int key : {int('o'), int('z'), 27, 0x2D00, 0}) {
        SCOPED_TRACE(key);
        Settings s;
        EXPECT_EQ(mt::game::setupChange(key, s), nullptr);
        EXPECT_EQ(mt::settingsText(s), mt::settingsText(Settings{}));
    }
    // Fourteen options and "Back", which sends Esc.
    const auto buttons = mt::game::setupButtons(Settings{});
    ASSERT_EQ(buttons.size(), 15u);
    EXPECT_EQ(buttons.back().label, "Back");
    // Back reports key 27, one of the keys setupChange was shown above to ignore.
    EXPECT_EQ(buttons.back().key, 27);
}

}  // namespace
