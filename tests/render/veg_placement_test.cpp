// Vegetation scatter: where spares, pool objects and flyers are placed, with
// their draws from the game's generator; reuse of squares and points,
// blocked points, cover by type, too few objects and wrapping positions.
#include <gtest/gtest.h>

#include "veg_rig.h"

namespace r = mt::render;
using mt::engine::Rng;
using mt::game::Camera;
using mt::game::Obj3D;
using mt::game::Vec3;
using mt::game::WorldObject;

namespace {

class VegPlacement : public test::VegRig {};

TEST_F(VegPlacement, SparesStandOnTheirSquares) {
    update(5, camera(0x30000 + 777, -0x20000 - 5), false);
    const fx::VegTables t = fx::vegTables();
    // Base: the reference with its low 16 bits cleared; with every draw 0
    // each spare stands on its square's corner with entry 38's model.
    for (int k = 0; k < 98; ++k) {
        SCOPED_TRACE(k);
        const WorldObject& w = *r::spareObject(k);
        EXPECT_EQ(w.body->flags & 0x2001, 0x2001);
        EXPECT_EQ(w.body->x, 0x30000 + t.spares[size_t(k)][0] * 256);
        EXPECT_EQ(w.body->z, -0x30000 + t.spares[size_t(k)][1] * 256);
        EXPECT_EQ(w.body->heading, 0);
        EXPECT_EQ(w.model, r::modelByIndex(38));
        EXPECT_EQ(w.body->model, w.model);
        EXPECT_EQ(w.strength, 100);
    }
    EXPECT_FALSE(spareBody(98)->flags & test::kVegShown);
    EXPECT_EQ(r::vegState().coverX, 0x30000 + 777);
    EXPECT_EQ(r::vegState().coverZ, -0x20000 - 5);
}

// The draws of one spare: x, z, the model entry by its chain, the heading.

TEST_F(VegPlacement, SpareDrawsAndCoverByType) {
    struct Case {
        std::vector<uint16_t> chain;
        int entry;
        uint8_t cover, solidity;
    } cases[] = {
        {{1}, 41, 75, 63},                     // type 17
        {{0, 1}, 47, 50, 127},                 // type 6
        {{3, 0, 1}, 39, 100, 127},             // 3 % 3 is 0 as well
        {{0, 0, 0, 0, 0, 0, 1}, 40, 99, 127},  // its model stands at DS 0x9350
        {{0, 0, 0, 0, 0, 0, 0, 0, 1}, 43, 100, 127},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 38, 25, 63},  // type 3
    };
    fx::VegTables t = fx::vegTables();
    t.spares[0] = {0, 0};
    setTables(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        r::vegReset();
        std::vector<uint16_t> draws = {5, 0x8000 | 7};  // x 5, z 7 (the top bit does not count)
        draws.insert(draws.end(), c.chain.begin(), c.chain.end());
        draws.push_back(361);  // heading 1 degree
        setDraws(draws);
        update(2, camera(0x10000 * 3, 0x10000 * 2), false);
        const WorldObject& w = *r::spareObject(0);
        EXPECT_EQ(w.body->x, 0x30000 + 5 * 256);
        EXPECT_EQ(w.body->z, 0x20000 + 7 * 256);
        EXPECT_EQ(w.body->heading, 8);
        EXPECT_EQ(w.model, r::modelByIndex(c.entry));
        EXPECT_EQ(w.type, fx::gameModelType(c.entry));
        EXPECT_EQ(w.cover, c.cover);
        EXPECT_EQ(w.solidity, c.solidity);
        EXPECT_EQ(w.flags, 0);
    }
}

