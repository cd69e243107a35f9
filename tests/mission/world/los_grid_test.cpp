// The grid the movement step's probes test the dynamic objects through: with
// it in use every trace answers as the walk over the whole list does (the
// object met, first in list order, and the hit point written), whatever the
// segment crosses and wherever the objects were moved, hidden or added.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mission/world/los.h"
#include "mission/world/los_internal.h"
#include "mission_world_support.h"

namespace m = mt::game::mission;
using mt::game::Obj3D;
using mt::game::Vec3;
using test::du;

namespace {

// 4 x 4 x 1 distance units; with the sight half-width x -5..5, z -4..3 around it.
const fx::BoxSpec kGridWallBox = {.box = {-512, 512, 0, 1024, -128, 128}, .boundRadius = 1200};
constexpr uint16_t kGridSight = 0x1001;        // shown, blocks sight, on the every-frame list
constexpr uint16_t kGridGlass = 0x1021;        // the same, transparent
constexpr int32_t kGridBlock = 256;            // distance units a block
const Vec3 kGridSeed = {0x12345678, 7, 9};     // the last trace hit before each trace

struct GridAnswer {
    Obj3D* met = nullptr;
    Vec3 hit;
};

class LosGrid : public test::MissionWorldTest {
   protected:
    void SetUp() override {
        test::MissionWorldTest::SetUp();
        wall_ = w->boxEntry("GWALL", 1, kGridSight, kGridWallBox);
        huge_ = w->boxEntry("GHUGE", 1, kGridSight, {.box = kGridWallBox.box, .boundRadius = 1u << 24});
        begin();
        end();  // no trees: every object below is on the dynamic list only
    }
    void TearDown() override {
        m::los::indexEnd();
        test::MissionWorldTest::TearDown();
    }

    Obj3D* wall(int32_t x, int32_t z, uint16_t flags = kGridSight) { return add(wall_, x, z, flags); }
    Obj3D* huge(int32_t x, int32_t z) { return add(huge_, x, z, kGridSight); }

    static GridAnswer trace(const Vec3& from, const Vec3& to) {
        m::ms()->lastTraceHit = kGridSeed;
        GridAnswer a;
        a.met = m::losTrace(nullptr, from, to, m::kLosSightHalfWidth, &m::ms()->lastTraceHit, m::kLosSightMask, false,
                            false, true);
        a.hit = m::ms()->lastTraceHit;
        return a;
    }
    // The trace through the grid (in use, as the objects were announced) and
    // through the whole list; both answers must be the same.
    static GridAnswer both(const Vec3& from, const Vec3& to, const std::string& what) {
        const GridAnswer grid = trace(from, to);
        m::los::indexEnd();
        const GridAnswer list = trace(from, to);
        m::los::indexBegin();
        EXPECT_EQ(grid.met, list.met) << what;
        EXPECT_EQ(grid.hit, list.hit) << what;
        return list;
    }

