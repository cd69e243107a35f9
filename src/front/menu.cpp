// The main menu: continue a campaign, start one, practise a mission, or
// open the difficulty screen.
#include <cstdint>
#include <vector>

#include "audio/sound.h"
#include "campaign/config.h"
#include "campaign/game_state.h"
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
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game {
namespace {

// Segment and offsets of the menu's button table and its labels in the executable image. They are
// read only when the list is empty.
constexpr uint16_t kMenuButtonSegment = 0x51B3;
constexpr uint16_t kMenuButtonLabels = 9316;
constexpr uint16_t kMenuTitleText = 16130;
constexpr int kMenuPalette = 5;
constexpr int kMenuPicture = 4;
constexpr int kMenuMusic = 5;  // music file 6
// Buttons the menu names by number: a table with fewer is a broken one.
constexpr size_t kContinueButton = 0;
// Focus lands on this button on each entry to the menu and again after the difficulty screen
// returns.
constexpr size_t kFirstFocusButton = 2;
constexpr size_t kMenuButtons = 3;

// The list outlives menuRun. Only menuReset empties it, and the next run then reloads it from the
// image.
std::vector<Button> g_menuButtons;
// Ends the loop in menuRun. chooseMode and Alt-X set it, and uiPressSteps is handed it as well.
bool g_menuDone = false;

// Continue is offered only when a campaign was saved.
void refreshContinueButton() {
    // Evaluated on each entry and again after the difficulty screen, so the flag follows the slot
    // configuration as it stands at that moment.
    Button& b = g_menuButtons[kContinueButton];
    if (slotConfig().lastSlot == kNoSlot)
        b.flags |= Button::kDisabled;
    else
        b.flags &= uint8_t(~Button::kDisabled);
}

void focusFirstButton() {
    // The focus index and the pointer are set together so that Enter and the cursor point at the
    // same button.
    ui().focus = int32_t(kFirstFocusButton);
    uiCursorToButton(g_menuButtons[kFirstFocusButton]);
}

// Setting redrawFrames to 2 buys two full redraws (2 to 1, then 1 to 0). After that, frames only
// erase and redraw the cursor, while the title tab is drawn on every frame.
void menuRender() {
    engine::Ticker& clock = engine::ticker();
    UiState& s = ui();
    if (s.redrawFrames > 0) {
        --s.redrawFrames;
        picBlitToScreen();
        uiDrawButtons(g_menuButtons);
    } else {
        // A frame without a full redraw waits on the frame limit here and waits again before the
        // cursor is drawn.
        clock.frameLimitWait();
        cursorErase();
    }
    // The clip covers the whole page for the title tab and the cursor, whatever clip the earlier
    // drawing left.
    gfx().setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    uiDrawTitleTab(exe().dgString(kMenuTitleText), 124, 4);
    clock.frameLimitWait();
    cursorDraw();
}

// Stores the chosen mode in the game state and ends the loop. menuRun then returns this key's
// answer of 1.
void chooseMode(GameMode mode) {
    g().mode = mode;
    g_menuDone = true;
}

// Returns 1 to stay or go on, 0 on Alt-X, or the press protocol's own answer. The lambda replays a
// button's key through this same handler with no motion.
int menuHandleInput(int key, int dx, int dy) {
    UiState& s = ui();
    const PressSteps p =
        uiPressSteps(g_menuButtons, key, dx, dy, g_menuDone, [](int k) { return menuHandleInput(k, 0, 0); });
    // A button sliding or firing forces two full redraws so that its new state is drawn.
    if (p.slid) s.redrawFrames = 2;
    if (p.fired) s.redrawFrames = 2;
    if (p.ended) return p.answer;
    // Toggle and arrow keys are used up here and never reach the letter keys below.
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, g_menuButtons)) return 1;
    switch (key) {
        case front::keys::kEnter:
            // Enter presses the focused button through its key. The screen is redrawn only when
            // uiButtonPress reports the press as taken.
            if (const Button* b = uiFocused(g_menuButtons))
                if (uiButtonPress(b->key)) s.redrawFrames = 2;
            break;
        case 'c':
            // While Continue is disabled the 'c' key is ignored too, so the key cannot start what
            // the greyed button refuses.
            if (!(g_menuButtons[kContinueButton].flags & Button::kDisabled)) chooseMode(GameMode::ContinueCampaign);
            break;
        case 'p': chooseMode(GameMode::Practice); break;
        case 's': chooseMode(GameMode::NewCampaign); break;
        // The only key that ends the menu with 0 rather than 1.
        case front::keys::kAltX: g_menuDone = true; return 0;
        case front::keys::kF10:
            // KEPT: the difficulty screen's answer is dropped; Alt-X there
            // comes back to the menu.
            front::difficultyScreen();
            // The menu picture, the Continue state and the focus are set again as on entry; the
            // palette and music are not.
            picLoad(kMenuPicture);
            refreshContinueButton();
            focusFirstButton();
            s.redrawFrames = 2;
            break;
        default: break;
    }
    return 1;
}

}  // namespace

// Forces the next menuRun to reload and recheck the button table.
void menuReset() { g_menuButtons.clear(); }

// Answers 0 after Alt-X and 1 after a mode was chosen. The result starts at 1, and only the last
// handled key counts.
int menuRun() {
    if (g_menuButtons.empty()) {
        g_menuButtons = loadButtonList(kMenuButtonSegment, kMenuButtonLabels, 0);
        if (g_menuButtons.size() < kMenuButtons) {
            // The list is emptied before the fatal call, so no later run keeps a table too short
            // for the fixed indices 0 and 2.
            g_menuButtons.clear();
            fatal("button table %04x missing from mt.exe", kMenuButtonSegment);
        }
    }
    screenTransition(kMenuPalette, true);
    picLoad(kMenuPicture);
    refreshContinueButton();
    focusFirstButton();
    // The previous run left this true, so it must be cleared before the loop starts.
    g_menuDone = false;
    ui().redrawFrames = 2;
    engine::InputLayer& input = engine::input();
    // Repeat timers and buffered keys from the previous screen are dropped, so they cannot act on
    // the menu.
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    engine::Sound& music = engine::sound();
    music.loadMusic(kMenuMusic, 0);
    front::rebaseKeyScript("menu");
    // Continue stands on "s.cnf": the player learns here why it may not be
    // offered, or why slots are missing.
    uiTellSlotListFault();

    engine::Ticker& clock = engine::ticker();
    int result = 1;
    // Each frame requests the music and fade, draws, presents, advances game time, then reads one
    // key and the pointer motion for the handler.
    while (!g_menuDone) {
        music.startOnce(0);
        engine::paletteFade().request(0, clock.elapsed);
        menuRender();
        present();
        clock.updateGameTime();
        const int key = front::getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = menuHandleInput(key, dx, dy);
    }
    // The wait pointer shows while the next screen loads.
    cursorSetWait(true);
    // One last frame is drawn so the wait pointer appears before the music is unloaded and the
    // caller goes on.
    menuRender();
    present();
    cursorReset();
    music.unload();
    return result;
}

}  // namespace mt::game
