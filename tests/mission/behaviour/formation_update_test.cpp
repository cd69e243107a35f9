// The formation update of one team: its periodic flags, the halt and pace
// of squad followers, the main team's posture, animation and watch, and
// the rules of the other kinds of team.
#include <gtest/gtest.h>

#include "combat_rig.h"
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

// The leader's place (distance units); the followers stand behind him.
constexpr int kLeaderX = 1000;
constexpr int kLeaderZ = 1000;
constexpr int kLeaderSpeed = 10;

class FormationUpdate : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        s().frameDelta = 16;
    }
    // A team in `slot` of a leader facing `heading` (+z at 0, a quarter
    // turn further at 720, 1440, 2160) and one follower `behind` distance
    // units straight behind his place in formation 0 (the table's member
    // 1, times 3 and the kind's scale); both walk, standing. Outside slot 0
    // the player's soldier stands alone in slot 0, far off.
    Team* pairTeam(int slot, TeamType kind, int behind, int heading = 0) {
        if (slot != 0) team(0, TeamType::Squad, 1, {100, 0, 100});
        Team* t = team(slot, kind, 2, {kLeaderX, 0, kLeaderZ});
        t->members[0]->body->heading = int16_t(heading);
        const Vec3 at = placeOf(kind, heading);
        const Vec3 back = turned(0, -behind, heading);
        place(t->members[1], {at.x / 256 + back.x, 0, at.z / 256 + back.z});
        for (Unit* u : {t->members[0], t->members[1]}) {
            u->mover->moveMode = 1;
            u->mover->speed = kLeaderSpeed;
            u->mover->firingHeading = 77;  // a watch heading no rule gives
        }
        return t;
    }
    // Member 1's formation place behind the leader facing `heading`.
    static Vec3 placeOf(TeamType kind, int heading = 0) {
        const fx::FormationPlace f = fx::formationPlace(1, 0);
        const int scale = 3 * fx::formationScale(int(kind));
        const Vec3 o = turned(f.dx * scale, f.dz * scale, heading);
        return test::du(kLeaderX + o.x, 0, kLeaderZ + o.z);
    }
    static void setPosture(Unit* u, int posture) {
        u->mover->posture = uint8_t(posture);
        u->anim->posture = int16_t(posture);
        u->anim->sequence = u->anim->targetSequence = int16_t(posture);
    }
    // A dead soldier of another team, whom the unit carries.
    void carryDead(Unit* u) {
        Unit* body = team(3, TeamType::VC, 1, {0, 0, 0})->members[0];
        body->status->wounds |= mt::game::kWoundDead;
        u->partner = body;
        u->mover->flags |= mt::game::kMoverCarrying;
    }
    // The clock and the three stamps: formation (512), slow (2304), search (1024).
    void clockAt(int32_t clock, std::array<int32_t, 3> stamps) {
        s().clock = clock;
        s().formationStamp = stamps[0];
        s().formationSlowStamp = stamps[1];
        s().searchStamp = stamps[2];
    }
    std::array<int32_t, 3> stamps() { return {s().formationStamp, s().formationSlowStamp, s().searchStamp}; }
    // The team searches, its search point far from everyone.
    void searching(Team* t) {
        ASSERT_TRUE(m::evtSearchBegin(t));
        s().search.current.point = test::du(5000, 0, 5000);
    }
};

