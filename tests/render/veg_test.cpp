// Vegetation scatter: which passes run by detail, view, height, movement and
// turn; placement of spares, pool and flyers with their draws from the game's
// generator; reuse, blocking, cover by type, resets and wrapping positions.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/game_models.h"
#include "fixtures/render_trig.h"
#include "fixtures/vegetation.h"
#include "platform/base/settings.h"
#include "platform/files/exeimage.h"
#include "platform/rng.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/r3dmath.h"
#include "render/veg_state.h"
#include "render/world_file.h"
#include "world_test_support.h"

namespace r = mt::render;
using mt::engine::Rng;
using mt::game::Camera;
using mt::game::Obj3D;
using mt::game::Vec3;
using mt::game::WorldObject;

namespace {

constexpr uint16_t kShown = mt::game::kObjShown;

class Veg : public test::WorldTest {
   protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        savedRng_ = mt::engine::rng();
        savedSettings_ = mt::settings();
        fx::putTrigTables(exe);
        fx::putVegTables(exe);
        const fx::GameModels models = fx::putGameModels(exe);
        ASSERT_TRUE(fx::installModels(exe, models.table, models.pnt));
        ASSERT_TRUE(r::mathInit());
        r::wldBuild({}, "VEG", {});
        r::vegStateReset();
        r::vegCreatePools();
        r::worldEnd();
        r::renderContext() = {};
        zeroDraws();
    }
    void TearDown() override {
        r::vegStateReset();
        r::renderContext() = {};
        mt::engine::rng() = savedRng_;
        mt::settings() = savedSettings_;
        test::WorldTest::TearDown();
    }

    // Every draw answers 0 while the generator's state still moves on, so
    // draws can be counted.
    static void zeroDraws() {
        Rng& g = mt::engine::rng();
        g.words.fill(0);
        g.words[0] = 0x8000;
        g.i = 0;
        g.j = 15;
    }
    // The next draws give exactly these values (up to 15 of them).
    static void setDraws(const std::vector<uint16_t>& values) {
        Rng& g = mt::engine::rng();
        g.words.fill(0);
        size_t k = 0;
        for (uint16_t v : values) g.words[k++] = v;
        g.i = 0;
        g.j = 15;
    }
    // Draws since the generator stood at `before`.
    static int drawsSince(Rng before) {
        const Rng& now = mt::engine::rng();
        for (int n = 0; n < 100000; ++n) {
            if (before.words == now.words && before.i == now.i && before.j == now.j) return n;
            before.next();
        }
        return -1;
    }

    void setTables(const fx::VegTables& t) {
        fx::putVegTables(exe, t);
        exe.install();
    }

    static Camera camera(int32_t x = 0, int32_t z = 0, int16_t heading = 0, int32_t y = 0) {
        Camera c;
        c.x = x;
        c.y = y;
        c.z = z;
        c.heading = heading;
        return c;
    }
    static void update(int detail, const Camera& c, bool full, int view = 2) {
        r::renderContext().detail = detail;
        r::renderContext().viewMode = view;
        r::vegUpdate(c, full);
    }

    static Obj3D* spareBody(int k) { return r::spareObject(k)->body; }
    static int shownSpares() {
        int n = 0;
        for (int k = 0; k < r::kSpareCount; ++k) n += (spareBody(k)->flags & kShown) != 0;
        return n;
    }
    static int shown(const std::vector<Obj3D*>& list) {
        int n = 0;
        for (const Obj3D* o : list) n += (o->flags & kShown) != 0;
        return n;
    }
    static int shownPool() { return shown(r::vegState().pool); }
    static int shownFlyers() { return shown(r::vegState().flyers); }

    fx::ScopedExe restore;
    fx::ExeBuilder exe;

   private:
    Rng savedRng_;
    mt::Settings savedSettings_;
};

TEST_F(Veg, PassesByDetailAndView) {
    struct Case {
        int detail;
        bool full;
        int view;
        int spares, pool, flyers;
        int draws;  // with every draw 0: 12 a spare, 4 a pool object, 6 a flyer
    } cases[] = {
        {0, true, 2, 0, 0, 0, 0},
        {1, true, 2, 0, 0, 0, 0},
        {2, true, 2, 49, 0, 4, 49 * 12 + 4 * 6},
        {2, false, 2, 49, 0, 0, 49 * 12},
        {3, false, 2, 49, 49, 0, 49 * 12 + 49 * 4},
        {4, true, 2, 49, 49, 4, 49 * 12 + 49 * 4 + 4 * 6},
        {5, true, 2, 98, 49, 4, 98 * 12 + 49 * 4 + 4 * 6},
        {5, true, 1, 98, 0, 0, 98 * 12},  // the map view places the spares only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "detail " << c.detail << " full " << c.full << " view " << c.view);
        r::vegReset();
        zeroDraws();
        const Rng before = mt::engine::rng();
        update(c.detail, camera(100 * 256, 200 * 256), c.full, c.view);
        EXPECT_EQ(shownSpares(), c.spares);
        EXPECT_EQ(shownPool(), c.pool);
        EXPECT_EQ(shownFlyers(), c.flyers);
        EXPECT_EQ(drawsSince(before), c.draws);
        EXPECT_EQ(r::vegState().force, c.detail <= 1);  // levels 0 and 1 touch nothing
    }
}

