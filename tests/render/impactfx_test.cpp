// Impact effects: the palette-keyed colour tables, the particle generator,
// the pool and the puff slots, their update, and their drawing on the layer.
#include "render/impactfx.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "platform/files/krlib.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "render/frame.h"
#include "render/impactfx_state.h"
#include "render/sprites.h"

namespace r = mt::render;
using mt::game::ImpactSurface;

namespace {

class ImpactTest : public testing::Test {
   protected:
    void SetUp() override {
        saved_ = mt::engine::paletteFade().base;
        mt::engine::paletteFade().base = fx::spreadPalette();
        r::impactState() = {};
    }
    void TearDown() override {
        r::impactState() = {};
        mt::engine::paletteFade().base = saved_;
        mt::engine::paletteFade().level = 0;
    }
    static const std::array<r::ImpactParticle, r::kImpactParticles>& pool() { return r::impactState().particles; }

   private:
    std::array<uint8_t, 768> saved_{};
};

// Surfaces without a remap (None, Dust) give a null table, and values past the last surface are
// read as Blood in both the remap and the name. The particle colour index wraps modulo 3: -1 gives
// the same entry as 2, and 4 the same as 1.
TEST_F(ImpactTest, SurfacesNamesAndRemaps) {
    EXPECT_EQ(r::impactRemap(ImpactSurface::None), nullptr);
    EXPECT_EQ(r::impactRemap(ImpactSurface::Dust), nullptr);
    EXPECT_EQ(r::impactRemap(ImpactSurface(9)), r::impactRemap(ImpactSurface::Blood));
    EXPECT_STREQ(r::impactSurfaceName(ImpactSurface::Foliage), "Foliage");
    EXPECT_STREQ(r::impactSurfaceName(ImpactSurface(200)), "Blood");
    EXPECT_EQ(r::impactParticleColor(ImpactSurface::Dust, -1), r::impactParticleColor(ImpactSurface::Dust, 2));
    EXPECT_EQ(r::impactParticleColor(ImpactSurface::Dust, 4), r::impactParticleColor(ImpactSurface::Dust, 1));

    // Dust is sand: the entries nearest to three sand tones.
    EXPECT_EQ(r::impactParticleColor(ImpactSurface::Dust, 0), (6 << 5) | (5 << 2) | 2);
    // None has particle colours even though it has no remap table.
    EXPECT_EQ(r::impactParticleColor(ImpactSurface::None, 1), (5 << 5) | (4 << 2) | 1);
    // Water tints toward blue, blood toward red; stone keeps the brightness.
    const int grey = (4 << 5) | (4 << 2) | 2;
    const uint8_t* water = r::impactRemap(ImpactSurface::Water);
    const uint8_t* blood = r::impactRemap(ImpactSurface::Blood);
    EXPECT_EQ(water[grey] & 3, 3);
    EXPECT_GE(blood[grey] >> 5, 5);
    // Stone leaves index 255 as 255.
    EXPECT_EQ(r::impactRemap(ImpactSurface::Stone)[255], 255);
    // The particles of a surface are its remap of colours 15, 14 and 7.
    EXPECT_EQ(r::impactParticleColor(ImpactSurface::Wood, 0), r::impactRemap(ImpactSurface::Wood)[15]);
    // Particle colour index 0 reads entry 15 of the surface's remap, and index 2 reads entry 7.
    EXPECT_EQ(r::impactParticleColor(ImpactSurface::Wood, 2), r::impactRemap(ImpactSurface::Wood)[7]);
}

// Colours 0 and 255 stay themselves, even where another entry is nearer.
TEST_F(ImpactTest, ColoursZeroAnd255AreFixed) {
    // Entry 0 is made white and entry 255 black, so a plain nearest-colour search would map each
    // of them elsewhere.
    std::array<uint8_t, 768> p = fx::spreadPalette();
    std::fill_n(p.begin(), 3, uint8_t(63));
    std::fill_n(p.begin() + 765, 3, uint8_t(0));
    mt::engine::paletteFade().base = p;
    // Surfaces 2..7 are the ones checked here as having a remap table.
    for (int s = 2; s <= 7; ++s) {
        SCOPED_TRACE(s);
        const uint8_t* t = r::impactRemap(ImpactSurface(s));
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[255], 255);
    }
}

