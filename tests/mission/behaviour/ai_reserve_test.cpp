// Support craft firing with and without a contact, suppression wearing off,
// the squad's first aid with the medics' lines, and the reserve teams:
// waiting, found, deployed.
#include <gtest/gtest.h>

#include "ai_rig.h"
#include "mission/behaviour/teams.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"

namespace aitest {
namespace {

// Fixture for the support-craft, first-aid and reserve tests. SetUp runs the base setup first,
// then points the mission's main squad at slot 0, where squadTeam puts the squad.
class AiReserve : public AiTest {
   protected:
    void SetUp() override {
        AiTest::SetUp();
        s().mainSquadTeam = 0;
    }
    // A waiting VC team: inactive minds, waiting order, the timer given.
    Team* waitingTeam(int slot, int32_t timer, Vec3 at = {5000, 0, 5000}) {
        Team* t = aiTeam(slot, TeamType::VC, 3, at);
        t->ai->orderKind = TeamAi::kOrderWaiting;
        t->ai->startTimer = timer;
        for (int k = 0; k < 3; ++k) {
            mind(t, k).flags = 0;
            t->members[size_t(k)]->body->flags = 0;
        }
        return t;
    }
    // Turns the gap between two fixed-point coordinates (256 per world unit) into whole units,
    // truncating. For example, 2000*256 against 1280*256 gives 720.
    static int offAxis(int32_t a, int32_t b) { return std::abs(a - b) / 256; }
};

// A helicopter sent to a point, seeing nothing: half of the time it fires
// at the point through a contact made up on the player's soldier.
TEST_F(AiReserve, ACraftWithoutContactFiresAtItsDestinationHalfOfTheTime) {
    // The player's soldier, member 0 here, is the unit the made-up contact is pinned to.
    Team* squad = squadTeam(2, {1000, 0, 1000});
    Team* helo = aiTeam(1, TeamType::Helo, 2, {1000, 0, 1500});
    // World point (1000, 1300) in fixed point. It lies 200 units south of the helicopter's (1000,
    // 1500), and that 200 becomes the contact's distance.
    const Vec3 goal{1000 * 256, 0, 1300 * 256};
    // Only the leader's mover gets the destination. The contact's seenAt equals goal with y 0, so
    // the 4096 height is not carried into it.
    helo->members[0]->mover->dest = {goal.x, 4096, goal.z};
    for (int k = 0; k < 2; ++k) arm(helo->members[size_t(k)], fx::kWpnMg, 100, 5);
    // Makes slot 2 the first mission-file team, so the VC placed there falls within the teams
    // aiNearestEnemyLeader searches.
    s().firstMtmTeam = 2;
    Team* vc = aiTeam(2, TeamType::VC, 1, {1100, 0, 1300});
    // Resets both helicopter minds to active with no contacts or pending commands, so each pass
    // below starts from the same state.
    auto fresh = [&] {
        for (int k = 0; k < 2; ++k) mind(helo, k) = Brain{.team = helo, .flags = Brain::kActive};
    };
    // Draws of 50 and above give no command and draws below it fire, which is the split between
    // this seed and the 49 below.
    fx::seedDraws({50});
    m::aiGroupCombat(helo);  // craft teams fight by the craft rule
    EXPECT_EQ(mind(helo, 0).pending + mind(helo, 1).pending, 0) << "the roll ended the team's pass";
    fresh();
    fx::seedDraws({49});
    m::aiGroupCombat(helo);
    const Contact& c = mind(helo, 0).contacts[0];
    EXPECT_EQ(current(helo, 0), (Command{1, CommandKind::Fire, 0}));
    EXPECT_EQ(c.inUse, 1);
    EXPECT_EQ(c.unit, squad->members[0]);
    EXPECT_EQ(c.seenAt, goal);
    // The leader's own made-up contact carries priority 50. The borrowed copy on member 1 drops to
    // 25, as any borrowed contact does.
    EXPECT_EQ(c.priority, 50);
    EXPECT_EQ(c.live, vc->members[0]->body) << "the nearest enemy leader";
    EXPECT_EQ(c.distance, 200);
    EXPECT_EQ(current(helo, 1), (Command{1, CommandKind::Fire, 0})) << "the made-up contact is borrowed";
    EXPECT_EQ(mind(helo, 1).contacts[0].priority, 25);
    // No enemy team: the contact follows nobody and lies 2400 off.
    s().teams[2] = nullptr;
    fresh();
    fx::seedDraws({10});
    m::aiGroupSupportFire(helo);
    EXPECT_EQ(mind(helo, 0).contacts[0].live, nullptr);
    EXPECT_EQ(mind(helo, 0).contacts[0].distance, 2400);
    // Further than 2400 from the destination: it holds.
    fresh();
    // (1000, 3701) lies 2401 units from the destination at z 1300, one past the 2400 limit, so no
    // command is pushed.
    place(helo->members[0], {1000, 0, 3701});
    fx::seedDraws({10});
    m::aiGroupSupportFire(helo);
    EXPECT_EQ(mind(helo, 0).pending, 0);
}

TEST_F(AiReserve, ACraftTakesItsSecondWeapon65Or30In100) {
    struct Case {
        int members;
        uint16_t draw;
        int arg;
    } const cases[] = {{3, 65, 2}, {3, 66, 1}, {2, 30, 2}, {2, 31, 1}};
    for (const Case& c : cases) {
        // Each pass rebuilds slots 0 to 2, so the boat and target team are fresh for every case.
        squadTeam(2, {5000, 0, 5000});
        Team* boat = aiTeam(1, TeamType::Boat, 1, {1000, 0, 1000});
        boat->members[0]->mover->dest = {1000 * 256, 0, 1000 * 256};
        Team* vc = aiTeam(2, TeamType::VC, c.members, {1000, 0, 1020});
        arm(boat->members[0], fx::kWpnMg, 100, 5);
        arm(boat->members[0], fx::kWpnGrenade, 1, 1, 16);
        // A ready contact on the VC leader at distance 20 gives support fire a target without a
        // scan.
        mind(boat, 0).contacts[0] = {.inUse = 1, .seenAt = pos(vc->members[0]), .unit = vc->members[0],
                                     .live = vc->members[0]->body, .distance = 20, .priority = 50};
        fx::seedDraws({c.draw});
        m::aiGroupSupportFire(boat);
        EXPECT_EQ(current(boat, 0).arg, c.arg) << c.members << " " << c.draw;
    }
}

TEST_F(AiReserve, SuppressionCountsDownAndAWrappedTimerHasRunOut) {
    // The timer drops by dt and suppression ends once it reaches zero or below, for example 500 -
    // 320 = 180 still suppressed. Counting happens in 16 bits, so a dt of 65536 + 50 takes off
    // only 50, leaving 100 - 50 = 50. A negative start is treated as already run out.
    struct Case {
        int16_t timer;
        int dt;
        int16_t after;
        bool suppressed;
    } const cases[] = {{500, 320, 180, true}, {321, 320, 1, true}, {320, 320, 0, false},
                       {-5, 320, 0, false},   {100, 65536 + 50, 50, true}};
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1000});
    for (const Case& c : cases) {
        mind(vc, 0).flags = Brain::kActive | Brain::kSuppressed;
        mind(vc, 0).suppressTimer = c.timer;
        mind(vc, 1).flags = Brain::kActive;
        mind(vc, 1).suppressTimer = 777;  // not suppressed: left alone
        m::aiGroupTickSuppression(vc, c.dt);
        EXPECT_EQ(mind(vc, 0).suppressTimer, c.after) << c.timer;
        EXPECT_EQ(bool(mind(vc, 0).flags & Brain::kSuppressed), c.suppressed) << c.timer;
        EXPECT_EQ(mind(vc, 1).suppressTimer, 777);
    }
}

