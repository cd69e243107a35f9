#pragma once
// The impact effects' state (impactfx.h): colour tables, particle pool, puff
// slots, serial counter and clock. Internal to the renderer and its tests.
#include <array>
#include <cstdint>

#include "render/impactfx.h"
#include "render/palette_tone.h"

namespace mt::render {

constexpr int kImpactSurfaces = 8;

struct ImpactTables {
    Palette768 palette{};  // the base palette the tables were built from
    bool built = false;
    std::array<Remap256, kImpactSurfaces> remap{};
    std::array<std::array<uint8_t, 3>, kImpactSurfaces> colours{};
};

// Positions in distance units (world units / 256), y the height.
struct ImpactParticle {
    double x = 0, y = 0, z = 0;
    double vx = 0, vy = 0, vz = 0;  // distance units a tick
    int32_t life = 0;               // ticks left; live while above 0
    uint32_t serial = 0;
    uint8_t colour = 0;
};

struct ImpactPuff {
    game::Vec3 position;  // world units
    int32_t start = 0;
    int32_t rotation = 0;
    uint32_t serial = 0;  // 0: a free slot
    game::ImpactSurface surface = game::ImpactSurface::None;
};

struct ImpactState {
    ImpactTables tables;
    std::array<ImpactParticle, kImpactParticles> particles{};
    std::array<ImpactPuff, kImpactPuffs> puffs{};
    uint32_t serial = 0;  // taken by particles and puffs alike
    int32_t now = 0;
};
ImpactState& impactState();

// Any value above 7 as 7.
int impactSurfaceIndex(game::ImpactSurface s);
// Rebuilds the tables when they were never built or the base palette changed.
void impactTablesCheck();

}  // namespace mt::render
