// The difficulty screen: the eight values of "mt1.dfr", each an option of
// two or three choices shown as buttons. An option's key opens its choice
// mode, a choice key picks a value; "s" leaves and writes the file, "q"
// leaves without writing it.
#include <array>
#include <cstdint>
#include <vector>

#include "campaign/common/common.h"
#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "campaign/ui/save_notice.h"
#include "front/button_lists.h"
#include "front/key_codes.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kDifficultyButtonSegment = 21188;  // 0x52C4
constexpr uint16_t kDifficultyButtonLabels = 20074;
// Four words an option: the button index of choice 0, 1, ...; 0 ends them.
constexpr uint16_t kOptionMapSegment = 21184;  // 0x52C0
constexpr int kOptionMapWords = 4;
constexpr uint16_t kDifficultyTitleText = 20134;
constexpr int kDifficultyPicture = 0;

constexpr int kOptions = 8;
constexpr size_t kFocusButton = 8;        // focused on entry
constexpr size_t kDifficultyButtons = 9;  // options 0..7 and button 8, named by number
constexpr size_t kLockedButtons = 10;     // buttons 0..9 greyed in choice mode, as far as they exist

constexpr uint8_t kFlagsActive = Button::kActive;
constexpr uint8_t kFlagsGreyed = Button::kDisabled;
constexpr uint8_t kFlagsChosen = Button::kActive | Button::kDown;  // 17
constexpr uint8_t kFlagsSet = Button::kDisabled | Button::kDown;   // 18

constexpr int kNoChoice = -1;
// Per option: its key, then the keys of choices 0..2.
constexpr std::array<std::array<int, 4>, kOptions> kOptionKeys = {{
    {'a', 'u', 'r', kNoChoice},
    {'e', 'd', 'h', 'r'},
    {'i', 'm', 'd', 'r'},
    {'p', 'n', 'd', 'r'},
    {'r', 'i', 't', kNoChoice},
    {'t', 'd', 'r', 'e'},
    {'w', 'u', 'r', kNoChoice},
    {'m', 'f', 'r', kNoChoice},
}};

std::vector<Button> g_difficultyButtons;
bool g_difficultyDone = false;
bool g_optionDone = false;

// The map word of choice v of an option; 0 where the map ends or lies
// outside the image. KEPT: a v beyond the option's four words reads on into
// the next options' words and past the map, the offset wrapping within its
// 64 KiB segment as the original's did.
int optionMapWord(int option, int v) {
    const auto word = exe().table(kOptionMapSegment, uint16_t(2 * (kOptionMapWords * option + v)), 2);
    return word.empty() ? 0 : int(word[0] | word[1] << 8);
}

// The button a map word names, or null for one beyond the list.
Button* mapButton(int word) {
    return size_t(word) < g_difficultyButtons.size() ? &g_difficultyButtons[size_t(word)] : nullptr;
}

// Flags for each choice button of an option: `current` for the chosen
// value's button, `other` for the rest.
void markChoices(int option, uint8_t current, uint8_t other) {
    const int value = difficulty().values[size_t(option)];
    for (int v = 0; v < kOptionMapWords; ++v) {
        const int word = optionMapWord(option, v);
        if (word == 0) break;
        if (Button* b = mapButton(word)) b->flags = v == value ? current : other;
    }
}

void setLockedButtons(uint8_t flags) {
    for (size_t i = 0; i < kLockedButtons && i < g_difficultyButtons.size(); ++i) g_difficultyButtons[i].flags = flags;
}

void difficultyFrame() {
    renderBegin();
    gfx().setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    uiDrawButtons(g_difficultyButtons);
    uiDrawTitleTab(exe().dgString(kDifficultyTitleText), 120, 4);
    renderEnd();
}

// One frame of a loop: drawn, presented, the clock advanced, the key and
// motion read.
int frameKey(int& dx, int& dy) {
    difficultyFrame();
    present();
    engine::ticker().updateGameTime();
    const int key = getKey();
    dx = dy = 0;
    engine::input().getMotion(dx, dy);
    return key;
}

