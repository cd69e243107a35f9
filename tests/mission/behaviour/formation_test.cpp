// Formation places, watch headings and buddies.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/teams.h"
#include "mission/world/geo.h"

namespace {

namespace m = mt::game::mission;
using combattest::CombatTest;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

constexpr uint16_t kFormationWords = 1992;
constexpr uint16_t kScaleBytes = 2782;
constexpr uint16_t kPrisonerPair = 2152;
constexpr uint16_t kCarriedPair = 2164;

class FormationTest : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Member k of formation f stands (f + 1) x k to the side and 2k behind.
        for (int k = 0; k < 8; ++k)
            for (int f = 0; f < 5; ++f)
                w->exe.dgI16s(uint16_t(kFormationWords + 20 * k + 4 * f),
                              std::vector<int16_t>{int16_t((f + 1) * k), int16_t(-2 * k)});
        for (int kind = 0; kind < 8; ++kind) w->exe.dg8(uint16_t(kScaleBytes + kind), 1);
        w->exe.dgI16s(kPrisonerPair, std::vector<int16_t>{0, -4});  // 12 behind the guard
        w->exe.install();
    }
};

TEST_F(FormationTest, SnapPlacesFollowersByFormationAndScale) {
    Team* t = team(1, TeamType::VC, 3, {1000, 0, 1000});
    t->formation = 2;
    m::evtTeamSnapFormation(1);
    EXPECT_EQ(pos(t->members[1]), test::du(1000 + 9, 0, 1000 - 6));
    EXPECT_EQ(pos(t->members[2]), test::du(1000 + 18, 0, 1000 - 12));
    t->formation = 9;  // from a damaged mission file: formation 0
    m::evtTeamSnapFormation(1);
    EXPECT_EQ(pos(t->members[1]), test::du(1000 + 3, 0, 1000 - 6));
    m::evtTeamSnapFormation(30);  // out of range: nothing
}

TEST_F(FormationTest, WatchHeadingsCoverTheSectors) {
    Team t;
    struct Case {
        int mode;
        int formation;
        int member;
        int heading;
    };
    const Case cases[] = {
        {0, 1, 1, 10}, {0, 1, 2, 10}, {0, 1, 3, 190}, {2, 0, 1, -80}, {3, 0, 2, 100},
        {0, 4, 3, 190}, {0, 0, 4, 10}, {1, 0, 1, 10},
    };
    for (const Case& c : cases) {
        t.fireOrder = int16_t(c.mode);
        t.formation = int16_t(c.formation);
        EXPECT_EQ(m::evtMemberWatchHeading(10, c.member, &t), c.heading) << c.mode << c.formation << c.member;
    }
    EXPECT_EQ(m::evtMemberWatchHeading(350, 3, &t), 350);
    t.fireOrder = 0;
    EXPECT_EQ(m::evtMemberWatchHeading(350, 3, &t), 170);
}

TEST_F(FormationTest, APrisonerWalksAfterThePlayerAndIsPutBehindAnotherGuard) {
    for (bool playerGuards : {true, false}) {
        for (int away : {11, 12}) {
            m::resetMission();
            Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
            Unit* guard = squad->members[playerGuards ? 0 : 1];
            place(guard, {1000, 0, 1000});
            Team* vc = team(1, TeamType::VC, 1, {1000, 0, 1000 - 12 - away});
            Unit* prisoner = vc->members[0];
            prisoner->mover->flags |= mt::game::kMoverDisabled;
            prisoner->partner = guard;
            EXPECT_TRUE(m::evtFollowBuddy(guard, prisoner));
            const bool walks = playerGuards && away > 11;
            EXPECT_EQ(pos(prisoner) == test::du(1000, 0, 1000 - 12), !walks) << playerGuards << " " << away;
        }
    }
}

TEST_F(FormationTest, ACarriedBodyFarFromItsPlaceCallsItsBearerBack) {
    w->exe.dgI16s(kCarriedPair, std::vector<int16_t>{0, -2});  // 6 behind the bearer
    w->exe.install();
    for (int away : {24, 25}) {
        m::resetMission();
        Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
        Unit* bearer = squad->members[0];
        Unit* body = squad->members[1];
        body->status->wounds |= mt::game::kWoundDead;
        body->partner = bearer;
        bearer->partner = body;
        bearer->mover->flags |= mt::game::kMoverCarrying;
        place(body, {1000, 0, 1000 - 6 - away});
        EXPECT_TRUE(m::evtFollowBuddy(bearer, body)) << away;
        const bool callsBack = away > 24;
        EXPECT_EQ(bool(bearer->mover->moreFlags & mt::game::kMoreFollowsBuddy), callsBack) << away;
        EXPECT_EQ(pos(body) == test::du(1000, 0, 1000 - 6), !callsBack) << away;
        EXPECT_EQ(bearer->mover->posture, callsBack ? 0 : 1) << "a standing bearer kneels";
    }
}

}  // namespace