// The tables follow the base palette: another time of day rebuilds them, a
// fade does not.
TEST_F(ImpactTest, RebuiltForANewBasePaletteNotForAFade) {
    mt::engine::PaletteFade& fade = mt::engine::paletteFade();
    const std::vector<uint8_t> day(r::impactRemap(ImpactSurface::Metal), r::impactRemap(ImpactSurface::Metal) + 256);
    // A fade level with an upload changes the shown palette, not the base, so the cached tables
    // and their palette stay as built.
    fade.level = 180;
    fade.upload();
    EXPECT_EQ(std::vector<uint8_t>(r::impactRemap(ImpactSurface::Metal), r::impactRemap(ImpactSurface::Metal) + 256),
              day);
    EXPECT_EQ(r::impactState().tables.palette, fx::spreadPalette());

    std::array<uint8_t, 768> night = fx::spreadPalette();
    // Raises the blue channel of every triple by 30, capped at 63, giving a base palette that
    // differs from the cached one.
    for (size_t i = 0; i < night.size(); i += 3) night[i + 2] = uint8_t(std::min(63, night[i + 2] + 30));
    fade.base = night;
    // Any query compares the cached palette with the current base and rebuilds on a mismatch.
    r::impactParticleColor(ImpactSurface::Dust, 0);
    EXPECT_EQ(r::impactState().tables.palette, night) << "any use rebuilds";
    EXPECT_NE(std::vector<uint8_t>(r::impactRemap(ImpactSurface::Metal), r::impactRemap(ImpactSurface::Metal) + 256),
              day);
}

TEST_F(ImpactTest, SeedsGiveTheirBursts) {
    struct Case {
        int seed;
        int count;
        int firstLife;
        int firstColour;
    };
    // Seed 0 spawns 10 particles and seed 1000 spawns 7; a first colour of -1 leaves the colour
    // unchecked for that seed.
    for (const Case c : {Case{0, 10, 133, 1}, Case{1000, 7, 160, -1}}) {
        SCOPED_TRACE(c.seed);
        r::impactFxReset();
        // Positions are in 1/256 units, so 256 * 10 becomes x = 10.0.
        r::impactParticlesSpawn({256 * 10, 256 * 3, -256 * 7}, ImpactSurface::Dust, c.seed);
        EXPECT_EQ(r::impactParticleCount(), c.count);
        const r::ImpactParticle& p = pool()[0];
        EXPECT_EQ(p.life, c.firstLife);
        if (c.firstColour >= 0) {
            EXPECT_EQ(p.colour, r::impactParticleColor(ImpactSurface::Dust, c.firstColour));
        }
        // After a reset the shared serial counter starts over, so the first particle gets serial
        // 1.
        EXPECT_EQ(p.serial, 1u);
        EXPECT_DOUBLE_EQ(p.x, 10.0);
        EXPECT_DOUBLE_EQ(p.y, 3.0);
        EXPECT_DOUBLE_EQ(p.z, -7.0);
        // Upward at 0.04..0.12 a tick, sideways at 0.015..0.06.
        EXPECT_GE(p.vy, 0.04);
        EXPECT_LT(p.vy, 0.12);
        const double side = std::hypot(p.vx, p.vz);
        EXPECT_GE(side, 0.015 - 1e-12);
        EXPECT_LT(side, 0.06);
        for (int i = 0; i < c.count; ++i) {
            // Every particle of a burst starts with a life from 96 to 160.
            EXPECT_GE(pool()[size_t(i)].life, 96);
            EXPECT_LE(pool()[size_t(i)].life, 160);
        }
    }
    // The same seed, the same burst.
    r::impactFxReset();
    r::impactParticlesSpawn({}, ImpactSurface::Water, 77);
    const auto first = pool();
    r::impactFxReset();
    r::impactParticlesSpawn({}, ImpactSurface::Water, 77);
    // The spawn draws only from its own seed, so equal seeds give equal velocities.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(pool()[i].vx, first[i].vx);
}

