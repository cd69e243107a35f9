// Font parsing on arbitrary bytes; a loaded font is then asked for every
// pixel of every glyph, which must stay inside its bit rows, measures text,
// and draws it: every glyph from the page's left edge and from places where
// glyphs stick out of the clip, and the 4x6 text with and without its
// background, across every edge of the page.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/gfx/font.h"
#include "support/draw_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::Font f;
    if (!f.parse(std::span(data, size), "fuzz.fnt")) return 0;
    int set = 0;
    for (int c = 0; c < 256; ++c) {
        const int w = f.glyphWidth(uint8_t(c));
        for (int y = 0; y < f.height && y < 64; ++y)
            for (int x = 0; x < w && x < 64; ++x) set += f.pixel(uint8_t(c), x, y);
    }

    // Text is measured with every glyph's width, a negative one too (offsets
    // running backwards); drawing advances by the positive ones only.
    std::string all(256, '\0');
    for (int c = 0; c < 256; ++c) all[size_t(c)] = char(c);
    int width = 0, advance = 0;
    for (int c = 0; c < 256; ++c) {
        width += f.glyphWidth(uint8_t(c));
        advance += std::max(0, f.glyphWidth(uint8_t(c)));
    }
    if (f.textWidth(all) != width) std::abort();

    mt::Gfx& g = fz::drawPage();
    g.font = &f;
    g.textColor = uint8_t(size);
    g.setClip(10, 5, 300, 190);
    for (int y : {5, -3, 190}) {
        const int end = g.drawString(all, 10, y);
        if (end != 10 + advance) std::abort();
    }
    g.drawString(std::string_view(all).substr(32, 64), 300, 100);
    for (bool background : {false, true}) {
        g.textBg = background;
        g.draw4x6String(f, "Text 4x6 \x7F\x80\xFF", -6, -2);
        g.draw4x6String(f, all, 300, 196);
        g.draw4x6String(f, all.substr(40, 20), 0, 60);
    }
    g.textBg = false;
    g.font = nullptr;
    return set < 0;
}
