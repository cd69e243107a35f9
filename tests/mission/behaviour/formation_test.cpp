// Formation places, watch headings and buddies.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "fixtures/mission_units.h"
#include "mission/behaviour/teams.h"
#include "mission/world/geo.h"

namespace {

namespace m = mt::game::mission;
using combattest::CombatTest;
using combattest::turned;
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
    // Member k of formation 2 stands 3k to the side of a leader facing +z
    // and 2k behind him, member 1 of formation 0 1 to the side and 2
    // behind; the leader's heading turns both: facing -x (720), behind him
    // is +x and his side +z.
    struct Case {
        TeamType kind;
        int heading;
        Vec3 line;  // member k of formation 2: k times this, times 3 and the scale
        Vec3 file;  // member 1 of formation 0, times 3 and the scale
    };
    const Case cases[] = {
        {TeamType::VC, 0, {3, 0, -2}, {1, 0, -2}},     {TeamType::NVA, 0, {3, 0, -2}, {1, 0, -2}},
        {TeamType::Helo, 0, {3, 0, -2}, {1, 0, -2}},   {TeamType::VC, 720, {2, 0, 3}, {2, 0, 1}},
        {TeamType::NVA, 1440, {-3, 0, 2}, {-1, 0, 2}}, {TeamType::Helo, 2160, {-2, 0, -3}, {-2, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " heading " << c.heading);
        m::resetMission();
        const int scale = 3 * scaleOf(int(c.kind));
        Team* t = team(1, c.kind, 3, {1000, 0, 1000});
        t->members[0]->body->heading = int16_t(c.heading);
        t->formation = 2;
        m::evtTeamSnapFormation(1);
        for (int k = 1; k <= 2; ++k)
            EXPECT_EQ(pos(t->members[size_t(k)]), test::du(1000 + k * c.line.x * scale, 0, 1000 + k * c.line.z * scale))
                << "member " << k;
        t->formation = 9;  // from a damaged mission file: formation 0
        m::evtTeamSnapFormation(1);
        EXPECT_EQ(pos(t->members[1]), test::du(1000 + c.file.x * scale, 0, 1000 + c.file.z * scale));
    }
    m::evtTeamSnapFormation(30);  // out of range: nothing
}

// A place beyond the edge of the coordinates wraps around it, as the
// original's 32-bit sums did, for a follower and for a prisoner alike.
TEST_F(FormationTest, PlacesPastTheEdgeOfTheCoordinatesWrap) {
    const auto wrapped = [](int32_t at, int offset) { return int32_t(uint32_t(at) + uint32_t(offset)); };
    constexpr int32_t kFar = 0x7FFFFF00;
    Team* t = team(1, TeamType::VC, 3);
    t->formation = 2;
    t->members[0]->body->x = kFar;
    t->members[0]->body->z = -kFar;
    m::evtTeamSnapFormation(1);
    const int scale = 3 * scaleOf(int(TeamType::VC));
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(t->members[size_t(k)]->body->x, wrapped(kFar, 3 * k * scale * 256)) << k;
        EXPECT_EQ(t->members[size_t(k)]->body->z, wrapped(-kFar, -2 * k * scale * 256)) << k;
    }

    // 12 behind a guard facing +z, who is not the player's soldier: put there.
    Team* squad = team(0, TeamType::Squad, 2);
    Unit* guard = squad->members[1];
    guard->body->z = -kFar;
    Team* vc = team(2, TeamType::VC, 1);
    Unit* prisoner = vc->members[0];
    prisoner->mover->flags |= mt::game::kMoverDisabled;
    prisoner->partner = guard;
    EXPECT_TRUE(m::evtFollowBuddy(guard, prisoner));
    EXPECT_EQ(prisoner->body->z, wrapped(-kFar, -12 * 256));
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
    // His place is 12 behind his guard, whichever way the guard faces.
    for (int heading : {0, 720, 1440, 2160})
        for (bool playerGuards : {true, false}) {
            for (int away : {11, 12}) {
                SCOPED_TRACE(testing::Message() << "heading " << heading);
                m::resetMission();
                Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
                Unit* guard = squad->members[playerGuards ? 0 : 1];
                place(guard, {1000, 0, 1000});
                guard->body->heading = int16_t(heading);
                const Vec3 start = turned(0, -12 - away, heading);
                Team* vc = team(1, TeamType::VC, 1, {1000 + start.x, 0, 1000 + start.z});
                Unit* prisoner = vc->members[0];
                prisoner->mover->flags |= mt::game::kMoverDisabled;
                prisoner->partner = guard;
                EXPECT_TRUE(m::evtFollowBuddy(guard, prisoner));
                const bool walks = playerGuards && away > 11;
                const Vec3 behind = turned(0, -12, heading);
                EXPECT_EQ(pos(prisoner) == test::du(1000 + behind.x, 0, 1000 + behind.z), !walks)
                    << playerGuards << " " << away;
            }
        }
}