TEST_F(Veg, SparesStandOnTheirSquares) {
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
    EXPECT_FALSE(spareBody(98)->flags & kShown);
    EXPECT_EQ(r::vegState().coverX, 0x30000 + 777);
    EXPECT_EQ(r::vegState().coverZ, -0x20000 - 5);
}

// The draws of one spare: x, z, the model entry by its chain, the heading.
TEST_F(Veg, SpareDrawsAndCoverByType) {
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

TEST_F(Veg, SparesMoveOnlyWhenTheReferenceWandersOnTheGround) {
    struct Case {
        int32_t dx;
        int32_t y;
        bool aboard;
        bool moves;
    } cases[] = {
        {32768, 0, false, false},  // equality is not enough
        {32769, 0, false, true},     {-32769, 0, false, true},
        {40000, 76799, false, true}, {40000, 76800, false, false},  // flying
        {40000, 0, true, false},                                    // aboard the craft
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.y << " " << c.aboard);
        r::vegReset();
        Vec3 pointMan{0x50000, 0, 0x50000};
        r::vegSetPointMan(&pointMan, false);
        update(2, camera(), false);
        ASSERT_EQ(r::vegState().coverX, 0x50000);
        pointMan = {0x50000 + c.dx, c.y, 0x50000};
        r::vegSetPointMan(&pointMan, c.aboard);
        update(2, camera(), false);
        EXPECT_EQ(r::vegState().coverX, c.moves ? 0x50000 + c.dx : 0x50000);
    }
    r::vegSetPointMan(nullptr, false);
}

TEST_F(Veg, ResetForcesAFreshPlacementAnywhere) {
    Vec3 pointMan{0, 0, 0};
    r::vegSetPointMan(&pointMan, false);
    update(2, camera(), false);
    // Flying and aboard: nothing moves, until a reset forces it.
    pointMan = {0x8000, 90000, 0};
    r::vegSetPointMan(&pointMan, true);
    update(2, camera(), false);
    EXPECT_EQ(r::vegState().coverX, 0);
    r::vegReset();
    EXPECT_EQ(shownSpares(), 0);
    EXPECT_EQ(spareBody(0)->x, 0);
    EXPECT_TRUE(r::vegState().force);
    const Rng before = mt::engine::rng();
    update(2, camera(), false);
    EXPECT_EQ(r::vegState().coverX, 0x8000);
    // Forced: no spare is kept on its square, every one is drawn anew.
    EXPECT_EQ(drawsSince(before), 49 * 12);
    EXPECT_EQ(shownSpares(), 49);
    EXPECT_FALSE(r::vegState().force);
    r::vegSetPointMan(nullptr, false);
}

TEST_F(Veg, SparesStillOnTheirSquaresAreKept) {
    Vec3 pointMan{0x40000, 0, 0};
    r::vegSetPointMan(&pointMan, false);
    update(2, camera(), false);
    const int32_t x0 = spareBody(0)->x;
    spareBody(0)->flags &= uint16_t(~kShown);  // hidden meanwhile
    spareBody(0)->y = 99;
    // Moved far enough for a pass, but inside the same 65536-unit block:
    // every square is where it was.
    pointMan.x += 40000;
    const Rng before = mt::engine::rng();
    update(2, camera(), false);
    EXPECT_EQ(drawsSince(before), 0);
    EXPECT_EQ(spareBody(0)->x, x0);
    EXPECT_EQ(spareBody(0)->y, 0);
    EXPECT_TRUE(spareBody(0)->flags & kShown);  // shown again
    EXPECT_EQ(shownSpares(), 49);
    // A block further on, two columns of squares are new: hidden spares are
    // placed there and the spares of the squares left behind are hidden.
    pointMan.x += 0x10000;
    update(2, camera(), false);
    EXPECT_EQ(shownSpares(), 49);
    EXPECT_EQ(r::vegState().coverX, 0x40000 + 40000 + 0x10000);
    r::vegSetPointMan(nullptr, false);
}

TEST_F(Veg, BlockedPoints) {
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
        if (spareBody(k)->flags & kShown) {
            EXPECT_GE(spareBody(k)->x, 0);
        }
    r::setBlockerProbe(nullptr);
}

