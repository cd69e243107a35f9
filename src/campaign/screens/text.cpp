// The front-end fonts, text drawing and text resources.
#include <algorithm>
#include <cstring>

#include "campaign/screens/screen_state.h"
#include "campaign/screens/screens.h"
#include "platform/base/error.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"

namespace mt::game {

namespace {

constexpr const char* kFontFiles[3] = {"memo.fnt", "propbold.fnt", "prop.fnt"};  // FontId order

}  // namespace

void loadFonts() {
    ScreenState& s = screenState();
    for (size_t i = 0; i < s.fonts.size(); ++i)
        if (!s.fonts[i].load(kFontFiles[i])) fatal("Couldn't load %s", kFontFiles[i]);
    if (!s.font4x6.load("4x6.fnt")) fatal("Couldn't load 4x6.fnt");
    // PropBold becomes current only once all four fonts have loaded, since any failure stops the
    // program first.
    fontSelect(FontId::PropBold);
}

void fontSelect(FontId id) {
    ScreenState& s = screenState();
    const size_t i = size_t(id);
    // An id past the three fonts leaves the current font as it was.
    if (i >= s.fonts.size()) return;
    s.font = &s.fonts[i];
    // The drawing state gets the same pointer, so drawString draws in the selected font.
    gfx().font = s.font;
}

const Font& font4x6() { return screenState().font4x6; }

int textWidth(std::string_view text) {
    const Font* f = screenState().font;
    return f ? f->textWidth(text) : 0;
}

int drawText(int x, int y, std::string_view text, uint8_t colour) {
    Gfx& g = gfx();
    // The colour stays set in the drawing state after the call.
    g.textColor = colour;
    return g.drawString(text, x, y);
}

int drawTextShadow(int x, int y, std::string_view text, uint8_t shadow, uint8_t colour) {
    Gfx& g = gfx();
    // Every clip field is saved, because setClip below changes them; they are put back one by one
    // rather than through setClip.
    const int x0 = g.clipX0, y0 = g.clipY0, x1 = g.clipX1, y1 = g.clipY1;
    const int w = g.clipW, h = g.clipH, cx = g.clipCX, cy = g.clipCY;
    // The clip moves down with the shadow, so a glyph that fits shows its
    // shadow too, even on the clip's last row.
    g.setClip(x0, y0 + 1, w, h);
    drawText(x + 1, y + 1, text, shadow);
    g.clipX0 = x0;
    g.clipY0 = y0;
    g.clipX1 = x1;
    g.clipY1 = y1;
    g.clipW = w;
    g.clipH = h;
    g.clipCX = cx;
    g.clipCY = cy;
    // The main text is drawn last, over its shadow one pixel right and down.
    return drawText(x, y, text, colour);
}

bool loadText(const std::string& name, std::vector<uint8_t>& out) {
    out.clear();  // empty when the text is missing
    return resources().read(name + ".s", out, Lookup::Optional);
}

std::string textLine(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    if (offset >= bytes.size()) return {};
    // Example: 10 bytes, offset 6 and width 8 give at most 4 bytes.
    const size_t n = std::min(width, bytes.size() - offset);
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    // Without a NUL the line holds all n bytes; with one, it stops just before it.
    const void* nul = std::memchr(begin, 0, n);
    return std::string(begin, nul ? static_cast<const char*>(nul) : begin + n);
}

}  // namespace mt::game