TEST_F(VegPlacement, SparesStillOnTheirSquaresAreKept) {
    Vec3 pointMan{0x40000, 0, 0};
    r::vegSetPointMan(&pointMan, false);
    update(2, camera(), false);
    const int32_t x0 = spareBody(0)->x;
    spareBody(0)->flags &= uint16_t(~test::kVegShown);  // hidden meanwhile
    spareBody(0)->y = 99;
    // Moved far enough for a pass, but inside the same 65536-unit block:
    // every square is where it was.
    pointMan.x += 40000;
    const Rng before = mt::engine::rng();
    update(2, camera(), false);
    EXPECT_EQ(drawsSince(before), 0);
    EXPECT_EQ(spareBody(0)->x, x0);
    EXPECT_EQ(spareBody(0)->y, 0);
    EXPECT_TRUE(spareBody(0)->flags & test::kVegShown);  // shown again
    EXPECT_EQ(shownSpares(), 49);
    // A block further on, two columns of squares are new: hidden spares are
    // placed there and the spares of the squares left behind are hidden.
    pointMan.x += 0x10000;
    update(2, camera(), false);
    EXPECT_EQ(shownSpares(), 49);
    EXPECT_EQ(r::vegState().coverX, 0x40000 + 40000 + 0x10000);
    r::vegSetPointMan(nullptr, false);
}

TEST_F(VegPlacement, BlockedPoints) {
    // Without a probe nothing is hidden for being blocked.
    update(5, camera(), true);
    EXPECT_EQ(shownSpares(), 98);
    EXPECT_EQ(shownPool(), 49);

    // A probe blocking everything west of x = 0 keeps those spares hidden
    // (without draws) and leaves the others.
    r::vegReset();
    r::setBlockerProbe([](int x, int) { return x < 0; });
    const Rng before = mt::engine::rng();
    update(2, camera(), false);
    int placed = 0;
    for (int k = 0; k < 49; ++k) placed += fx::vegTables().spares[size_t(k)][0] >= 0;
    EXPECT_EQ(shownSpares(), placed);
    EXPECT_EQ(drawsSince(before), placed * 12);
    for (int k = 0; k < r::kSpareCount; ++k)
        if (spareBody(k)->flags & test::kVegShown) {
            EXPECT_GE(spareBody(k)->x, 0);
        }
    r::setBlockerProbe(nullptr);
}

TEST_F(VegPlacement, EnhancedRulesHideASpareWhoseOwnSpotIsBlocked) {
    fx::VegTables t = fx::vegTables();
    t.spares[0] = {0, 0};
    setTables(t);
    // Blocks the spare's own spot (5 units off the square's corner), not the corner.
    r::setBlockerProbe([](int x, int z) { return x == 5 * 256 && z == 0; });
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        mt::settings().preset = mt::Preset::Enhanced;
        mt::settings().modern_gameplay = modern;
        r::vegReset();
        setDraws({5, 0, 1, 0});
        update(2, camera(), false);
        // Hidden at once, the spare is free again for the next square.
        int onSpot = 0;
        for (int k = 0; k < r::kSpareCount; ++k) {
            const Obj3D& b = *spareBody(k);
            onSpot += (b.flags & test::kVegShown) && b.x == 5 * 256 && b.z == 0;
        }
        EXPECT_EQ(onSpot, modern ? 0 : 1);
        EXPECT_EQ(shownSpares(), modern ? 48 : 49);
    }
    r::setBlockerProbe(nullptr);
}

TEST_F(VegPlacement, PoolLatticeAndDraws) {
    const Camera c = camera(0x12345, 0x23456, 0);
    r::vegState().force = false;  // the spares stay put
    r::vegState().coverX = c.x;
    r::vegState().coverZ = c.z;
    setDraws({3, 4, 10, 1});  // x, z, heading, model of the first point
    update(3, c, false);
    // The first point: dx -192, dz 128 - 64, on the camera snapped to 64 units.
    const Obj3D& first = *r::vegState().pool[0];
    EXPECT_EQ(first.x, (0x12345 & ~0x3FFF) - 192 * 256 + 3 * 256);
    EXPECT_EQ(first.z, (0x23456 & ~0x3FFF) + 64 * 256 + 4 * 256);
    EXPECT_EQ(first.heading, 80);
    EXPECT_EQ(first.model, r::modelByIndex(7));
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(first.flags & 0x2001, test::kVegShown);              // the pass's own mark is cleared again
    EXPECT_EQ(r::vegState().pool[1]->model, r::modelByIndex(84));  // a 0 draw

    // Again from the same place: every object is kept, nothing is drawn.
    r::vegState().scatterX = 1 << 20;  // far enough to run the pass
    zeroDraws();
    const Rng again = mt::engine::rng();
    update(3, c, false);
    EXPECT_EQ(drawsSince(again), 0);
    EXPECT_EQ(shownPool(), 49);

    // Turned a quarter: the lattice turns with the camera (heading 720 looks along -x).
    r::vegReset();
    update(3, camera(0, 0, 720), false);
    for (const Obj3D* o : r::vegState().pool)
        if (o->flags & test::kVegShown) {
            EXPECT_LE(o->x, 0);
        }
}