TEST_F(FormationTest, ABuddyTakesItsPartnersPostureAndTheAnimationThatDrawsIt) {
    // The partner, a squad member other than the player's soldier, stands
    // at (1000, 1000) facing `heading`; the buddy stands 3 to the side of
    // his place, his pair of the fixture's buddy pairs turned with the
    // partner, and is put on it.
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
        int heading = 0;  // the partner's
    };
    const Case cases[] = {
        {"a prisoner crouches with his guard", TeamType::VC, true, 0, false, 0, 1, 0, 1, 4},
        {"a prisoner goes prone with his guard", TeamType::NVA, true, 0, false, 0, 2, 0, 2, 6},
        {"a friendly crouches with his partner", TeamType::Friendly, false, 0, false, 1, 1, 0, 1, 4},
        {"a wounded man goes prone with his medic", TeamType::Squad, false, 1, false, 2, 2, 0, 2, 6},
        {"a healthy buddy crouches with his partner", TeamType::Squad, false, 0, true, 4, 1, 0, 1, 4},
        {"one drawn crouching already keeps his transition", TeamType::VC, true, 0, false, 0, 1, 4, 1, 4},
        {"a prisoner behind a guard facing -x", TeamType::VC, true, 0, false, 0, 1, 0, 1, 4, 720},
        {"a friendly beside a partner facing +x", TeamType::Friendly, false, 0, false, 1, 2, 0, 2, 6, 2160},
        {"a wounded man behind a medic facing -z", TeamType::Squad, false, 1, false, 2, 1, 0, 1, 4, 1440},
        {"a healthy buddy beside a partner facing -x", TeamType::Squad, false, 0, true, 4, 2, 0, 2, 6, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
        Unit* partner = squad->members[1];
        place(partner, {1000, 0, 1000});
        partner->body->heading = int16_t(c.heading);
        partner->mover->posture = uint8_t(c.partnerPosture);
        const fx::FormationPlace pair = fx::kBuddyPairs[c.pair];
        const Vec3 at = turned(3 * pair.dx, 3 * pair.dz, c.heading);
        const Vec3 place = test::du(1000 + at.x, 0, 1000 + at.z);
        Unit* buddy = team(1, c.kind, 1, {1000 + at.x + 3, 0, 1000 + at.z})->members[0];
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
    // Behind him whichever way he faces.
    for (int heading : {0, 720, 1440, 2160})
        for (int away : {24, 25}) {
            SCOPED_TRACE(testing::Message() << "heading " << heading << ", " << away << " away");
            m::resetMission();
            Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
            Unit* bearer = squad->members[0];
            Unit* body = squad->members[1];
            bearer->body->heading = int16_t(heading);
            body->status->wounds |= mt::game::kWoundDead;
            body->partner = bearer;
            bearer->partner = body;
            bearer->mover->flags |= mt::game::kMoverCarrying;
            const Vec3 start = turned(0, -behind - away, heading);
            place(body, {1000 + start.x, 0, 1000 + start.z});
            EXPECT_TRUE(m::evtFollowBuddy(bearer, body));
            const bool callsBack = away > 24;
            EXPECT_EQ(bool(bearer->mover->moreFlags & mt::game::kMoreFollowsBuddy), callsBack);
            const Vec3 at = turned(0, -behind, heading);
            EXPECT_EQ(pos(body) == test::du(1000 + at.x, 0, 1000 + at.z), !callsBack);
            EXPECT_EQ(bearer->mover->posture, callsBack ? 0 : 1) << "a standing bearer kneels";
        }
}

}  // namespace
