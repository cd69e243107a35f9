// Nearest-colour remaps by tone.
#include "render/palette_tone.h"

#include <algorithm>

namespace mt::render {

double paletteLuma(const Palette768& pal, int j) {
    const size_t i = size_t(j) * 3;
    // The weights sum to 1000, so a grey of 40, 40, 40 gives 40.
    return (299.0 * pal[i] + 587.0 * pal[i + 1] + 114.0 * pal[i + 2]) / 1000.0;
}

uint8_t paletteNearest(const Palette768& pal, const Tone& t) {
    double best = 1e30;
    int found = 0;
    for (int k = 0; k < 256; ++k) {
        const size_t i = size_t(k) * 3;
        const double dr = pal[i] - t.r, dg = pal[i + 1] - t.g, db = pal[i + 2] - t.b;
        const double d = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the lowest index among equal distances.
        if (d < best) {
            best = d;
            found = k;
        }
    }
    return uint8_t(found);
}

void paletteToneRemap(const Palette768& pal, ToneOf tone, Remap256& remap) {
    for (int j = 0; j < 256; ++j) {
        Tone t = tone(paletteLuma(pal, j));
        // Only the upper bound is held; a negative component goes to the search as it is.
        t.r = std::min(t.r, 63.0);
        t.g = std::min(t.g, 63.0);
        t.b = std::min(t.b, 63.0);
        remap[size_t(j)] = paletteNearest(pal, t);
    }
    // These are set after the loop, so entries 0 and 255 stay themselves whatever their tone
    // matches.
    remap[0] = 0;
    remap[255] = 255;
}

// Luma 60 gives 66, 6, 6, and the remap holds the red to 63.
Tone bloodTone(double l) { return {0.7 * l + 24, 0.1 * l, 0.1 * l}; }

}  // namespace mt::render