int optionHandleInput(int key, int dx, int dy, int option) {
    const PressSteps p = uiPressSteps(g_difficultyButtons, key, dx, dy, g_optionDone,
                                      [option](int k) { return optionHandleInput(k, 0, 0, option); });
    if (p.ended) return p.answer;
    if (uiMenuArrowKeys(key, g_difficultyButtons)) return 1;
    if (key == keys::kEnter) {
        if (const Button* b = uiFocused(g_difficultyButtons)) uiButtonPress(b->key);
        return 1;
    }
    const auto& row = kOptionKeys[size_t(option)];
    for (int v = 0; v + 1 < int(row.size()); ++v) {
        if (row[size_t(v + 1)] != kNoChoice && key == row[size_t(v + 1)]) {
            difficulty().values[size_t(option)] = int16_t(v);
            g_optionDone = true;
            return 1;
        }
    }
    if (key == row[0] || key == keys::kAltX) g_optionDone = true;
    return 1;
}

void choiceMode(int option) {
    setLockedButtons(kFlagsGreyed);
    g_difficultyButtons[size_t(option)].flags = kFlagsActive;
    markChoices(option, kFlagsChosen, kFlagsActive);
    g_optionDone = false;
    ui().redrawFrames = 2;
    while (!g_optionDone) {
        int dx = 0, dy = 0;
        const int key = frameKey(dx, dy);
        optionHandleInput(key, dx, dy, option);
    }
    setLockedButtons(kFlagsActive);
    markChoices(option, kFlagsSet, kFlagsGreyed);
    ui().redrawFrames = 2;
}

int difficultyHandleInput(int key, int dx, int dy) {
    const PressSteps p = uiPressSteps(g_difficultyButtons, key, dx, dy, g_difficultyDone,
                                      [](int k) { return difficultyHandleInput(k, 0, 0); });
    if (p.ended) return p.answer;
    if (uiMenuArrowKeys(key, g_difficultyButtons)) return 1;
    if (key == keys::kEnter) {
        if (const Button* b = uiFocused(g_difficultyButtons)) uiButtonPress(b->key);
        return 1;
    }
    for (int option = 0; option < kOptions; ++option) {
        if (key == kOptionKeys[size_t(option)][0]) {
            choiceMode(option);
            return 1;
        }
    }
    switch (key) {
        case 'q': g_difficultyDone = true; return 1;
        case 's':
            g_difficultyDone = true;
            if (!cfgSaveDifficulty()) uiTellSaveFailed(difficultySaveFailure());
            return 1;
        case keys::kAltX: g_difficultyDone = true; return 0;
        default: return 1;
    }
}

}  // namespace

void difficultyReset() { g_difficultyButtons.clear(); }

int difficultyScreen() {
    if (g_difficultyButtons.empty()) {
        g_difficultyButtons = loadButtonList(kDifficultyButtonSegment, kDifficultyButtonLabels, 0);
        if (g_difficultyButtons.size() < kDifficultyButtons) {
            g_difficultyButtons.clear();
            fatal("button table %04x missing from mt.exe", kDifficultyButtonSegment);
        }
    }
    for (int option = 0; option < kOptions; ++option) {
        // KEPT: a stored value beyond the option's choices (an edited
        // "mt1.dfr") marks whatever button its map word names, button 0 for
        // a terminating 0 word.
        const int value = difficulty().values[size_t(option)];
        if (Button* b = mapButton(optionMapWord(option, value))) b->flags = kFlagsSet;
    }
    picLoad(kDifficultyPicture);
    ui().focus = int32_t(kFocusButton);
    uiCursorToButton(g_difficultyButtons[kFocusButton]);
    g_difficultyDone = false;
    ui().redrawFrames = 2;
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    rebaseKeyScript("difficulty");
    uiTellDifficultyFault();  // the values shown stand on "mt1.dfr"

    int result = 1;
    while (!g_difficultyDone) {
        int dx = 0, dy = 0;
        const int key = frameKey(dx, dy);
        result = difficultyHandleInput(key, dx, dy);
    }
    cursorReset();
    return result;
}

}  // namespace mt::game::front
