// The impact effects' colour tables, built from the fade's base palette.
#include <array>

#include "platform/gfx/palette_fade.h"
#include "render/impactfx_state.h"

namespace mt::render {

namespace {

// Each function maps a level l to a tone for paletteToneRemap. Stone stays grey, while the others
// weight and offset the channels.
Tone water(double l) { return {0.55 * l + 8, 0.75 * l + 10, 1.1 * l + 16}; }
Tone wood(double l) { return {0.75 * l + 6, 0.5 * l + 3, 0.25 * l}; }
Tone stone(double l) { return {l, l, l}; }
Tone foliage(double l) { return {0.35 * l, 0.8 * l + 4, 0.3 * l}; }
Tone metal(double l) { return {1.3 * l + 16, 1.15 * l + 10, 0.5 * l}; }

// Surfaces 2..7.
constexpr ToneOf kTones[] = {&water, &wood, &stone, &foliage, &metal, &bloodTone};
// The particles of dust (and of no surface at all) are sand.
constexpr Tone kSand[] = {{50, 44, 32}, {42, 37, 27}, {56, 51, 40}};

// The palette is stored so that impactTablesCheck can detect a change.
void rebuild(ImpactTables& t, const Palette768& pal) {
    t.palette = pal;
    t.built = true;
    // Surfaces 0 and 1 get an identity remap, although impactRemap never hands it out. Their
    // colours are the palette entries nearest to the three sand tones.
    for (int s = 0; s < 2; ++s) {
        for (int j = 0; j < 256; ++j) t.remap[size_t(s)][size_t(j)] = uint8_t(j);
        for (size_t c = 0; c < 3; ++c) t.colours[size_t(s)][c] = paletteNearest(pal, kSand[c]);
    }
    // kTones starts at surface 2. The particle colours are taken from entries 15, 14 and 7 of the
    // surface's remap.
    for (int s = 2; s < kImpactSurfaces; ++s) {
        Remap256& remap = t.remap[size_t(s)];
        paletteToneRemap(pal, kTones[s - 2], remap);
        t.colours[size_t(s)] = {remap[15], remap[14], remap[7]};
    }
}

}  // namespace

ImpactState& impactState() {
    // The state is built on the first call.
    static ImpactState s;
    return s;
}

int impactSurfaceIndex(game::ImpactSurface s) { return int(s) > 7 ? 7 : int(s); }

void impactTablesCheck() {
    ImpactTables& t = impactState().tables;
    const Palette768& base = engine::paletteFade().base;
    // The whole base palette is compared on every check, so a change to any of its entries
    // triggers a rebuild.
    if (!t.built || t.palette != base) rebuild(t, base);
}

const uint8_t* impactRemap(game::ImpactSurface s) {
    const int i = impactSurfaceIndex(s);
    if (i < 2) return nullptr;
    impactTablesCheck();
    // The pointer points into the shared tables, and a later rebuild changes what it reads.
    return impactState().tables.remap[size_t(i)].data();
}

int impactParticleColor(game::ImpactSurface s, int i) {
    impactTablesCheck();
    // The double modulo keeps negative indices in range: -1 gives 2.
    return impactState().tables.colours[size_t(impactSurfaceIndex(s))][size_t(((i % 3) + 3) % 3)];
}

const char* impactSurfaceName(game::ImpactSurface s) {
    constexpr const char* kNames[] = {"None", "Dust", "Water", "Wood", "Stone", "Foliage", "Metal", "Blood"};
    // Values above 7 are clamped first, so 9 reads as "Blood".
    return kNames[impactSurfaceIndex(s)];
}

}  // namespace mt::render