TEST_F(FormationUpdate, TheFlagsComeFromTheirStamps) {
    // The leader walks crouched, the follower walks upright on his place:
    // flag A makes him crouch as his leader does (main team only), flag B
    // halts him (main team, not searching), and flag A ends a search that
    // has nobody left to search.
    struct Case {
        const char* what;
        int slot;
        TeamType kind;
        bool search;
        int32_t clock;
        std::array<int32_t, 3> before;  // formation, slow, search stamps
        std::array<int32_t, 3> after;
        bool crouches;
        bool halts;
        bool searchEnds;
    };
    constexpr TeamType Squad = TeamType::Squad;
    const Case cases[] = {
        // what, slot, kind, searching, clock, stamps before, after, crouches, halts, search ends
        {"at clock 0 nothing is raised", 0, Squad, false, 0, {-3000, -3000, -3000}, {0, 0, -3000}, 0, 0, 0},
        {"511 ticks on: nothing", 0, Squad, false, 611, {100, 100, 100}, {100, 100, 100}, 0, 0, 0},
        {"512 ticks on: flag A", 0, Squad, false, 612, {100, 100, 100}, {612, 100, 100}, 1, 0, 0},
        {"2304 ticks on: flags A and B", 0, Squad, false, 2404, {100, 100, 100}, {2404, 2404, 100}, 1, 1, 0},
        {"flag B alone", 0, Squad, false, 2404, {2000, 100, 100}, {2000, 2404, 100}, 0, 1, 0},
        {"searching, 1023 ticks on: nothing", 0, Squad, true, 1123, {100, 100, 100}, {100, 100, 100}, 0, 0, 0},
        {"searching, 1024 ticks on: flag A by the search stamp", 0, Squad, true, 1124, {100, 100, 100},
         {100, 100, 1124}, 1, 0, 1},
        {"searching: flag B too", 0, Squad, true, 2404, {100, 100, 2000}, {100, 2404, 2000}, 0, 0, 0},
        {"another squad team: no flag", 1, Squad, false, 2404, {100, 100, 100}, {100, 100, 100}, 0, 0, 0},
        {"another squad team searching: flag A by the search stamp", 1, Squad, true, 1124, {100, 100, 100},
         {100, 100, 1124}, 0, 0, 1},
        {"a VC team: no flag", 1, TeamType::VC, false, 2404, {100, 100, 100}, {100, 100, 100}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* t = pairTeam(c.slot, c.kind, 0);
        setPosture(t->members[0], 1);
        if (c.search) searching(t);
        clockAt(c.clock, c.before);
        m::evtTeamFormationUpdate(c.slot);
        const Unit* follower = t->members[1];
        EXPECT_EQ(stamps(), c.after);
        EXPECT_EQ(follower->mover->posture, c.crouches ? 1 : 0);
        EXPECT_EQ(follower->anim->posture, c.crouches ? 1 : 0) << "drawn as he stands";
        if (!c.search) {
            EXPECT_EQ(follower->mover->moveMode, c.halts ? 0 : 1);
        }
        EXPECT_EQ(t->order, c.searchEnds ? -1 : c.search ? 4 : 0);
    }
}

TEST_F(FormationUpdate, SquadFollowersHaltAndPaceByTheirDistance) {
    // The follower is `behind` distance units from his place; flag B is
    // never raised here, flag A only where the case says.
    struct Case {
        const char* what;
        int behind;
        int leaderMode;  // 0 still, 1 walking, 2 running
        int leaderPosture;
        int16_t order;  // the team's state word
        int followerMode;
        bool carriesDead;
        bool flagA;
        int mode;         // the follower's move mode afterwards
        int heading = 0;  // the leader's
    };
    const Case cases[] = {
        {"a still leader: halts within 84", 84, 0, 0, -1, 1, false, false, 0},
        {"a still leader: runs after an upright one from 85", 85, 0, 0, -1, 0, false, false, 2},
        {"a still leader: walks after a crouching one from 85", 85, 0, 1, -1, 0, false, false, 1},
        {"36 away: runs after an upright leader", 36, 1, 0, -1, 0, false, false, 2},
        {"36 away: walks after a prone leader", 36, 1, 2, -1, 0, false, false, 1},
        {"36 away: walks carrying the dead", 36, 1, 0, -1, 0, true, false, 1},
        {"35 away: walks after a walking leader", 35, 1, 0, -1, 0, false, false, 1},
        {"35 away: keeps his pace after a running leader", 35, 2, 0, -1, 0, false, false, 0},
        {"35 away: runs after a running leader on flag A", 35, 2, 0, -1, 0, false, true, 2},
        {"35 away: carrying the dead keeps his pace on flag A", 35, 2, 0, -1, 1, true, true, 1},
        {"12 away: walks after a walking leader", 12, 1, 0, -1, 0, false, false, 1},
        {"11 away: a moving follower takes his leader's pace", 11, 1, 0, -1, 2, false, false, 1},
        {"11 away: a halted follower stays", 11, 1, 0, -1, 0, false, false, 0},
        {"35 away, halted team: takes his leader's pace", 35, 1, 0, 0, 2, false, false, 1},
        {"facing -x, a still leader: halts within 84", 84, 0, 0, -1, 1, false, false, 0, 720},
        {"facing +x, a still leader: runs after an upright one from 85", 85, 0, 0, -1, 0, false, false, 2, 2160},
        {"facing -z, 36 away: runs after an upright leader", 36, 1, 0, -1, 0, false, false, 2, 1440},
        {"facing +x, 35 away: walks after a walking leader", 35, 1, 0, -1, 0, false, false, 1, 2160},
        {"facing -x, 11 away: a moving follower takes his leader's pace", 11, 1, 0, -1, 2, false, false, 1, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* t = pairTeam(0, TeamType::Squad, c.behind, c.heading);
        t->order = c.order;
        Unit* leader = t->members[0];
        Unit* follower = t->members[1];
        setPosture(leader, c.leaderPosture);
        leader->mover->moveMode = uint8_t(c.leaderMode);
        leader->mover->speed = int16_t(c.leaderMode ? kLeaderSpeed : 0);
        follower->mover->moveMode = uint8_t(c.followerMode);
        follower->mover->speed = 30;
        if (c.carriesDead) carryDead(follower);
        clockAt(c.flagA ? 612 : 300, {100, 100, 100});
        m::evtTeamFormationUpdate(0);
        EXPECT_EQ(follower->mover->moveMode, c.mode);
        const Vec3 place = placeOf(TeamType::Squad, c.heading);
        EXPECT_EQ(follower->mover->dest, place);
    }
    // Taking the leader's pace also takes no more than his speed.
    m::resetMission();
    Team* t = pairTeam(0, TeamType::Squad, 5);
    t->members[1]->mover->speed = 30;
    clockAt(300, {100, 100, 100});
    m::evtTeamFormationUpdate(0);
    EXPECT_EQ(t->members[1]->mover->speed, kLeaderSpeed);
}

TEST_F(FormationUpdate, FlagBSettlesAFollowerOnHisPlaceToWatch) {
    struct Case {
        const char* what;
        int behind;
        int followerMode;
        int mode;
        int heading;  // his desired heading afterwards: his watch (77) or toward his place
    };
    const Case cases[] = {
        {"a walker within 35 halts and watches", 35, 1, 0, 77},
        {"a walker at 36 walks on toward his place", 36, 1, 1, 0},
        {"a halted one watches", 0, 0, 0, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* t = pairTeam(0, TeamType::Squad, c.behind);
        setPosture(t->members[0], 1);  // walking crouched: 36 away the follower walks
        Unit* follower = t->members[1];
        follower->mover->moveMode = uint8_t(c.followerMode);
        clockAt(2404, {2000, 100, 100});  // flag B alone
        m::evtTeamFormationUpdate(0);
        EXPECT_EQ(follower->mover->moveMode, c.mode);
        EXPECT_EQ(follower->mover->desiredHeading, c.heading);
    }
}

TEST_F(FormationUpdate, OnFlagAMainTeamFollowersTakeTheLeadersPostureAnimationAndWatch) {
    // Flag A only; the leader faces +z (heading 0): member 1 of formation 0
    // in fire order 0 watches to the left, -90; a quarter turn on, 0.
    struct Case {
        const char* what;
        int leaderPosture;
        int leaderMode;
        bool carriesDead;
        bool firedNow;
        bool aboard;
        bool camp;
        int posture;   // the follower's, mover and animation
        int sequence;  // the animation's current sequence
        int watch;
        int heading = 0;  // the leader's
    };
    const Case cases[] = {
        {"a crouching leader", 1, 1, false, false, false, false, 1, 4, -90},
        {"a prone leader", 2, 1, false, false, false, false, 2, 6, -90},
        {"an upright leader", 0, 1, false, false, false, false, 0, 0, -90},
        {"the bearer of the dead crouches for an upright leader", 0, 1, true, false, false, false, 1, 4, -90},
        {"one who has just fired keeps his watch", 1, 1, false, true, false, false, 1, 4, 77},
        {"a running follower takes nothing", 1, 2, false, false, false, false, 0, 0, 77},
        {"nothing while the leader is aboard", 1, 1, false, false, true, false, 0, 0, 77},
        {"nothing in the camp scene", 1, 1, false, false, false, true, 0, 0, 77},
        {"a leader facing -x", 1, 1, false, false, false, false, 1, 4, 0, 720},
        {"a leader facing -z", 2, 1, false, false, false, false, 2, 6, 90, 1440},
        {"a leader facing +x", 0, 1, false, false, false, false, 0, 0, 180, 2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* t = pairTeam(0, TeamType::Squad, 0, c.heading);
        Unit* leader = t->members[0];
        Unit* follower = t->members[1];
        setPosture(leader, c.leaderPosture);
        leader->mover->moveMode = uint8_t(c.leaderMode);
        if (c.carriesDead) carryDead(follower);
        if (c.aboard) leader->mover->flags |= mt::game::kMoverAboard;
        if (c.camp) s().loadedWorld = 28;
        clockAt(612, {100, 100, 100});
        if (c.firedNow) follower->mover->firedUntil = 612;
        m::evtTeamFormationUpdate(0);
        EXPECT_EQ(follower->mover->posture, c.posture);
        EXPECT_EQ(follower->anim->posture, c.posture);
        EXPECT_EQ(follower->anim->sequence, c.sequence);
        EXPECT_EQ(follower->mover->firingHeading, c.watch);
    }
}

TEST_F(FormationUpdate, OtherKindsOfTeam) {
    // A VC leader in water puts his followers on their places at once,
    // crouching, halted and with his heading; a craft follower within 7
    // degrees of the line to his leader flies the leader's heading. Every
    // follower then takes his leader's pace and watch, and no more than his
    // speed.
    struct Case {
        const char* what;
        TeamType kind;
        bool leaderWet;
        int followerMode;
        int dx;  // the follower's offset from his leader along x (distance units)
        bool placed;
        int heading;          // the follower's desired heading afterwards
        int bodyHeading = 0;  // the leader's, which turns the formation
    };
    constexpr int kLeaderHeading = 33;
    const Case cases[] = {
        {"a moving VC follower turns to his place", TeamType::VC, false, 1, 40, false, 121},
        {"a halted VC follower keeps his heading", TeamType::VC, false, 0, 40, false, 55},
        {"a VC leader in water places his follower", TeamType::VC, true, 1, 40, true, kLeaderHeading},
        {"an NVA leader in water places his follower", TeamType::NVA, true, 1, 40, true, kLeaderHeading},
        {"a craft 8 degrees off the line turns to its place", TeamType::Helo, false, 1, 512, false, 98},
        {"a craft 7 degrees off the line takes its leader's heading", TeamType::Helo, false, 1, 513, false,
         kLeaderHeading},
        {"a civilian turns to his place", TeamType::Civilian, false, 0, 425, false, 96},
        {"a VC leader in water facing -x places his follower", TeamType::VC, true, 1, 40, true, kLeaderHeading, 720},
        {"an NVA leader in water facing +x places his follower", TeamType::NVA, true, 1, 40, true, kLeaderHeading,
         2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::resetMission();
        Team* t = pairTeam(1, c.kind, 0, c.bodyHeading);
        Unit* leader = t->members[0];
        Unit* follower = t->members[1];
        leader->mover->heading = kLeaderHeading;
        if (c.leaderWet) leader->mover->flags |= mt::game::kMoverWet;
        place(follower, {kLeaderX + c.dx, 0, kLeaderZ});
        follower->mover->moveMode = uint8_t(c.followerMode);
        follower->mover->desiredHeading = 55;
        follower->mover->speed = 30;
        clockAt(300, {100, 100, 100});
        m::evtTeamFormationUpdate(1);
        EXPECT_EQ(follower->mover->desiredHeading, c.heading);
        EXPECT_EQ(pos(follower) == placeOf(c.kind, c.bodyHeading), c.placed);
        EXPECT_EQ(follower->anim->posture, c.placed ? 1 : 0);
        EXPECT_EQ(follower->mover->moveMode, 1);
        EXPECT_EQ(follower->mover->firingHeading, c.bodyHeading / 8) << "his leader's, in degrees";
        EXPECT_EQ(follower->mover->speed, c.placed ? 0 : kLeaderSpeed);
    }
}

}  // namespace
