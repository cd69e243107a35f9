// Font parsing on arbitrary bytes; a loaded font is then asked for every
// pixel of every glyph, which must stay inside its bit rows.
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::Font f;
    if (!f.parse(std::span(data, size), "fuzz.fnt")) return 0;
    int set = 0;
    for (int c = 0; c < 256; ++c) {
        const int w = f.glyphWidth(uint8_t(c));
        for (int y = 0; y < f.height && y < 64; ++y)
            for (int x = 0; x < w && x < 64; ++x) set += f.pixel(uint8_t(c), x, y);
    }
    return set < 0;
}
