// Impact particles and puffs: starting, moving and freeing them.
#include "render/impactfx.h"

#include <algorithm>
#include <cmath>

#include "render/impactfx_state.h"

namespace mt::render {

namespace {

// The effects' own generator, so the game's sequence never moves: a 32-bit
// linear congruential generator in unsigned arithmetic.
struct ParticleRandom {
    // Generator state; each step advances it, and seeding it from the caller's value makes the
    // whole burst repeatable.
    uint32_t s;
    void step() { s = s * 1664525u + 1013904223u; }
    // Drops the low 8 bits of the state, keeping 24.
    uint32_t high() const { return s >> 8; }
    // Steps first, then maps 16 bits of the high part into [0, 1): for example, 32768 gives 0.5.
    double fraction() {
        step();
        return double(high() & 0xFFFF) / 65536.0;
    }
};

// The oldest entry: the smallest serial, the first of equals.
template <typename Pool>
auto& oldestOf(Pool& pool) {
    // The pool must not be empty. The strict comparison keeps the earlier entry among equal
    // serials.
    auto* best = &pool[0];
    for (auto& e : pool)
        if (e.serial < best->serial) best = &e;
    return *best;
}

// Reuses the first dead particle. When all are live, the one with the smallest serial is
// overwritten.
ImpactParticle& particleSlot(ImpactState& st) {
    for (ImpactParticle& p : st.particles)
        if (p.life <= 0) return p;
    return oldestOf(st.particles);
}

// A serial of 0 marks a free slot.
ImpactPuff& puffSlot(ImpactState& st) {
    for (ImpactPuff& p : st.puffs)
        if (p.serial == 0) return p;
    return oldestOf(st.puffs);
}

}  // namespace

void impactParticlesSpawn(const game::Vec3& position, game::ImpactSurface s, int seed) {
    ImpactState& st = impactState();
    // Every draw below comes from this one seed, so the same seed and surface give the same burst.
    ParticleRandom g{uint32_t(seed) * 2654435761u + 2654435769u};
    g.step();
    // The number of particles is 6 plus a value from 0 to 4, so 6 to 10.
    const int n = 6 + int(g.high() % 5);
    for (int i = 0; i < n; ++i) {
        ImpactParticle& p = particleSlot(st);
        // The direction is a full turn in radians. The horizontal speed runs from 0.015 to 0.06
        // and the upward speed from 0.04 to 0.12.
        const double a = g.fraction() * 6.283185307;
        const double v = g.fraction() * 0.045 + 0.015;
        const double vy = g.fraction() * 0.08 + 0.04;
        g.step();
        // The life runs from 96 to 160 ticks.
        p.life = int32_t(g.high() % 65) + 96;
        g.step();
        p.colour = uint8_t(impactParticleColor(s, int(g.high() % 3)));
        // Dividing by 256 turns world units into distance units.
        p.x = position.x / 256.0;
        p.y = position.y / 256.0;
        p.z = position.z / 256.0;
        p.vx = std::cos(a) * v;
        p.vy = vy;
        p.vz = std::sin(a) * v;
        // The serial rises with each start, so older entries keep smaller serials for oldestOf.
        p.serial = ++st.serial;
    }
}

void impactPuffAdd(const game::Vec3& position, int rotation, game::ImpactSurface s, int now) {
    ImpactState& st = impactState();
    ImpactPuff& p = puffSlot(st);
    // Stores the clock that the puffs' growth is measured against when drawing.
    st.now = now;
    p.position = position;
    p.start = now;
    p.rotation = rotation;
    p.surface = s;
    p.serial = ++st.serial;
}

void impactFxUpdate(int ticks, int now) {
    ImpactState& st = impactState();
    st.now = now;
    // The clock is stored even when no ticks have passed.
    if (ticks <= 0) return;
    const double t = ticks;
    for (ImpactParticle& p : st.particles) {
        if (p.life <= 0) continue;
        // Gravity changes the speed before the move. With vy 0.04 and one tick, vy becomes 0.039
        // and y rises by 0.039.
        p.vy -= t * 0.001;
        p.x += p.vx * t;
        p.y += p.vy * t;
        p.z += p.vz * t;
        // A particle that falls below height 0 dies at once; otherwise it ages by the ticks.
        p.life = p.y < 0 ? 0 : p.life - ticks;
    }
}

void impactFxReset() {
    ImpactState& st = impactState();
    // Default entries have life 0 and serial 0, so every particle is dead and every puff slot is
    // free. The next serial handed out is 1.
    st.particles = {};
    st.puffs = {};
    st.serial = 0;
}

int impactParticleCount() {
    const auto& pool = impactState().particles;
    return int(std::count_if(pool.begin(), pool.end(), [](const ImpactParticle& p) { return p.life > 0; }));
}

}  // namespace mt::render