// A full pool gives up its oldest particles, the first of equal serials first.
TEST_F(ImpactTest, TheSixtyFifthParticleReplacesTheOldest) {
    // All 64 slots are live with serials 1000..1063, except slots 12 and 40 (serial 3) and slot 37
    // (serial 5).
    auto& st = r::impactState();
    for (size_t i = 0; i < st.particles.size(); ++i) {
        st.particles[i].life = 50;
        st.particles[i].serial = uint32_t(1000 + i);
    }
    st.particles[37].serial = 5;
    st.particles[12].serial = 3;
    st.particles[40].serial = 3;
    st.serial = 2000;
    // The 7 particles take the lowest serials in turn: slot 12 before slot 40 at equal serials,
    // then slot 37, then slots 0..3, which hold the next lowest (1000..1003).
    r::impactParticlesSpawn({}, ImpactSurface::Stone, 1000);  // 7 particles
    EXPECT_EQ(r::impactParticleCount(), 64);
    EXPECT_EQ(st.particles[12].serial, 2001u);
    EXPECT_EQ(st.particles[40].serial, 2002u);
    EXPECT_EQ(st.particles[37].serial, 2003u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(st.particles[i].serial, 2004u + i);
    EXPECT_EQ(st.serial, 2007u);

    // A dead particle is taken before any live one.
    st.particles[60].life = 0;
    r::impactParticlesSpawn({}, ImpactSurface::Stone, 0);
    EXPECT_EQ(st.particles[60].serial, 2008u);
}

TEST_F(ImpactTest, TheSeventeenthPuffReplacesTheOldestSlot) {
    auto& st = r::impactState();
    // Each puff takes the next serial, 1..16, and its start time sets the clock, so the clock ends
    // at 115.
    for (int i = 0; i < 16; ++i) r::impactPuffAdd({i, 0, 0}, 1, ImpactSurface::Wood, 100 + i);
    EXPECT_EQ(st.puffs[15].serial, 16u);
    EXPECT_EQ(st.now, 115);
    r::impactParticlesSpawn({}, ImpactSurface::Wood, 1000);  // serials 17..23, shared with the puffs
    // With 16 slots full, the new puff replaces slot 0, which holds the lowest serial (1). It
    // takes serial 24, since the particles used 17..23.
    r::impactPuffAdd({99, 0, 0}, 3, ImpactSurface::Blood, 500);
    EXPECT_EQ(st.puffs[0].serial, 24u);
    EXPECT_EQ(st.puffs[0].position.x, 99);
    EXPECT_EQ(st.puffs[0].rotation, 3);
    EXPECT_EQ(st.puffs[0].start, 500);
    EXPECT_EQ(st.puffs[0].surface, ImpactSurface::Blood);
    r::impactPuffAdd({}, 3, ImpactSurface::Blood, 501);
    EXPECT_EQ(st.puffs[1].serial, 25u);

    // A reset zeroes the serial counter, the puffs and the particles, but not the clock.
    r::impactFxReset();
    EXPECT_EQ(st.serial, 0u);
    EXPECT_EQ(st.puffs[0].serial, 0u);
    EXPECT_EQ(r::impactParticleCount(), 0);
    EXPECT_EQ(st.now, 501) << "the clock is kept";
}

TEST_F(ImpactTest, UpdateMovesAgesAndDropsBelowTheGround) {
    auto& st = r::impactState();
    st.particles[0] = {.x = 1, .y = 0.05, .z = 2, .vx = 0.01, .vy = 0.0, .vz = -0.02, .life = 150, .serial = 1};
    st.particles[1] = {.x = 0, .y = 10, .z = 0, .vx = 0, .vy = 0.1, .vz = 0, .life = 20, .serial = 2};
    st.particles[2] = {.x = 0, .y = 10, .z = 0, .life = 0, .serial = 3};  // dead: left alone

    // Zero or negative ticks only set the clock and move nothing.
    r::impactFxUpdate(0, 77);
    EXPECT_EQ(st.now, 77);
    EXPECT_EQ(st.particles[0].life, 150) << "0 ticks only set the clock";
    r::impactFxUpdate(-5, 78);
    EXPECT_EQ(st.particles[1].y, 10.0);

    // One update of 100 ticks steps everything at once. It takes 0.001 per tick off vy first, then
    // adds velocity times ticks to the position. For particle 0, x = 1 + 0.01 * 100 = 2, z = 2 -
    // 0.02 * 100 = 0, and y = 0.05 - 0.1 * 100, which is below 0, so its life is set to 0.
    r::impactFxUpdate(100, 200);
    EXPECT_EQ(st.now, 200);
    EXPECT_EQ(st.particles[0].life, 0) << "fell below height 0 with life left";
    EXPECT_DOUBLE_EQ(st.particles[0].vy, -0.1);
    EXPECT_DOUBLE_EQ(st.particles[0].x, 2.0);
    EXPECT_DOUBLE_EQ(st.particles[0].z, 0.0);
    EXPECT_NEAR(st.particles[1].y, 10.0, 1e-9);  // vy 0.1 - 0.1 = 0
    // Particle 1 keeps its life reduced by all 100 ticks (20 - 100 = -80), so a negative life
    // counts as dead.
    EXPECT_EQ(st.particles[1].life, -80);
    EXPECT_EQ(st.particles[2].y, 10.0);
    EXPECT_EQ(r::impactParticleCount(), 0);
}

// The effects never step the game's generator.
TEST_F(ImpactTest, TheGameGeneratorIsUntouched) {
    // The game generator's state is copied so its words and both indices can be compared after
    // spawns with several seeds, a puff, an update and a draw.
    const mt::engine::Rng before = mt::engine::rng();
    for (int seed : {0, 1, 1000, -7, INT_MAX}) r::impactParticlesSpawn({0, 256, 256 * 50}, ImpactSurface::Metal, seed);
    r::impactPuffAdd({0, 256, 256 * 50}, 1, ImpactSurface::Blood, 10);
    r::impactFxUpdate(16, 26);
    r::impactFxDraw();
    EXPECT_EQ(mt::engine::rng().words, before.words);
    EXPECT_EQ(mt::engine::rng().i, before.i);
    EXPECT_EQ(mt::engine::rng().j, before.j);
}

}  // namespace
