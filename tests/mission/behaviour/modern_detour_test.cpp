// Bump detours: a squad unit that bounces off the same object three times
// walks round it sideways, turns away when stuck, and gives up after a while.
#include <gtest/gtest.h>

#include "mission/world/geo.h"
#include "mission/world/wquery.h"
#include "modern_rig.h"

namespace {

namespace m = mt::game::mission;
using moderntest::ModernTest;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using mt::game::WorldObject;

class ModernDetours : public ModernTest {
   protected:
    void SetUp() override {
        ModernTest::SetUp();
        squad_ = team(0, TeamType::Squad, 2, {1000, 0, 1000});
        tree_ = object(0, 1000, 1001);
        otherTree_ = object(1, 1003, 1001);
    }
    Unit* walker() { return squad_->members[0]; }
    // A bump of the object at the clock, the obstacle lying at `obstacle` degrees.
    void bump(const WorldObject* o, int32_t clock, int obstacle = 0) {
        s().clock = clock;
        walker()->mover->obstacleBearing = int16_t(obstacle);
        m::modernNoteBounce(walker(), o);
    }
    const m::PortUnitState& st() { return s().portUnits.at(walker()); }

    Team* squad_ = nullptr;
    WorldObject* tree_ = nullptr;
    WorldObject* otherTree_ = nullptr;
};

TEST_F(ModernDetours, ThreeBumpsOfOneObjectWithin1280TicksTurnAQuarterTowardTheDestination) {
    struct Case {
        const char* what;
        int destBearing;
        int heading;
    };
    // The obstacle lies at bearing 0: the sides are 90 and 270.
    const Case cases[] = {{"destination at 80", 80, 90}, {"destination at 280", 280, 270}, {"a tie", 180, 90}};
    for (const Case& c : cases) {
        s().portUnits.clear();
        s().enhanced.detoursStarted = 0;
        walker()->mover->dest = {};
        Vec3 dest = pos(walker());
        m::posMovePolar(1000 * 256, 0, c.destBearing * 8, dest);
        walker()->mover->dest = dest;
        walker()->mover->desiredHeading = 5;
        bump(tree_, 100);
        bump(tree_, 1380);  // 1280 after the first
        EXPECT_FALSE(m::modernDetourActive(walker())) << c.what;
        EXPECT_EQ(walker()->mover->desiredHeading, 5) << c.what;
        bump(tree_, 2660);
        EXPECT_TRUE(m::modernDetourActive(walker())) << c.what;
        EXPECT_EQ(walker()->mover->desiredHeading, c.heading) << c.what;
        EXPECT_EQ(st().detourHeading, c.heading) << c.what;
        EXPECT_EQ(st().detourObject, tree_) << c.what;
        EXPECT_EQ(st().detourStart, 2660) << c.what;
        EXPECT_EQ(s().enhanced.detoursStarted, 1) << c.what;
    }
}

TEST_F(ModernDetours, AnotherObjectOrALongPauseStartsTheSeriesAnew) {
    bump(tree_, 100);
    bump(tree_, 200);
    bump(otherTree_, 300);  // two of one tree, then another
    EXPECT_FALSE(m::modernDetourActive(walker()));
    EXPECT_EQ(st().bumpCount, 1);
    bump(otherTree_, 400);
    bump(otherTree_, 1681);  // 1281 after the previous
    EXPECT_FALSE(m::modernDetourActive(walker()));
    EXPECT_EQ(st().bumpCount, 1);
    // Only the squad's units take part.
    Unit* foe = team(1, TeamType::VC, 1, {1000, 0, 1000})->members[0];
    for (int k = 0; k < 3; ++k) m::modernNoteBounce(foe, tree_);
    EXPECT_FALSE(m::modernDetourActive(foe));
    EXPECT_EQ(s().portUnits.count(foe), 0u);
    EXPECT_EQ(s().enhanced.detoursStarted, 0);
}

TEST_F(ModernDetours, ThreeStuckBumpsTurnTheDetourAwayFromTheObstacle) {
    struct Case {
        int obstacle;
        int heading;
    };
    // Detour heading 90: the turns are 180 and 0, the one farther from the obstacle wins.
    for (const Case& c : {Case{10, 180}, Case{170, 0}}) {
        s().portUnits.clear();
        Vec3 dest = pos(walker());
        m::posMovePolar(1000 * 256, 0, 80 * 8, dest);
        walker()->mover->dest = dest;
        for (int k = 0; k < 3; ++k) bump(tree_, 100 + k);
        ASSERT_EQ(st().detourHeading, 90);
        // Still turning: no stuck bump.
        walker()->mover->heading = 70;
        bump(tree_, 200, c.obstacle);
        EXPECT_EQ(st().stuckCount, 0);
        walker()->mover->heading = 85;  // within 10 of the detour heading, and not moving
        bump(tree_, 300, c.obstacle);
        bump(tree_, 400, c.obstacle);
        EXPECT_EQ(st().stuckCount, 2);
        EXPECT_EQ(walker()->mover->desiredHeading, 90);
        bump(tree_, 500, c.obstacle);
        EXPECT_EQ(st().detourHeading, c.heading) << c.obstacle;
        EXPECT_EQ(walker()->mover->desiredHeading, c.heading);
        EXPECT_EQ(st().stuckCount, 0);
        EXPECT_EQ(st().detourStart, 500);
    }
    // Moving on (2 units since the last bump) is progress, not stuck.
    walker()->mover->heading = st().detourHeading;
    bump(tree_, 600);
    walker()->body->x += 2 * 256;
    bump(tree_, 700);
    EXPECT_EQ(st().stuckCount, 0);
}

TEST_F(ModernDetours, ADetourSteersUntilClearOfTheObjectOrFor768Ticks) {
    Vec3 dest = pos(walker());
    m::posMovePolar(1000 * 256, 0, 80 * 8, dest);
    walker()->mover->dest = dest;
    for (int k = 0; k < 3; ++k) bump(tree_, 1000);
    // The movement's other steps point elsewhere; the detour overrides them.
    walker()->mover->desiredHeading = 300;
    s().clock = 1767;
    m::modernDetourUpdate(walker());
    EXPECT_TRUE(m::modernDetourActive(walker()));
    EXPECT_EQ(walker()->mover->desiredHeading, 90);
    // Still beside the tree, but 768 ticks on.
    walker()->mover->desiredHeading = 300;
    s().clock = 1768;
    m::modernDetourUpdate(walker());
    EXPECT_FALSE(m::modernDetourActive(walker()));
    EXPECT_EQ(st().detourObject, nullptr);
    EXPECT_EQ(walker()->mover->desiredHeading, 300);

    // Clear of the object: farther than its radius + 19.
    const int clear = m::objRadiusOrDefault(tree_->model) + 19;
    struct Case {
        const char* what;
        int away;
        bool dead;
        bool active;
    };
    for (const Case& c : {Case{"at the limit", clear, false, true}, Case{"beyond it", clear + 1, false, false},
                          Case{"dead", 0, true, false}}) {
        s().portUnits.clear();
        place(walker(), {1000, 0, 1000});
        walker()->status->wounds = 0;
        for (int k = 0; k < 3; ++k) bump(tree_, 2000);
        place(walker(), {1000 + c.away, 0, 1001});
        if (c.dead) walker()->status->wounds = mt::game::kWoundDead;
        m::modernDetourUpdate(walker());
        EXPECT_EQ(m::modernDetourActive(walker()), c.active) << c.what;
    }
}

}  // namespace
