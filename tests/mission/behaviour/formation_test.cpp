// Formation places, watch headings and buddies.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "fixtures/mission_units.h"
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

class FormationTest : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Member k of formation f stands (f + 1) x k to the side and 2k behind.
        for (int k = 0; k < 8; ++k)
            for (int f = 0; f < 5; ++f)
                w->exe.dgI16s(uint16_t(kFormationWords + 20 * k + 4 * f),
                              std::vector<int16_t>{int16_t((f + 1) * k), int16_t(-2 * k)});
        for (int kind = 0; kind < 8; ++kind) w->exe.dg8(uint16_t(kScaleBytes + kind), uint8_t(scaleOf(kind)));
        w->exe.dgI16s(kPrisonerPair, std::vector<int16_t>{0, -4});  // 12 behind the guard
        w->exe.install();
    }
    // The scale byte of a team kind: a distinct one for each.
    static int scaleOf(int kind) { return 1 + kind; }
};

TEST_F(FormationTest, SnapPlacesFollowersByFormationAndScale) {
    for (TeamType kind : {TeamType::VC, TeamType::NVA, TeamType::Helo}) {
        SCOPED_TRACE(int(kind));
        m::resetMission();
        const int scale = 3 * scaleOf(int(kind));
        Team* t = team(1, kind, 3, {1000, 0, 1000});
        t->formation = 2;
        m::evtTeamSnapFormation(1);
        EXPECT_EQ(pos(t->members[1]), test::du(1000 + 3 * scale, 0, 1000 - 2 * scale));
        EXPECT_EQ(pos(t->members[2]), test::du(1000 + 6 * scale, 0, 1000 - 4 * scale));
        t->formation = 9;  // from a damaged mission file: formation 0
        m::evtTeamSnapFormation(1);
        EXPECT_EQ(pos(t->members[1]), test::du(1000 + scale, 0, 1000 - 2 * scale));
    }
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

TEST_F(FormationTest, ABuddyTakesItsPartnersPostureAndTheAnimationThatDrawsIt) {
    // The partner, a squad member other than the player's soldier, faces +z
    // at (1000, 1000); the buddy stands 3 to the side of his place, his pair
    // of the fixture's buddy pairs, and is put on it.
    fx::putMoverHeights(w->exe);  // the healthy buddy's pair
    w->exe.install();
    struct Case {
        const char* what;
        TeamType kind;
        bool disabled;
        int heavyWounds;
        bool buddyFlag;
        int pair;  // in fx::kBuddyPairs
        int partnerPosture;
        int16_t sequenceBefore;  // the buddy's animation, drawn in posture `posture`
        int posture;
        int16_t sequence;
    };
    const Case cases[] = {
        {"a prisoner crouches with his guard", TeamType::VC, true, 0, false, 0, 1, 0, 1, 4},
        {"a prisoner goes prone with his guard", TeamType::NVA, true, 0, false, 0, 2, 0, 2, 6},
        {"a friendly crouches with his partner", TeamType::Friendly, false, 0, false, 1, 1, 0, 1, 4},
        {"a wounded man goes prone with his medic", TeamType::Squad, false, 1, false, 2, 2, 0, 2, 6},
        {"a healthy buddy crouches with his partner", TeamType::Squad, false, 0, true, 4, 1, 0, 1, 4},
        {"one drawn crouching already keeps his transition", TeamType::VC, true, 0, false, 0, 1, 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
        Unit* partner = squad->members[1];
        place(partner, {1000, 0, 1000});
        partner->mover->posture = uint8_t(c.partnerPosture);
        const fx::FormationPlace pair = fx::kBuddyPairs[c.pair];
        const Vec3 place = test::du(1000 + 3 * pair.dx, 0, 1000 + 3 * pair.dz);
        Unit* buddy = team(1, c.kind, 1, {1000 + 3 * pair.dx + 3, 0, 1000 + 3 * pair.dz})->members[0];
        if (c.disabled) buddy->mover->flags |= mt::game::kMoverDisabled;
        buddy->status->heavyWounds = int16_t(c.heavyWounds);
        if (c.buddyFlag) buddy->mover->moreFlags |= mt::game::kMoreFollowsBuddy;
        if (c.sequenceBefore != 0) {
            buddy->mover->posture = uint8_t(c.posture);
            buddy->anim->posture = int16_t(c.posture);
            buddy->anim->sequence = c.sequenceBefore;
            buddy->anim->targetSequence = int16_t(c.posture);
        }
        buddy->partner = partner;
        EXPECT_TRUE(m::evtFollowBuddy(partner, buddy));
        EXPECT_EQ(buddy->mover->posture, c.posture);
        EXPECT_EQ(buddy->anim->posture, c.posture);
        EXPECT_EQ(buddy->anim->sequence, c.sequence);
        EXPECT_EQ(buddy->anim->targetSequence, c.posture);
        EXPECT_EQ(pos(buddy), place);
    }
}

TEST_F(FormationTest, ACarriedBodyFarFromItsPlaceCallsItsBearerBack) {
    // The fixture's carried body lies 9 behind its bearer, farther than a
    // wounded man walks (6).
    const int behind = -3 * fx::kBuddyPairs[3].dz;
    ASSERT_NE(fx::kBuddyPairs[3].dz, fx::kBuddyPairs[2].dz);
    for (int away : {24, 25}) {
        m::resetMission();
        Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
        Unit* bearer = squad->members[0];
        Unit* body = squad->members[1];
        body->status->wounds |= mt::game::kWoundDead;
        body->partner = bearer;
        bearer->partner = body;
        bearer->mover->flags |= mt::game::kMoverCarrying;
        place(body, {1000, 0, 1000 - behind - away});
        EXPECT_TRUE(m::evtFollowBuddy(bearer, body)) << away;
        const bool callsBack = away > 24;
        EXPECT_EQ(bool(bearer->mover->moreFlags & mt::game::kMoreFollowsBuddy), callsBack) << away;
        EXPECT_EQ(pos(body) == test::du(1000, 0, 1000 - behind), !callsBack) << away;
        EXPECT_EQ(bearer->mover->posture, callsBack ? 0 : 1) << "a standing bearer kneels";
    }
}

}  // namespace
