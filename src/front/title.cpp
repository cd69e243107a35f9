// The logo and the title screen with its scrolling text.
#include <cstdint>
#include <vector>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "campaign/screens/screens.h"
#include "front/key_codes.h"
#include "front/screens.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game {
namespace {

constexpr int kLogoPicture = 20;
constexpr int kLogoPalette = 4;
constexpr int32_t kLogoTicks = 1280;  // five seconds, whatever is pressed
constexpr int kLogoDrawnPasses = 2;   // both pages hold the logo

constexpr int kTitlePicture = 1;
constexpr int kTitlePalette = 3;
constexpr int kTitleMusic = 4;  // music file 5
constexpr int32_t kTitleMusicDelay = 768;
constexpr int32_t kTitleTicks = 21503;  // the title leaves by itself after this

// The scroll band and the pairs of lines rising through it.
constexpr int kBandY = 150, kBandH = 40;
constexpr int kLineBytes = 80;
constexpr int kPairs = 10;  // pair 9 is a blank pause
constexpr int kLastDrawnPair = 8;
constexpr int kFirstLineY = 190, kSecondLineY = 202;
constexpr int kPairSteps = 50;      // steps 1..49, one pixel each
constexpr int32_t kStepTicks = 15;  // a step every 16 ticks

void drawCentredShadowed(const std::string& line, int y) {
    const int x = 160 - textWidth(line) / 2;
    drawTextShadow(x, y, line, 0, 15);
}

}  // namespace

void titleShowLogo() {
    engine::Ticker& clock = engine::ticker();
    engine::PaletteFade& fade = engine::paletteFade();
    gfx().clear(0);
    present();
    fade.setLevel(256);
    screenTransition(kLogoPalette, true);
    picLoad(kLogoPicture);
    clock.resetClock();
    engine::input().resetRepeatTimers();
    const auto& idle = engine::tickerHooks().idle;
    // The first two passes draw the logo and present it; later passes only run the system's idle
    // until the clock reaches 1280 ticks. No key is read in this loop.
    for (int pass = 0; clock.now < kLogoTicks; ++pass) {
        if (pass >= kLogoDrawnPasses) {
            // Without the system's idle no tick ever comes: no wait at all.
            if (!idle) break;
            idle();
        }
        clock.updateGameTime();
        fade.request(0, clock.elapsed);
        if (pass < kLogoDrawnPasses) {
            picBlitToScreen();
            present();
        }
    }
}

bool titleScreen() {
    engine::Ticker& clock = engine::ticker();
    engine::PaletteFade& fade = engine::paletteFade();
    engine::Sound& music = engine::sound();
    titleShowLogo();
    screenTransition(kTitlePalette, true);
    picLoad(kTitlePicture);
    clock.resetClock();
    std::vector<uint8_t> text;
    loadText("c", text);  // missing: an empty band
    fontSelect(FontId::PropBold);
    music.loadMusic(kTitleMusic, 0);
    fade.request(0, clock.elapsed);
    // The music starts kTitleMusicDelay ticks after the picture is loaded and the fade requested.
    clock.wait(kTitleMusicDelay);
    music.play(0);
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    front::rebaseKeyScript("title");

    // Pair 0 starts at step 1; stepTime 0 matches the clock just reset.
    int pair = 0, step = 1;
    int32_t stepTime = 0;
    bool goOn = true;
    for (;;) {
        picBlitToScreen();
        gfx().setClip(0, kBandY, Gfx::kPageW, kBandH);
        // Pairs above 8 draw nothing, so pair 9 is a pause with only the picture, and it runs
        // without the frame limit.
        if (pair <= kLastDrawnPair) {
            clock.frameLimitWait();
            // Each pair takes 160 bytes of the text, two 80-byte lines: pair 3's lines start at
            // bytes 480 and 560.
            const size_t at = size_t(2 * kLineBytes) * size_t(pair);
            // y runs from 189 at step 1 to 141 at step 49, from the foot of the band (150..190) up
            // past its top, and the clip cuts what lies outside. The second line follows 12 pixels
            // lower.
            drawCentredShadowed(textLine(text, at, kLineBytes), kFirstLineY - step);
            const std::string second = textLine(text, at + kLineBytes, kLineBytes);
            if (!second.empty()) drawCentredShadowed(second, kSecondLineY - step);
        }
        present();
        clock.updateGameTime();
        fade.request(0, clock.elapsed);
        // The test is strictly greater, so at least 16 ticks pass between steps.
        if (clock.now - stepTime > kStepTicks) {
            stepTime = clock.now;
            // Step 50 is never drawn: it moves to the next pair at step 1, and after pair 9 back
            // to pair 0.
            if (++step == kPairSteps) {
                pair = (pair + 1) % kPairs;
                step = 1;
            }
        }
        const int key = front::getKey();
        // A toggle key is used up here, and the continue also skips the timeout test for this
        // frame.
        if (inputToggleKeys(key)) continue;
        // Enter, Esc or passing 21503 ticks leaves with true; Alt-X leaves with false.
        if (key == front::keys::kEnter || key == front::keys::kEsc || clock.now > kTitleTicks) break;
        if (key == front::keys::kAltX) {
            goOn = false;
            break;
        }
    }
    // The music is unloaded on both ways out.
    music.unload();
    return goOn;
}

}  // namespace mt::game
