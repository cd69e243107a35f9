// What the bulletin screen draws: the scene (two background frames, grabbed
// as the screen's picture), four animated figures of the group the leader's
// missions choose, the title and the subtitles.
#include <cstdint>
#include <span>

#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "front/bull_state.h"
#include "front/subtitle_strip.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

// For figure i (0..5): its place, two signed words (x, y) at 64 + 4i; its
// animation, twelve signed words (frame numbers) at 88 + 24i.
constexpr uint16_t kBullFigureSegment = 0x51F1;
constexpr uint16_t kBullFigurePlaces = 64;
constexpr uint16_t kBullFigureAnims = 88;
constexpr int kBullAnimFrames = 12;
constexpr int kBullFigures = 4;      // shown at once, from the group's first
constexpr int kBullOddFrames = 4;    // odd figures' frames lie this much higher
constexpr int kBullSceneX = 40;
constexpr int kBullSceneHeight = 200;  // the second background frame stands below the first
constexpr uint16_t kBullTitleText = 16883;

int16_t bullWord(std::span<const uint8_t> r, size_t i) { return int16_t(r[2 * i] | r[2 * i + 1] << 8); }

void bullDrawFigures(BullState& s) {
    for (int i = s.variant; i < s.variant + kBullFigures; ++i) {
        const auto anim = exe().table(kBullFigureSegment, uint16_t(kBullFigureAnims + 24 * i), 2 * kBullAnimFrames);
        const int n = anim.empty() ? 0 : bullWord(anim, size_t(s.animStep % kBullAnimFrames));
        const auto place = exe().table(kBullFigureSegment, uint16_t(kBullFigurePlaces + 4 * i), 4);
        const int x = place.empty() ? 0 : bullWord(place, 0);
        const int y = place.empty() ? 0 : bullWord(place, 1);
        const auto frame = s.bull.frame(i >> 1, i % 2 == 1 ? n + kBullOddFrames : n);
        drawSprite(frame, kBullSceneX + x, y + s.scrollY);
    }
}

}  // namespace

void bullDrawBackground() {
    BullState& s = bullState();
    Gfx& gx = gfx();
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    gx.clear(0);
    // KEPT: the clip ends at the first frame's width although the frame
    // stands 40 pixels to the right, so its right edge is cut.
    const auto top = s.bull.frame(1, 2);
    const SpriteSize f = spriteSize(top);
    // A missing frame narrows nothing (the original's clip went to x -1).
    if (f.w > 0) gx.setClip(0, 0, f.w, Gfx::kPageH);
    drawSprite(top, kBullSceneX, s.scrollY);
    if (s.scrollY < 0) drawSprite(s.bull.frame(1, 3), kBullSceneX, s.scrollY + kBullSceneHeight);
    picGrabScreen();
}

void bullDraw() {
    BullState& s = bullState();
    UiState& u = ui();
    Gfx& gx = gfx();
    if (u.redrawFrames > 0) {
        --u.redrawFrames;
        bullDrawBackground();
    } else {
        engine::ticker().frameLimitWait();
        cursorErase();
    }
    picBlitToScreen();
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    bullDrawFigures(s);
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    drawSubtitleStrip();
    uiDrawTitleTab(exe().dgString(kBullTitleText), 98, 4);
    msg::draw();
    uiDrawButtons(s.buttons);
    renderEnd();
}

}  // namespace mt::game::front
