/*
 * Shared frame, input and settings steps for the start menu's pages. A page opens with
 * launcherOpenPicture and launcherInputReset; each frame it then calls launcherFrameBegin, draws
 * its own parts and drawHelp, and ends with launcherFrameEnd, reading its key through
 * launcherInput. The press protocol's state lives in ui(): Enter or a click starts a countdown,
 * and the frame it reaches zero launcherInput answers the focused button's key. Settings are
 * written through saveLauncherSettings, which reports each refusal.
 */
#include "front/launcher_frame.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "campaign/common/common.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/save_notice.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/ticker.h"

namespace mt::game {

namespace {

// The help box: three nested fills, dark to light.
constexpr uint16_t kHelpBoxOuter = 0xFF18;
constexpr uint16_t kHelpBoxMiddle = 0xFF16;
constexpr uint16_t kHelpBoxInner = 0xFF14;
constexpr int kHelpTextY = 172;
constexpr uint8_t kHelpShadow = 15;
constexpr uint8_t kHelpColour = 0;

constexpr int kLauncherPalette = 5;
constexpr int kLauncherPicture = 4;

}  // namespace

void launcherOpenPicture() {
    screenTransition(kLauncherPalette, false);
    picLoad(kLauncherPicture);
    engine::paletteFade().setLevel(0);
}

void launcherInputReset() {
    engine::InputLayer& in = engine::input();
    in.resetRepeatTimers();
    in.flushKeyboard();
    in.mode = engine::InputMode::Menu;
}

void launcherFrameBegin() {
    engine::paletteFade().request(0, engine::ticker().elapsed);
    engine::ticker().frameLimitWait();
    picBlitToScreen();
}

void drawHelp(const std::string& text) {
    Gfx& g = gfx();
    fontSelect(FontId::Prop);
    // Each fill is inset one pixel on every side: 288x18 at (16,167), then 286x16, then 284x14.
    // This leaves one-pixel rims around the text area.
    g.fillRect(16, 167, 288, 18, kHelpBoxOuter);
    g.fillRect(17, 168, 286, 16, kHelpBoxMiddle);
    g.fillRect(18, 169, 284, 14, kHelpBoxInner);
    // Centred on x 160: a text 100 pixels wide starts at x 110.
    drawTextShadow(160 - textWidth(text) / 2, kHelpTextY, text, kHelpShadow, kHelpColour);
}

void launcherFrameEnd(const std::vector<Button>& buttons) {
    uiDrawButtons(buttons);
    front::renderEnd();
    present();
    engine::ticker().updateGameTime();
}

int launcherInput(int key, const std::vector<Button>& buttons) {
    int dx = 0, dy = 0;
    engine::input().getMotion(dx, dy);
    if (dx != 0 || dy != 0) uiPointerUpdate(dx, dy, buttons);
    uiButtonRelease(key);
    UiState& s = ui();
    // Only a running countdown is decremented. If nothing is focused when it hits zero, the
    // frame's own key goes on through the steps below.
    if (s.pressCountdown != 0 && --s.pressCountdown == 0) {
        if (const Button* fired = uiFocused(buttons)) return fired->key;
    }
    if (uiMenuArrowKeys(key, buttons)) return 0;
    if (key == launcher::kEnter) {
        // Enter fires nothing at once: it hands the focused button to the press protocol, and the
        // countdown above delivers its key later.
        if (const Button* focused = uiFocused(buttons)) uiButtonPress(focused->key);
        return 0;
    }
    return key;
}

// Each save here follows a choice the player just made (a preset, leaving
// a page), so each refusal is told: told once, a later choice would seem
// saved.
bool saveLauncherSettings() {
    std::string reason;
    if (saveSettings(&reason)) return true;
    logError("could not save %s: %s", settingsPath().c_str(), reason.c_str());
    uiTellSaveFailed({"zuveride.cfg", reason});
    return false;
}

void tellSettingsReadFault() {
    // No text of mt.exe: the original had no settings file.
    if (const std::string fault = settingsReadFaultToTell(); !fault.empty())
        uiTellNotice("Could not read zuveride.cfg: " + fault);
}

}  // namespace mt::game
