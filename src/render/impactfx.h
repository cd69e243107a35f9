#pragma once
// Impact effects of the enhanced preset: where a shot strikes, a burst of
// particles and a growing puff of the "impc" sprite, tinted by what was
// struck. They are the port's own addition: callers start, update and draw
// them only in the enhanced preset with impact_fx on, and they are drawn only
// on the high-resolution layer (impactFxDraw is renderView's post-draw hook).
// They never draw from the game's random generator, so the game's random
// sequence is the same with and without them.
//
// Colours come from tables built from the palette fade's base palette (the
// palette at full brightness), rebuilt whenever that palette changes; a fade
// alone never rebuilds them. Main thread only.
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game {

// What a shot struck; any value above 7 counts as Blood.
enum class ImpactSurface : uint8_t {
    None = 0,
    Dust = 1,
    Water = 2,
    Wood = 3,
    Stone = 4,
    Foliage = 5,
    Metal = 6,
    Blood = 7,
};

}  // namespace mt::game

namespace mt::render {

constexpr int kImpactParticles = 64;
constexpr int kImpactPuffs = 16;
// The impact model, whose scale exponent sizes the puffs.
constexpr uint16_t kImpactModel = 0x7C02;

// The surface's 256-entry colour remap; null for None and Dust.
const uint8_t* impactRemap(game::ImpactSurface s);
// Particle colour ((i mod 3) + 3) mod 3 of the surface.
int impactParticleColor(game::ImpactSurface s, int i);
// Starts 6 to 10 particles at the position (world units), their number,
// directions, speeds, lives and colours following from the seed alone.
void impactParticlesSpawn(const game::Vec3& position, game::ImpactSurface s, int seed);
// Starts a puff of "impc" rotation `rotation` at the clock value `now`; a
// full set of slots gives up its oldest.
void impactPuffAdd(const game::Vec3& position, int rotation, game::ImpactSurface s, int now);
// Moves and ages the particles by `ticks`; the clock becomes `now`.
void impactFxUpdate(int ticks, int now);
// Draws puffs and particles on the current target (the post-draw hook).
void impactFxDraw();
// Frees every particle and puff; the clock and the colour tables stay.
void impactFxReset();
int impactParticleCount();
const char* impactSurfaceName(game::ImpactSurface s);

}  // namespace mt::render
