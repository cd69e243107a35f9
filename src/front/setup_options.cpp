/*
 * Lays out the Setup page from one table of fourteen options, each with a letter, a place, a
 * function that writes its label from the current Settings and one that moves the setting to its
 * next value. setupButtons turns the table into buttons whose labels hold the values of that
 * moment and adds Back on Esc; setupChange finds the entry of a pressed letter, applies its change
 * and answers its help line. Cyclic changes wrap, so repeated presses walk through every value and
 * return to the first.
 */
#include "front/setup_options.h"

#include <array>
#include <cstdio>
#include <string>

#include "front/launcher_frame.h"

namespace mt::game {

namespace {

// Two columns: the right one starts 8 pixels past the end of a left button (6 + 150 + 8 = 164).
constexpr int16_t kSetupLeftX = 6;
constexpr int16_t kSetupRightX = 164;
constexpr int16_t kSetupButtonW = 150;
constexpr int16_t kSetupButtonH = 16;

// One option: its letter is both the button's key and what setupChange matches; label and change
// are plain function pointers, so the table's lambdas capture nothing.
struct SetupOption {
    char key;
    int16_t x, y;
    std::string (*label)(const Settings&);
    void (*change)(Settings&);
    const char* help;
};

std::string onOff(bool on) { return on ? "On" : "Off"; }

template <class... Args>
std::string formatLabel(const char* format, Args... args) {
    // Labels longer than 63 characters are cut short by snprintf.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The next value of a cycle; a value off the cycle (edited by hand) goes to `restart`.
template <size_t N>
int nextInCycle(int value, const std::array<int, N>& cycle, int restart) {
    // Example: render scale 4 gives 6, 6 wraps to 0, and a hand-edited 5 gives the restart value
    // 0; draw distance 0 wraps to 100.
    for (size_t i = 0; i < N; ++i)
        if (cycle[i] == value) return cycle[(i + 1) % N];
    return restart;
}

constexpr std::array<int, 6> kRenderScaleCycle = {0, 1, 2, 3, 4, 6};
constexpr std::array<int, 8> kDrawDistanceCycle = {100, 150, 200, 300, 400, 800, 1600, 0};

// 0, 10 ... 100, 0. A hand-edited value between the steps goes up to the
// next step, so the volume never leaves 0..100.
int nextMusicVolume(int v) { return v >= 100 ? 0 : v / 10 * 10 + 10; }

// Digital 100, 75, 50, 25, then FM (its volume back to 100), then Digital again.
void nextEffects(Settings& s) {
    // Only a volume of 26 or more drops by 25, so a hand-edited Digital 30 goes to 5 and then to
    // FM.
    if (!s.digital_sfx) {
        s.digital_sfx = true;
    } else if (s.sfx_volume >= 26) {
        s.sfx_volume -= 25;
    } else {
        s.digital_sfx = false;
        s.sfx_volume = 100;
    }
}

// Table order is button order; the letters a to n each appear once, so setupChange's first match
// is the only one. The left column steps by 17 from y = 28 to 147. Window size cycles 1..6, a
// hand-edited 0 becoming 1 and 9 becoming 4.
const std::array<SetupOption, 14> kSetupOptions = {{
    {'a', kSetupLeftX, 28, [](const Settings& s) { return formatLabel("Window size: %dx", s.window_scale); },
     [](Settings& s) { s.window_scale = s.window_scale % 6 + 1; }, "Window size takes effect at the next start."},
    {'b', kSetupLeftX, 45, [](const Settings& s) { return "Fullscreen: " + onOff(s.fullscreen); },
     [](Settings& s) { s.fullscreen = !s.fullscreen; }, "Alt+Enter also switches fullscreen."},
    {'c', kSetupLeftX, 62,
     [](const Settings& s) { return std::string("Aspect: ") + (s.aspect_correct ? "4:3 (CRT)" : "Square pixels"); },
     [](Settings& s) { s.aspect_correct = !s.aspect_correct; }, "Takes effect at the next start."},
    {'d', kSetupLeftX, 79, [](const Settings& s) { return "Smooth scaling: " + onOff(s.smooth_scaling); },
     [](Settings& s) { s.smooth_scaling = !s.smooth_scaling; }, "Takes effect at the next start."},
    {'e', kSetupLeftX, 96,
     [](const Settings& s) { return std::string("Show this menu: ") + (s.skip_launcher ? "No" : "Yes"); },
     [](Settings& s) { s.skip_launcher = !s.skip_launcher; }, "Start with --launcher to see this menu again."},
    {'l', kSetupLeftX, 113, [](const Settings& s) { return "Full-screen 3D: " + onOff(s.full_screen_3d); },
     [](Settings& s) { s.full_screen_3d = !s.full_screen_3d; },
     "Native 3D resolution: the mission view fills the screen, HUD over it."},
    {'n', kSetupLeftX, 130, [](const Settings& s) { return "Impact effects: " + onOff(s.impact_fx); },
     [](Settings& s) { s.impact_fx = !s.impact_fx; },
     "Enhanced game only: blood, sparks, splashes and chips where shots hit."},
    {'m', kSetupLeftX, 147, [](const Settings& s) { return "Modern gameplay: " + onOff(s.modern_gameplay); },
     [](Settings& s) { s.modern_gameplay = !s.modern_gameplay; },
     "Enhanced only: realistic loadouts and gameplay fixes (see README)."},
    {'f', kSetupRightX, 28,
     [](const Settings& s) { return formatLabel("3D resolution: %s", renderScaleName(s.render_scale)); },
     [](Settings& s) { s.render_scale = nextInCycle(s.render_scale, kRenderScaleCycle, 0); },
     "Enhanced game only: 3D view at the window's pixels or a fixed size."},
    {'k', kSetupRightX, 45,
     [](const Settings& s) { return std::string("Wide view: ") + (s.wide_view ? "Fill" : "4:3"); },
     [](Settings& s) { s.wide_view = !s.wide_view; }, "Native 3D resolution: fill a wide window or keep the 4:3 view."},
    {'g', kSetupRightX, 62,
     [](const Settings& s) { return formatLabel("Draw distance: %s", drawDistanceName(s.draw_distance)); },
     [](Settings& s) { s.draw_distance = nextInCycle(s.draw_distance, kDrawDistanceCycle, 100); },
     "Enhanced game only: how far you can see (Max: the whole world)."},
    {'h', kSetupRightX, 79,
     [](const Settings& s) {
         // Any chip but Opl3 is labelled AdLib; the change below turns Opl2 into Opl3 and anything
         // else into Opl2.
         return std::string("Music: ") + (s.music_device == MusicChip::Opl3 ? "SB Pro 2" : "AdLib");
     },
     [](Settings& s) { s.music_device = s.music_device == MusicChip::Opl2 ? MusicChip::Opl3 : MusicChip::Opl2; },
     "AdLib (OPL2) or Sound Blaster Pro 2 (OPL3) music."},
    {'i', kSetupRightX, 96, [](const Settings& s) { return formatLabel("Music volume: %d%%", s.music_volume); },
     [](Settings& s) { s.music_volume = nextMusicVolume(s.music_volume); }, "Music volume."},
    {'j', kSetupRightX, 113,
     [](const Settings& s) { return formatLabel("Effects: %s %d%%", s.digital_sfx ? "Digital" : "FM", s.sfx_volume); },
     nextEffects, "Digital (Sound Blaster) or FM sound effects."},
}};

// The button answers with the option's letter only, with no separate hot key, and every button is
// active.
Button setupButton(int16_t x, int16_t y, uint16_t key, std::string label) {
    Button b;
    b.x = x;
    b.y = y;
    b.w = kSetupButtonW;
    b.h = kSetupButtonH;
    b.key = key;
    b.hotKey = Button::kNoHotKey;
    b.flags = Button::kActive;
    b.label = std::move(label);
    return b;
}

}  // namespace

std::vector<Button> setupButtons(const Settings& s) {
    std::vector<Button> list;
    // Labels are made here from the current values, so after setupChange the caller builds the
    // list again to show the change.
    for (const SetupOption& o : kSetupOptions) list.push_back(setupButton(o.x, o.y, uint16_t(o.key), o.label(s)));
    // Back sits in the right column one row (17 pixels) below the last right option at 113.
    list.push_back(setupButton(kSetupRightX, 130, launcher::kEsc, "Back"));
    return list;
}

// A linear search by letter; Esc or any other key leaves `s` untouched and answers null.
const char* setupChange(int key, Settings& s) {
    for (const SetupOption& o : kSetupOptions) {
        if (key != o.key) continue;
        o.change(s);
        return o.help;
    }
    return nullptr;
}

}  // namespace mt::game