// The medic treats the worst off of the rest (himself included), records
// him, and the line names both once.
TEST_F(AiReserve, FirstAidTreatsTheWorstAndTheMedicsLineComesOnce) {
    Team* squad = squadTeam(4, {1000, 0, 1000});
    name(squad->members[2], "DOC");
    name(squad->members[3], "HURT");
    give(squad->members[2], m::kToolMedKit, 2);
    squad->members[0]->status->heavyWounds = 1;  // the player's soldier: nobody's patient
    squad->members[1]->status->lightWounds = 1;  // status 1: not treated
    squad->members[3]->status->heavyWounds = 1;  // status 2
    m::aiSquadAutoFirstAid(squad);
    // Each medics slot is indexed by the medic's member index and holds his patient's index:
    // member 2 treats member 3.
    EXPECT_EQ(s().medics[2], 3);
    EXPECT_EQ(squad->members[3]->status->heavyWounds, 0);
    // Treating the patient uses one kit of the two given.
    EXPECT_EQ(m::invCountItems(squad->members[2], m::kToolMedKit), 1);
    m::evtAnnounceMedicAssignments();
    // The expected line is built from the medic's role text, the medic's name and then the
    // patient's name, joined by fixed texts.
    const std::string line = fx::dsTextOf(uint16_t(fx::kRoleTable + 2 * (4 + 2))) + text(2745) + "DOC" + text(2747) +
                             text(2751) + "HURT" + text(2767);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], line);
    // Announcing empties the slot to -1, which is why the second announcement below shows nothing.
    EXPECT_EQ(s().medics[2], -1);
    m::evtAnnounceMedicAssignments();
    EXPECT_EQ(shown.size(), 1u);
    // A patient already recorded is left to his medic; slot 0 and slots
    // naming nobody listed announce nothing, and each is emptied.
    squad->members[3]->status->heavyWounds = 1;
    // Member 3 already appears as a patient in slots 0 and 2, so the pass leaves his heavy wound
    // for that medic.
    s().medics = {3, 8, 3, -1};
    m::aiSquadAutoFirstAid(squad);
    EXPECT_EQ(squad->members[3]->status->heavyWounds, 1);
    s().medics = {3, 8, 2, 5};
    m::evtAnnounceMedicAssignments();
    EXPECT_EQ(shown.size(), 1u) << "slot 2 names himself, slot 3 nobody listed";
    // Slot 0 keeps its 3, while slots 1 to 3 are reset to -1 without being announced.
    EXPECT_EQ(s().medics, (std::array<int16_t, 4>{3, -1, -1, -1}));
}

