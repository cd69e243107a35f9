// Small text forms of the front end: the 4x6 font, centred and embossed
// text, zero-filled numbers.
#include <cstdlib>

#include "campaign/common/common.h"
#include "campaign/screens/screens.h"
#include "platform/gfx/gfx.h"

namespace mt::game::front {

void text4x6(int y, int x, const std::string& text, uint8_t colour) {
    Gfx& g = gfx();
    const bool background = g.textBg;
    g.textBg = false;
    g.textColor = colour;
    g.draw4x6String(font4x6(), text, x & ~3, y);
    g.textBg = background;
}

void text4x6Centered(int y, const std::string& text, uint8_t colour) {
    const int64_t x = int64_t(gfx().clipCX) - 2 * int64_t(text.size()) + 1;
    text4x6(y, int(x < INT32_MIN ? INT32_MIN : x), text, colour);
}

void drawTextCentered(int y, const std::string& text, uint8_t colour) {
    drawText(gfx().clipCX - textWidth(text) / 2, y, text, colour);
}

void drawTextEmboss(int x, int y, const std::string& text, uint8_t c, uint8_t d, uint8_t e) {
    drawTextShadow(x + 1, y + 1, text, e, c);
    drawTextShadow(x, y, text, d, c);
}

std::string padNumber(int n, int width) {
    // In 64 bits, so the most negative int has a magnitude too.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(n)));
    if (width > 0 && digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), '0');
    if (n < 0) digits.insert(0, 1, '-');
    return digits;
}

}  // namespace mt::game::front