TEST_F(Veg, EnhancedRulesHideASpareWhoseOwnSpotIsBlocked) {
    fx::VegTables t = fx::vegTables();
    t.spares[0] = {0, 0};
    setTables(t);
    // Blocks the spare's own spot (5 units off the square's corner), not the corner.
    r::setBlockerProbe([](int x, int z) { return x == 5 * 256 && z == 0; });
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        mt::settings().preset = 1;
        mt::settings().modern_gameplay = modern;
        r::vegReset();
        setDraws({5, 0, 1, 0});
        update(2, camera(), false);
        // Hidden at once, the spare is free again for the next square.
        int onSpot = 0;
        for (int k = 0; k < r::kSpareCount; ++k) {
            const Obj3D& b = *spareBody(k);
            onSpot += (b.flags & kShown) && b.x == 5 * 256 && b.z == 0;
        }
        EXPECT_EQ(onSpot, modern ? 0 : 1);
        EXPECT_EQ(shownSpares(), modern ? 48 : 49);
    }
    r::setBlockerProbe(nullptr);
}

TEST_F(Veg, PoolFollowsTheCameraByMoveAndTurn) {
    struct Case {
        int16_t from, to;
        int32_t move;
        bool replaced;
    } cases[] = {
        {0, 120, 0, false},   // 15 degrees
        {0, 128, 0, true},    // 16 degrees
        {2872, 0, 0, false},  // across north: 1 degree
        {0, 2872, 0, false}, {0, 0, 8192, false}, {0, 0, 8193, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " move " << c.move);
        r::vegReset();
        update(3, camera(0, 0, c.from), true);
        ASSERT_EQ(r::vegState().scatterHeading, c.from);
        const Rng before = mt::engine::rng();
        update(3, camera(c.move, 0, c.to), false);
        EXPECT_EQ(r::vegState().scatterHeading, c.replaced ? c.to : c.from);
        EXPECT_EQ(r::vegState().scatterX, c.replaced ? c.move : 0);
        if (!c.replaced) {
            EXPECT_EQ(drawsSince(before), 0);
        }
    }
}

TEST_F(Veg, PoolStaysPutAboveTheGroundOrAboardUnlessFull) {
    for (bool aboard : {false, true}) {
        SCOPED_TRACE(aboard);
        r::vegReset();
        r::vegSetPointMan(nullptr, aboard);
        const Camera high = camera(0x100000, 0, 0, aboard ? 0 : 76800);
        update(3, high, false);
        EXPECT_EQ(shownPool(), 0);
        EXPECT_EQ(r::vegState().scatterX, 0);
        update(3, high, true);
        EXPECT_EQ(shownPool(), 49);
        EXPECT_EQ(r::vegState().scatterX, 0x100000);
    }
    r::vegSetPointMan(nullptr, false);
}

TEST_F(Veg, PoolLatticeAndDraws) {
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
    EXPECT_EQ(first.flags & 0x2001, kShown);                       // the pass's own mark is cleared again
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
        if (o->flags & kShown) {
            EXPECT_LE(o->x, 0);
        }
}

TEST_F(Veg, FewerObjectsThanPoints) {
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

TEST_F(Veg, FlyersByTheirDraws) {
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

TEST_F(Veg, PositionsWrapInThirtyTwoBits) {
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

TEST_F(Veg, ResetParksThePoolAndTheHeadingStays) {
    update(5, camera(5000, 0, 400), true);
    EXPECT_EQ(r::vegState().coverX, 5000);
    r::vegForgetCoverPosition();
    EXPECT_EQ(r::vegState().coverX, 0);
    r::vegReset();
    EXPECT_EQ(shownPool() + shownFlyers() + shownSpares(), 0);
    EXPECT_EQ(r::vegState().pool[0]->x, 3840000);
    EXPECT_EQ(r::vegState().pool[0]->z, 3840000);
    EXPECT_EQ(r::vegState().scatterHeading, 400);
    EXPECT_TRUE(r::vegState().force);
}

TEST_F(Veg, NewPoolsWaitHiddenAtTheParkingPoint) {
    const r::VegState& s = r::vegState();
    ASSERT_EQ(s.pool.size(), 80u);
    ASSERT_EQ(s.flyers.size(), 8u);
    EXPECT_EQ(s.pool[0]->model, r::modelByIndex(7));
    EXPECT_EQ(s.flyers[7]->model, r::modelByIndex(81));
    EXPECT_EQ(s.pool[5]->x, 24000 * 256);
    EXPECT_EQ(s.pool[5]->flags, 0);
}

TEST_F(Veg, MissingTableIsFatal) {
    mt::exe() = mt::ExeImage();
    EXPECT_EQ(test::fatalMessage([] { update(2, camera(), false); }), "vegetation table missing from mt.exe");
}

}  // namespace
