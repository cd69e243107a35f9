#pragma once
// Colour remaps built from a palette: every colour is replaced by the palette
// entry nearest to a tone of its brightness (a red tint, a water blue, ...).
// The impact effects and the soldiers' head mark build theirs from the
// palette fade's base palette, so a fade never rebuilds them.
#include <array>
#include <cstdint>

namespace mt::render {

using Palette768 = std::array<uint8_t, 768>;
using Remap256 = std::array<uint8_t, 256>;

struct Tone {
    double r = 0, g = 0, b = 0;  // 6-bit levels
};
using ToneOf = Tone (*)(double luma);

// (299 R + 587 G + 114 B) / 1000 of entry j.
double paletteLuma(const Palette768& pal, int j);
// The entry with the smallest squared distance to the tone; the lowest index on ties.
uint8_t paletteNearest(const Palette768& pal, const Tone& t);
// remap[j] = the entry nearest to tone(luma of j) with each component held
// to at most 63; colours 0 and 255 map to themselves.
void paletteToneRemap(const Palette768& pal, ToneOf tone, Remap256& remap);

// The red of blood and of the head mark.
Tone bloodTone(double luma);

}  // namespace mt::render