TEST_F(AiReserve, AWaitingTeamCountsDownAndADeadLeadersTeamNeverDeploys) {
    squadTeam(2, {1000, 0, 1000});
    Team* t = waitingTeam(1, 700);
    // A queued Move on member 1 lets the check after the first tick show that a waiting tick
    // clears pending commands.
    m::aiMindPushCommand(&mind(t, 1), {1, CommandKind::Move, 0});
    // 700 - 320 = 380, so the team still waits and true is returned. The next tick leaves 60, and
    // the third goes below zero, returns false and wakes the minds.
    EXPECT_TRUE(m::aiGroupReinforcementTick(t, 320));
    EXPECT_EQ(t->ai->startTimer, 380);
    EXPECT_EQ(mind(t, 1).pending, 0);
    EXPECT_TRUE(m::aiGroupReinforcementTick(t, 320));
    EXPECT_FALSE(m::aiGroupReinforcementTick(t, 320));
    EXPECT_EQ(mind(t, 0).flags, Brain::kActive | Brain::kAlerted);
    EXPECT_FALSE(m::aiGroupReinforcementTick(t, 320)) << "active now";
    Team* late = waitingTeam(2, -5);
    EXPECT_FALSE(m::aiGroupReinforcementTick(late, 320)) << "a negative timer ends at once";
    EXPECT_EQ(mind(late, 2).flags, Brain::kActive | Brain::kAlerted);
    Team* orphans = waitingTeam(3, 10);
    // With the leader dead, every tick returns true and the timer never moves. The team stays
    // dormant however long the ticks run.
    orphans->members[0]->status->wounds = mt::game::kWoundDead;
    for (int pass = 0; pass < 5; ++pass) EXPECT_TRUE(m::aiGroupReinforcementTick(orphans, 320));
    EXPECT_EQ(orphans->ai->startTimer, 10);
    EXPECT_EQ(mind(orphans, 1).flags, 0);
}