    int wall_ = 0, huge_ = 0;
};

TEST_F(LosGrid, AnswersAsTheWholeListForEverySegment) {
    Obj3D* west = wall(4 * kGridBlock - 6, 1000);  // block 3
    Obj3D* east = wall(4 * kGridBlock + 6, 1000);  // block 4, later: first in the list
    wall(2000, 2000, kGridGlass);
    Obj3D* behind = wall(2000, 2010);
    Obj3D* corner = wall(1, 1);  // reaches beyond the map
    Obj3D* wide = huge(5000, 5000);
    for (int i = 0; i < 40; ++i) wall(3000 + 30 * (i % 8), 3000 + 50 * (i / 8));  // a crowd in a few blocks
    m::los::indexBegin();

    struct Case {
        const char* what;
        Vec3 from, to;
        std::optional<Obj3D*> met;  // nullopt: only compared with the list's answer
    };
    const Case cases[] = {
        {"across two blocks: the later object, first in the list, not the nearer one",
         du(4 * kGridBlock - 20, 2, 1000), du(4 * kGridBlock + 20, 2, 1000), east},
        {"within one block", du(4 * kGridBlock - 20, 2, 990), du(4 * kGridBlock - 6, 2, 1010), west},
        {"beside both walls", du(4 * kGridBlock, 2, 1100), du(4 * kGridBlock + 40, 2, 1100), nullptr},
        {"a transparent object before a wall: the wall", du(2000, 2, 1990), du(2000, 2, 2020), behind},
        {"only the transparent object: nothing, its hit written", du(2000, 2, 1990), du(2000, 2, 2004), nullptr},
        {"from beyond the map's edge", du(-20, 2, 1), du(20, 2, 1), corner},
        {"wholly beyond the map", du(-300, 2, -300), du(-280, 2, -280), nullptr},
        {"an object wider than the grid holds", du(5000, 2, 4990), du(5000, 2, 5010), wide},
        {"a segment longer than the grid serves", du(3000, 2, 3000), du(6000, 2, 3000), std::nullopt},
        {"into the crowd", du(3100, 2, 2990), du(3100, 2, 3300), std::nullopt},
    };
    for (const Case& c : cases) {
        const GridAnswer a = both(c.from, c.to, c.what);
        if (c.met) {
            EXPECT_EQ(a.met, *c.met) << c.what;
        }
    }
    EXPECT_NE(trace(du(2000, 2, 1990), du(2000, 2, 2004)).hit, kGridSeed) << "the glass wrote its hit";
}

TEST_F(LosGrid, FollowsObjectsMovedHiddenAndAdded) {
    Obj3D* mover = wall(1000, 1000);
    Obj3D* other = wall(5000, 5000);
    m::los::indexBegin();
    const Vec3 from = du(3000, 2, 2990), to = du(3000, 2, 3010);
    EXPECT_EQ(both(from, to, "nothing there yet").met, nullptr);

    mover->x = 3000 * 256;  // blocks away, into the segment
    mover->z = 3000 * 256;
    m::los::indexMoved(mover);
    EXPECT_EQ(both(from, to, "moved into the segment").met, mover);

    mover->x = -400 * 256;  // beyond the map
    m::los::indexMoved(mover);
    EXPECT_EQ(both(from, to, "moved away").met, nullptr);
    EXPECT_EQ(both(du(-400, 2, 2990), du(-400, 2, 3010), "beyond the map").met, mover);

    other->x = 3000 * 256;
    other->z = 3000 * 256;
    other->model = nullptr;  // never tested without a model
    m::los::indexMoved(other);
    EXPECT_EQ(both(from, to, "no model").met, nullptr);
    other->model = test::modelOf(wall_);
    m::los::indexMoved(other);
    EXPECT_EQ(both(from, to, "its model back").met, other);

    other->flags &= uint16_t(~0x0001);  // hidden: its flags are read at each test
    EXPECT_EQ(both(from, to, "hidden").met, nullptr);
    other->flags |= 0x0001;

    Obj3D* late = wall(3000, 3000);  // the list grows at its head: renumbered, filed anew
    EXPECT_EQ(both(from, to, "added while in use").met, late);
}

TEST_F(LosGrid, OutsideItsScopeMovesNeedNoAnnouncement) {
    Obj3D* o = wall(1000, 1000);
    m::los::indexBegin();
    m::los::indexEnd();
    o->x = 3000 * 256;
    o->z = 3000 * 256;
    m::los::indexBegin();  // files every object where it stands
    EXPECT_EQ(both(du(3000, 2, 2990), du(3000, 2, 3010), "moved between scopes").met, o);
}

// The trees' leaves: in the scope a leaf's items are looked up by the blocks
// they cover, in a window from its lowest ones; items beyond the window or
// too wide are tested always, and a static object moved between scopes is
// found where it stands.
class LosLeafGrid : public LosGrid {
   protected:
    void SetUp() override {
        test::MissionWorldTest::SetUp();
        wall_ = w->boxEntry("GWALL", 1, kGridSight, kGridWallBox);
        huge_ = w->boxEntry("GHUGE", 1, kGridSight, {.box = kGridWallBox.box, .boundRadius = 1u << 24});
        begin();
    }
    // Filed into the trees when the world ends.
    Obj3D* fixed(int32_t x, int32_t z, uint16_t flags = kGridSight) { return add(wall_, x, z, flags | kGridTree); }
    Obj3D* fixedHuge(int32_t x, int32_t z) { return add(huge_, x, z, kGridSight | kGridTree); }
    static constexpr uint16_t kGridTree = 0x4000;
};

TEST_F(LosLeafGrid, LeavesAnswerAsTheirWholeRuns) {
    std::vector<Obj3D*> crowd;  // over a few blocks
    for (int i = 0; i < 30; ++i) crowd.push_back(fixed(3000 + 40 * (i % 6), 3000 + 60 * (i / 6)));
    crowd[0]->y = 300 * 256;  // a block up, for now
    Obj3D* far = fixed(3000 + 20 * kGridBlock, 3010);                               // beyond a window of 16 blocks
    Obj3D* wide = fixedHuge(3100, 3100);  // passes every quick reject, its box stays small
    fixed(3300, 3050, kGridGlass);
    end();
    ASSERT_FALSE(m::los::sightTree().nodes.empty());
    ASSERT_TRUE(m::dynamicObjects().empty());
    m::los::indexBegin();
    const struct {
        const char* what;
        Vec3 from, to;
    } cases[] = {
        {"into the crowd", du(3100, 2, 2990), du(3100, 2, 3300)},
        {"within one block", du(3040, 2, 3000), du(3045, 2, 3010)},
        {"across two blocks", du(3000 + kGridBlock - 20, 2, 3060), du(3000 + kGridBlock + 20, 2, 3060)},
        {"the glass", du(3300, 2, 3040), du(3300, 2, 3060)},
        {"beyond the window", du(3000 + 20 * kGridBlock, 2, 3000), du(3000 + 20 * kGridBlock, 2, 3020)},
        {"below the window", du(1000, 2, 1000), du(1010, 2, 1010)},
        {"a long segment", du(2000, 2, 3010), du(9000, 2, 3010)},
        {"where the raised wall will be", du(3000, 2, 2990), du(3000, 2, 3010)},
    };
    for (const auto& c : cases) both(c.from, c.to, c.what);
    EXPECT_EQ(trace(cases[4].from, cases[4].to).met, far);
    EXPECT_EQ(trace(cases[7].from, cases[7].to).met, nullptr);

    m::los::indexEnd();
    Obj3D* moved = crowd[0];  // between scopes, down into the segments
    moved->y = 0;
    m::los::indexBegin();
    for (const auto& c : cases) both(c.from, c.to, c.what);
    m::los::indexEnd();
    wide->model = nullptr;  // and the wide one never tested again
    m::los::indexBegin();
    EXPECT_EQ(both(cases[7].from, cases[7].to, "moved between scopes").met, moved);
    for (const auto& c : cases) both(c.from, c.to, c.what);
}

#ifndef NDEBUG
TEST_F(LosGrid, DebugBuildsStopAtAnObjectMovedUnannounced) {
    Obj3D* o = wall(1000, 1000);
    m::los::indexBegin();
    o->x = 3000 * 256;
    o->z = 3000 * 256;
    EXPECT_EQ(test::fatalOf([] { trace(du(3000, 2, 2990), du(3000, 2, 3010)); }),
              "los: the dynamic object grid answered unlike the list (an object moved unannounced)");
}
#endif

}  // namespace