TEST_F(VegPlacement, FewerObjectsThanPoints) {
    std::vector<Obj3D*> pool(r::vegState().pool.begin(), r::vegState().pool.begin() + 3);
    std::vector<Obj3D*> flyers(r::vegState().flyers.begin(), r::vegState().flyers.begin() + 2);
    r::vegSetPools(pool, flyers);
    r::vegReset();
    const Rng before = mt::engine::rng();
    update(3, camera(), true);
    EXPECT_EQ(shownPool(), 3);
    EXPECT_EQ(shownFlyers(), 2);
    EXPECT_EQ(drawsSince(before), 49 * 12 + 3 * 4 + 2 * 6);
    // The later points stay empty: the three stand on the first three points.
    const fx::VegTables t = fx::vegTables();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool[size_t(i)]->x, t.lattice[size_t(i)][0] * 256) << i;
}

TEST_F(VegPlacement, FlyersByTheirDraws) {
    struct Case {
        std::vector<uint16_t> draws;  // x, z, heading, then the kind
        int entry;
        int32_t y;
        int16_t heading;
    } cases[] = {
        {{2, 3, 100, 1}, 82, 3072, 808},      // heading 100 x 8 | 8
        {{2, 3, 101, 0, 4}, 83, 768, 800},    // low: heading & 0xFFF0
        {{2, 3, 0, 0, 0, 0}, 55, 384000, 8},  // a plane, starting behind its course
        {{2, 3, 0, 0, 0, 1}, 56, 768000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        r::vegReset();
        r::renderContext().detail = 2;
        r::renderContext().viewMode = 2;
        setDraws(c.draws);
        r::vegFlyerPass(camera());
        const Obj3D& f = *r::vegState().flyers[0];
        EXPECT_EQ(f.model, r::modelByIndex(c.entry));
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.heading, c.heading);
        // The first pair lies 512 ahead.
        int32_t x = 2 * 256, z = 512 * 256 + 3 * 256;
        if (c.entry == 55 || c.entry == 56) {
            const int h = r::angleWrap(c.heading + 1440);
            x -= int32_t((int64_t(r::mathSin(h)) * 2995200) >> 14);
            z += int32_t((int64_t(r::mathCos(h)) * 2995200) >> 14);
        }
        EXPECT_EQ(f.x, x);
        EXPECT_EQ(f.z, z);
        EXPECT_EQ(f.flags & 0x2001, 0x2001);
    }
}

TEST_F(VegPlacement, PositionsWrapInThirtyTwoBits) {
    fx::VegTables t = fx::vegTables();
    t.spares[0] = {300, -300};
    setTables(t);
    Vec3 pointMan{0x7FFF0005, 0, int32_t(0x80000005u)};
    r::vegSetPointMan(&pointMan, false);
    update(2, camera(), false);
    EXPECT_EQ(spareBody(0)->x, int32_t(0x7FFF0000u + 300u * 256u));
    EXPECT_EQ(spareBody(0)->z, int32_t(0x80000000u - 300u * 256u));
    // Distances are 32-bit differences too: across the wrap the reference
    // has hardly moved.
    pointMan = {int32_t(0x80000000u + 0x100), 0, int32_t(0x80000005u)};
    r::vegState().coverX = 0x7FFFFF00;
    update(2, camera(), false);
    EXPECT_EQ(r::vegState().coverX, 0x7FFFFF00);
    r::vegSetPointMan(nullptr, false);
}

}  // namespace
