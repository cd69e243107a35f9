#pragma once
// The screen services' process-wide state, shared by their source files.
#include <array>

#include "platform/gfx/font.h"
#include "platform/gfx/image.h"
#include "platform/gfx/palette.h"

namespace mt::game {

struct ScreenState {
    Palette current{};
    Image picture;
    std::array<Font, 3> fonts;  // FontId order
    Font font4x6;
    const Font* font = nullptr;  // the current font; none before loadFonts
};

ScreenState& screenState();

}  // namespace mt::game
