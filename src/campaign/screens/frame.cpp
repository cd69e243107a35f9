// The end of a frame and the change from one screen to the next.
#include "campaign/screens/screens.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/ticker.h"

namespace mt::game {

namespace {

// The old screen fades to black while the game clock runs up to this.
constexpr int32_t kFadeOutTicks = 383;
constexpr int kFadeToBlack = 1792;
constexpr int kFadeBlackLevel = 256;

void clearAndFlip() {
    gfx().clear(0);
    present();
}

}  // namespace

void present() {
    Gfx& g = gfx();
    g.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    g.flip(true, false);
    engine::ticker().frameTicks = 0;
}

void screenTransition(int palette, bool fade) {
    engine::Ticker& clock = engine::ticker();
    engine::PaletteFade& fader = engine::paletteFade();
    if (fade) {
        clock.resetClock();
        // Without the system's idle nothing moves the clock: no wait at all.
        const auto& idle = engine::tickerHooks().idle;
        while (idle && clock.now <= kFadeOutTicks) {
            idle();
            clock.updateGameTime();
            fader.request(kFadeToBlack, clock.elapsed);
        }
    }
    clearAndFlip();
    if (!fade) {
        palLoad(palette);
        fader.upload();
        return;
    }
    clearAndFlip();
    palLoad(palette);
    fader.setLevel(kFadeBlackLevel);
    fader.setLevel(kFadeBlackLevel);
}

}  // namespace mt::game
