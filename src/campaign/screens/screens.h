#pragma once
// What every front-end screen draws with: the current palette, one background
// picture, the four front-end fonts, text with and without shadow, text
// resources, the page flip that ends a frame and the change between screens.
// All of it sits on the platform's drawing state (mt::gfx()), the palette
// fade and the ticker, and lives for the process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/game_state.h"

namespace mt {
class Font;
struct Image;
}  // namespace mt

namespace mt::game {

// Palettes 0..16 by the executable's name table; stops the program when the
// number is bad or the palette missing, then hands it to the fade.
void palLoad(int n);
void palApply();

// Background pictures 0..20; false (the picture kept) for a number without
// a picture or a picture that does not load.
bool picLoad(int n);
Image& picture();
void picBlitToScreen();
void picGrabScreen();

// Ends a frame: the full-page clip, the page flip, the frame limiter's count zeroed.
void present();
// Both pages cleared, then palette `palette`; with `fade` the old screen
// first fades to black and the new one starts black.
void screenTransition(int palette, bool fade);

// "memo.fnt", "propbold.fnt", "prop.fnt" and "4x6.fnt"; stops the program at
// the first that does not load; then propbold is current.
void loadFonts();
void fontSelect(FontId id);
const Font& font4x6();
// 0 while no font is current.
int textWidth(std::string_view text);
// Both answer the x after the last glyph.
int drawText(int x, int y, std::string_view text, uint8_t colour);
int drawTextShadow(int x, int y, std::string_view text, uint8_t shadow, uint8_t colour);

// The archive entry name + ".s".
bool loadText(const std::string& name, std::vector<uint8_t>& out);
// The line at `offset`: at most `width` bytes, cut at the first NUL.
std::string textLine(const std::vector<uint8_t>& bytes, size_t offset, size_t width);

// Forgets the palette, picture and fonts (tests).
void screensReset();

}  // namespace mt::game