TEST_F(AiReserve, TheReserveIsTheFirstWaitingEnemyTeamOfTheMissionFile) {
    squadTeam(2, {1000, 0, 1000});
    // Slot 1 lies before firstMtmTeam, so its waiting order is not considered.
    waitingTeam(1, 100);  // before the mission file's teams
    s().firstMtmTeam = 2;
    aiTeam(2, TeamType::VC, 1, {3000, 0, 3000});
    Team* friends = aiTeam(3, TeamType::Friendly, 1, {3000, 0, 3000});
    // An inactive friendly team without the waiting order is not a reserve either.
    mind(friends, 0).flags = 0;
    EXPECT_EQ(m::aiFindReserveGroup(), -1);
    waitingTeam(4, 100);
    waitingTeam(5, 100);
    // Of the two waiting teams in slots 4 and 5, the lower slot is returned.
    EXPECT_EQ(m::aiFindReserveGroup(), 4);
    m::aiGroupDeploy(nullptr, nullptr);  // a reserve index naming no team deploys nobody
}

TEST_F(AiReserve, ADeployedTeamArrivesWithARouteActiveAlertedAndShown) {
    Team* squad = squadTeam(2, {1000, 0, 1000});
    Team* t = waitingTeam(1, 100, {6000, 0, 6000});
    const Vec3 p = pos(squad->members[0]);
    // The first pass deploys with no point, near the squad leader. The second passes the pad; p
    // only serves as a non-null marker.
    for (const Vec3* at : {static_cast<const Vec3*>(nullptr), &p}) {
        // A different fixed seed for each pass makes the random placement and route reproducible.
        fx::seedGenerator(at ? 7 : 3);
        const Vec3 pad{2000 * 256, 0, 2500 * 256};
        m::aiGroupDeploy(t, at ? &pad : nullptr);
        // q is the point the route is measured from: the pad when one is given, otherwise the
        // squad leader's position.
        const Vec3 q = at ? pad : p;
        const Vec3 lead = pos(t->members[0]);
        if (at) {
            EXPECT_EQ(lead.x, pad.x);
            EXPECT_EQ(lead.z, pad.z);
        } else {
            // Without a pad, the leader lands between 720 and 1200 units from the squad leader on
            // each axis.
            for (int d : {offAxis(lead.x, p.x), offAxis(lead.z, p.z)}) {
                EXPECT_GE(d, 720);
                EXPECT_LE(d, 1200);
            }
        }
        EXPECT_LT(m::geoDistance(lead, pos(t->members[1])), 100) << "members round the leader";
        std::vector<Vec3> points{t->ai->dest};
        // Collection stops at five points, so a longer or looping waypoint list still ends and
        // fails the size check.
        for (auto* n = t->ai->waypointHead; n && points.size() < 5; n = n->next) points.push_back(n->pos);
        ASSERT_EQ(points.size(), 3u);
        // The destination and both waypoints lie between 120 and 600 units from q on each axis.
        for (const Vec3& r : points)
            for (int d : {offAxis(r.x, q.x), offAxis(r.z, q.z)}) {
                EXPECT_GE(d, 120);
                EXPECT_LE(d, 600);
            }
        EXPECT_EQ(t->ai->patrolForward, 255);
        EXPECT_EQ(t->ai->orderFlags, 0x10);
        EXPECT_EQ(t->ai->orderKind, TeamAi::kOrderWaiting) << "kept: a deployed team has move orders";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mind(t, k).flags, Brain::kActive | Brain::kAlerted);
            EXPECT_TRUE(t->members[size_t(k)]->body->flags & mt::game::kObjShown);
        }
    }
}

}  // namespace
}  // namespace aitest
