#pragma once
// What the narrated screens between missions share: the black strip at the
// foot of the screen that the subtitles stand on, and the size a sprite
// frame gives in its first two words.
#include <cstdint>
#include <span>

#include "platform/gfx/gfx.h"

namespace mt::game::front {

constexpr int kSubtitleStripY = 176;
constexpr int kSubtitleStripH = 24;
constexpr uint16_t kSubtitleStripColour = 0xFF00;

inline void drawSubtitleStrip() {
    gfx().fillRect(0, kSubtitleStripY, Gfx::kPageW, kSubtitleStripH, kSubtitleStripColour);
}

struct SpriteSize {
    int w = 0, h = 0;
};

// 0 x 0 for a missing frame.
inline SpriteSize spriteSize(std::span<const uint8_t> frame) {
    if (frame.size() < 4) return {};
    return {frame[0] | frame[1] << 8, frame[2] | frame[3] << 8};
}

}  // namespace mt::game::front
