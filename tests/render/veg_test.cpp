// Vegetation scatter: which passes run by detail, view, height, movement,
// turn and the aboard flag; resets, new pools and a missing offset table.
#include <gtest/gtest.h>

#include "veg_rig.h"

namespace r = mt::render;
using mt::engine::Rng;
using mt::game::Camera;
using mt::game::Vec3;

namespace {

// Shares VegRig's setup: the pools are built, the executable holds the scatter's tables, and every
// generator draw answers 0 until a test sets other draws.
class VegPasses : public test::VegRig {};

// Each case resets, zeroes the draws and runs one update from (100, 200) world units. For example,
// detail 2 full places 49 spares and 4 flyers, so it costs 49 * 12 + 4 * 6 = 612 draws. Detail 5
// doubles the spares to 98. The map view (view 1) drops the pool and the flyers even at detail 5.
TEST_F(VegPasses, PassesByDetailAndView) {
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
        // The snapshot is taken after zeroDraws, so drawsSince counts only the draws of this one
        // update.
        const Rng before = mt::engine::rng();
        update(c.detail, camera(100 * 256, 200 * 256), c.full, c.view);
        EXPECT_EQ(shownSpares(), c.spares);
        EXPECT_EQ(shownPool(), c.pool);
        EXPECT_EQ(shownFlyers(), c.flyers);
        EXPECT_EQ(drawsSince(before), c.draws);
        // At levels 0 and 1 no pass runs, so the force flag that vegReset set is still up. Every
        // higher level clears it.
        EXPECT_EQ(r::vegState().force, c.detail <= 1);  // levels 0 and 1 touch nothing
    }
}

// The reference must move strictly more than 32768 in x. A height of 76800 or more counts as
// flying, and the aboard flag also holds the spares still.
TEST_F(VegPasses, SparesMoveOnlyWhenTheReferenceWandersOnTheGround) {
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
        // The first update places the cover at the reference's x, 0x50000, which is the base the
        // second move is measured from.
        update(2, camera(), false);
        ASSERT_EQ(r::vegState().coverX, 0x50000);
        pointMan = {0x50000 + c.dx, c.y, 0x50000};
        r::vegSetPointMan(&pointMan, c.aboard);
        update(2, camera(), false);
        EXPECT_EQ(r::vegState().coverX, c.moves ? 0x50000 + c.dx : 0x50000);
    }
    // pointMan is a local, so the reference is cleared before it goes out of scope.
    r::vegSetPointMan(nullptr, false);
}

TEST_F(VegPasses, ResetForcesAFreshPlacementAnywhere) {
    Vec3 pointMan{0, 0, 0};
    r::vegSetPointMan(&pointMan, false);
    update(2, camera(), false);
    // Flying and aboard: nothing moves, until a reset forces it.
    pointMan = {0x8000, 90000, 0};
    r::vegSetPointMan(&pointMan, true);
    update(2, camera(), false);
    EXPECT_EQ(r::vegState().coverX, 0);
    // vegReset hides every spare, puts spare 0 back at x 0 and raises force. The next update then
    // ignores height and the aboard flag.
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

// Headings count 8 units a degree, so 120 is 15 degrees and 128 is 16. 2872 to 0 is 8 units across
// the wrap, which is 1 degree. A turn of 16 degrees or a move of more than 8192 replaces the pool.
TEST_F(VegPasses, PoolFollowsTheCameraByMoveAndTurn) {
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
        // A full update at detail 3 sets scatterHeading and scatterX from this camera, giving the
        // base for the second update.
        update(3, camera(0, 0, c.from), true);
        ASSERT_EQ(r::vegState().scatterHeading, c.from);
        const Rng before = mt::engine::rng();
        update(3, camera(c.move, 0, c.to), false);
        EXPECT_EQ(r::vegState().scatterHeading, c.replaced ? c.to : c.from);
        EXPECT_EQ(r::vegState().scatterX, c.replaced ? c.move : 0);
        if (!c.replaced) {
            // A pool that is kept costs no draws at all.
            EXPECT_EQ(drawsSince(before), 0);
        }
    }
}

// A camera at height 76800, or on the ground with the aboard flag, leaves the pool hidden and
// scatterX at 0 on a plain update. A full update places all 49 anyway.
TEST_F(VegPasses, PoolStaysPutAboveTheGroundOrAboardUnlessFull) {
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

TEST_F(VegPasses, ResetParksThePoolAndTheHeadingStays) {
    update(5, camera(5000, 0, 400), true);
    EXPECT_EQ(r::vegState().coverX, 5000);
    // vegForgetCoverPosition only zeroes coverX. It shows nothing and hides nothing.
    r::vegForgetCoverPosition();
    EXPECT_EQ(r::vegState().coverX, 0);
    r::vegReset();
    EXPECT_EQ(shownPool() + shownFlyers() + shownSpares(), 0);
    // After the reset the pool is hidden at (3840000, 3840000), while the heading of 400 from the
    // full update survives.
    EXPECT_EQ(r::vegState().pool[0]->x, 3840000);
    EXPECT_EQ(r::vegState().pool[0]->z, 3840000);
    EXPECT_EQ(r::vegState().scatterHeading, 400);
    EXPECT_TRUE(r::vegState().force);
}

// These expectations read the pools that SetUp built, before any update.
TEST_F(VegPasses, NewPoolsWaitHiddenAtTheParkingPoint) {
    const r::VegState& s = r::vegState();
    ASSERT_EQ(s.pool.size(), 80u);
    ASSERT_EQ(s.flyers.size(), 8u);
    EXPECT_EQ(s.pool[0]->model, r::modelByIndex(7));
    EXPECT_EQ(s.flyers[7]->model, r::modelByIndex(81));
    // pool[5] waits at x = 24000 * 256 with no flags, so it is not shown.
    EXPECT_EQ(s.pool[5]->x, 24000 * 256);
    EXPECT_EQ(s.pool[5]->flags, 0);
}

TEST_F(VegPasses, MissingTableIsFatal) {
    // An empty ExeImage has no vegetation table, so the update ends in the fatal message instead
    // of scattering.
    mt::exe() = mt::ExeImage();
    EXPECT_EQ(test::fatalMessage([] { update(2, camera(), false); }), "vegetation table missing from mt.exe");
}

}  // namespace
