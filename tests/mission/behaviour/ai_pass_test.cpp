// The AI pass: waiting teams, civilians fleeing, noises heard close by and
// further, the staggered scan timers and the scan period, the look-around,
// and a team walking its route one decision at a time.
#include <gtest/gtest.h>

#include <vector>

#include "ai_rig.h"
#include "mission/behaviour/teams.h"
#include "mission/world/movement.h"

namespace aitest {
namespace {

class AiPass : public AiTest {
   protected:
    // A VC team far from the squad with a decision due: scan timer 0, the
    // look-around some phases off.
    Team* idleVc(int slot, int members, Vec3 at) {
        Team* t = aiTeam(slot, TeamType::VC, members, at);
        t->ai->scanPhase = 5;
        t->ai->dest = {at.x * 256, 0, at.z * 256};
        return t;
    }
    static std::vector<Vec3> route(const Team* t) {
        std::vector<Vec3> out;
        // The ten-node cap stops the loop on a list that cycles.
        for (const auto* n = t->ai->waypointHead; n && out.size() < 10; n = n->next) out.push_back(n->pos);
        return out;
    }
};

// A start timer of 100000 keeps the team waiting for the whole test. With either specialModel
// value the pass leaves its minds untouched, issues no command and records no contact, even with
// the squad 100 away.
TEST_F(AiPass, AWaitingTeamIsSkipped) {
    squadTeam(2, {1000, 0, 1000});
    Team* vc = idleVc(1, 2, {1000, 0, 1100});  // in plain view
    vc->ai->startTimer = 100000;
    for (uint8_t special : {0, 1}) {
        s().specialModel = special;
        mind(vc, 0).flags = mind(vc, 1).flags = 0;
        m::aiUpdate(320);
        EXPECT_EQ(mind(vc, 0).flags, 0) << int(special);
        EXPECT_EQ(mind(vc, 0).pending, 0);
        EXPECT_FALSE(m::aiMindHasContacts(&mind(vc, 0)));
    }
}

// Both civilians face south toward the squad. Member 0 gets kScript, kFled and kAlerted; member 1,
// already running a script, is not marked as fled.
TEST_F(AiPass, CiviliansWhoSeeTheEnemyFlee) {
    squadTeam(2, {1000, 0, 1000});
    Team* vc = idleVc(1, 1, {5000, 0, 5000});
    Team* civ = aiTeam(2, TeamType::Civilian, 2, {1000, 0, 1200});
    civ->members[0]->body->heading = kFacingSouth;
    civ->members[1]->body->heading = kFacingSouth;
    mind(civ, 1).flags |= Brain::kScript;  // busy already: not made to flee
    m::aiUpdate(320);
    EXPECT_EQ(mind(civ, 0).flags & (Brain::kScript | Brain::kFled | Brain::kAlerted),
              Brain::kScript | Brain::kFled | Brain::kAlerted);
    EXPECT_FALSE(mind(civ, 1).flags & Brain::kFled);
    // The sighting alerted the team already, so the pass goes on to the
    // scripts: the first step comes in the same pass, the next one a pass later.
    EXPECT_EQ(current(civ, 0), (Command{0, CommandKind::Posture, 0}));
    m::aiUpdate(320);
    EXPECT_EQ(current(civ, 0), (Command{0, CommandKind::Heading, 180}));
    (void)vc;
}

// The squad leader stands at x 1000. A VC leader at 1224 stays captive and one at 1225 is
// released. With the whole squad dead, the one at 1100 is released too. The disabled member 1 and
// the friendly stay captive in every case.
TEST_F(AiPass, CaptivesAreLetGoBeyond224OfThePlayersSoldierButFriendliesStayCaptive) {
    Team* squad = squadTeam(2, {1000, 0, 1000});
    Team* vc = idleVc(1, 2, {5000, 0, 1000});
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {5000, 0, 1200});
    vc->members[1]->mover->flags = mt::game::kMoverDisabled;
    struct Case {
        int32_t x;  // of the VC team
        bool squadDead;
        bool released;
    } const cases[] = {{1224, false, false}, {1225, false, true}, {1100, true, true}};
    for (const Case& c : cases) {
        place(vc->members[0], {c.x, 0, 1000});
        squad->members[0]->status->wounds = squad->members[1]->status->wounds = c.squadDead ? mt::game::kWoundDead : 0;
        mind(vc, 0).captive = mind(vc, 1).captive = mind(friends, 0).captive = 1;
        m::aiUpdate(320);
        EXPECT_EQ(mind(vc, 0).captive, c.released ? 0 : 1) << c.x;
        EXPECT_EQ(mind(vc, 1).captive, 1) << "unable to act";
        EXPECT_EQ(mind(friends, 0).captive, 1);
    }
}

// The heard value is 100 − 8 = 92 with option 2, so both VC members are alerted. The leader gets a
// Watch toward the source leader at bearing 270, and the scan timer restarts at the fixture
// period.
TEST_F(AiPass, ANoiseCloseByAlertsTheTeamWhichLooksThatWay) {
    squadTeam(2, {9000, 0, 9000});
    Team* vc = idleVc(1, 2, {1000, 0, 1000});
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {1008, 0, 1000});  // east, 8 away
    mind(friends, 0).flags = 0;  // not seen: an inactive mind
    friends->ai->startTimer = 100000;  // and waiting, not deployed
    s().difficulty[2] = 2;
    s().noise[0] = {.kind = 8, .loudness = 100, .source = friends, .pos = {}, .free = 0};
    m::aiUpdate(320);
    EXPECT_TRUE(mind(vc, 0).flags & Brain::kAlerted);
    EXPECT_TRUE(mind(vc, 1).flags & Brain::kAlerted);
    const Command look = current(vc, 0);
    EXPECT_EQ(look.kind, CommandKind::Watch);
    const Vec3 from = pos(vc->members[0]), to = pos(friends->members[0]);
    EXPECT_EQ(look.heading, m::geoBearing(&from, &to));
    EXPECT_EQ(look.heading, 270) << "east";
    EXPECT_EQ(vc->ai->scanTimer, fx::kScanPeriodFixture) << "the scan period from the executable's words";
    m::evtExecuteAiCommands();
    EXPECT_EQ(vc->members[0]->mover->moveMode, 0) << "a Watch moves nobody";
}

// The patrol's destination is 800 away and the noise source 300 away. The team retargets to the
// source leader and gets Move 0. Once the destination is only 100 away, the noise at 300 leaves it
// unchanged and the usual Heading decision follows.
TEST_F(AiPass, ANoiseFurtherOffBecomesAMovingTeamsDestinationWhenNearer) {
    squadTeam(2, {9000, 0, 9000});
    Team* vc = idleVc(1, 1, {1000, 0, 1000});
    vc->ai->orderKind = TeamAi::kOrderPatrol;
    vc->ai->dest = {1000 * 256, 0, 1800 * 256};
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {1300, 0, 1000});
    mind(friends, 0).flags = 0;
    friends->ai->startTimer = 100000;  // waiting, not deployed
    s().difficulty[2] = 2;
    s().noise[0] = {.kind = 8, .loudness = 1000, .source = friends, .pos = {}, .free = 0};
    m::aiUpdate(320);
    EXPECT_EQ(vc->ai->dest, pos(friends->members[0])) << "300 away, nearer than 800";
    EXPECT_EQ(current(vc, 0), (Command{0, CommandKind::Move, 0}));
    // Farther than the destination: the team goes on with its decision.
    vc->ai->dest = {1000 * 256, 0, 1100 * 256};
    mind(vc, 0).flags = Brain::kActive;
    vc->ai->scanTimer = 0;
    m::aiUpdate(320);
    EXPECT_EQ(vc->ai->dest, (Vec3{1000 * 256, 0, 1100 * 256}));
    EXPECT_EQ(current(vc, 0).kind, CommandKind::Heading);
}

TEST_F(AiPass, TheScanTimerCountsDownAndTheSquadDecidesEveryPass) {
    Team* squad = squadTeam(2, {1000, 0, 1000});
    Team* vc = idleVc(1, 1, {5000, 0, 5000});
    vc->ai->scanTimer = 500;
    // 500 − 320 leaves 180 and no decision. 180 − 320 stops at 0. The pass at 0 decides and
    // reloads the period, while the squad's timer stays at 0.
    m::aiUpdate(320);
    EXPECT_EQ(vc->ai->scanTimer, 180);
    EXPECT_EQ(mind(vc, 0).pending, 0);
    m::aiUpdate(320);
    EXPECT_EQ(vc->ai->scanTimer, 0);
    m::aiUpdate(320);
    EXPECT_EQ(vc->ai->scanTimer, fx::kScanPeriodFixture);
    EXPECT_EQ(squad->ai->scanTimer, 0);
}

TEST_F(AiPass, ATeamLooksAroundWhenItsPhaseRunsOutAwayFromItsDestination) {
    squadTeam(2, {9000, 0, 9000});
    Team* vc = idleVc(1, 1, {1000, 0, 1000});
    // Body heading 360 with phase 0 and dest 500 away gives a Watch with heading 45, and the phase
    // restarts at 4.
    vc->members[0]->body->heading = 8 * 45;
    vc->ai->scanPhase = 0;
    vc->ai->dest = {1000 * 256, 0, 1500 * 256};
    m::aiUpdate(320);
    EXPECT_EQ(current(vc, 0), (Command{0, CommandKind::Watch, 45}));
    EXPECT_EQ(vc->ai->scanPhase, 4);
}

TEST_F(AiPass, APatrolTurnsThenWalksOneDecisionAtATimeAndRunsWhenAlerted) {
    squadTeam(2, {9000, 0, 9000});
    Team* vc = idleVc(1, 2, {1000, 0, 1000});
    vc->ai->orderKind = TeamAi::kOrderPatrol;
    vc->ai->dest = {1500 * 256, 0, 1000 * 256};  // due east
    // Forcing scan timer 0 and phase 5 before each pass makes every pass a route decision with no
    // look-around. The executor then applies the command that was recorded.
    const auto pass = [&] {
        vc->ai->scanTimer = 0;
        vc->ai->scanPhase = 5;
        m::aiUpdate(320);
        const Command c = current(vc, 0);
        m::evtExecuteAiCommands();
        return c;
    };
    EXPECT_EQ(pass(), (Command{0, CommandKind::Heading, 270}));
    EXPECT_EQ(vc->members[0]->mover->desiredHeading, 270);
    EXPECT_EQ(pass(), (Command{1, CommandKind::Move, 0}));
    EXPECT_EQ(vc->members[0]->mover->moveMode, m::kMoveWalk);
    EXPECT_EQ(pass().kind, CommandKind::None) << "on its way";
    // Placing the leader 20 short of the first node, with two nodes queued, makes the next pass
    // stop him and advance dest to the second node.
    place(vc->members[0], {1480, 0, 1000});
    m::entAddWaypoint(vc, {1500 * 256, 0, 1000 * 256});
    m::entAddWaypoint(vc, {1500 * 256, 0, 1400 * 256});
    EXPECT_EQ(pass(), (Command{0, CommandKind::Move, 0})) << "arrived within 30: stop";
    EXPECT_EQ(vc->ai->dest, (Vec3{1500 * 256, 0, 1400 * 256})) << "the next node";
    mind(vc, 0).flags |= Brain::kAlerted;
    const Vec3 from = pos(vc->members[0]), to = vc->ai->dest;
    EXPECT_EQ(pass(), (Command{0, CommandKind::Heading, int16_t(m::geoBearing(&from, &to))}));
    EXPECT_EQ(pass(), (Command{2, CommandKind::Move, 0})) << "alerted: run";
}

// With dest at p1, six steps give p2, p3, p2, p1, p2, p3: the walk reverses at each end of the
// route.
TEST_F(AiPass, ARouteIsWalkedBackAndForth) {
    squadTeam(2, {9000, 0, 9000});
    Team* vc = idleVc(1, 1, {1000, 0, 1000});
    const Vec3 p1{256, 0, 0}, p2{512, 0, 0}, p3{768, 0, 0};
    for (const Vec3& p : {p1, p2, p3}) m::entAddWaypoint(vc, p);
    vc->ai->dest = p1;
    std::vector<Vec3> walked;
    for (int k = 0; k < 6; ++k) {
        m::aiGroupNextDestination(vc);
        walked.push_back(vc->ai->dest);
    }
    EXPECT_EQ(walked, (std::vector<Vec3>{p2, p3, p2, p1, p2, p3}));

    Team* one = idleVc(2, 1, {2000, 0, 2000});
    m::entAddWaypoint(one, p3);
    for (int k = 0; k < 3; ++k) {
        m::aiGroupNextDestination(one);
        EXPECT_EQ(one->ai->dest, p3) << "a route of one node keeps the team on it";
        EXPECT_EQ(one->ai->waypoint, one->ai->waypointHead);
    }
    Team* none = idleVc(3, 1, {3000, 0, 3000});
    const Vec3 kept = none->ai->dest;
    m::aiGroupNextDestination(none);
    EXPECT_EQ(none->ai->dest, kept) << "no route: the destination stays";
}

// The VC is at z 1000 and its contact's live body at z 1600, so dest becomes the midpoint, 1300
// (×256). Once the team is engaged, dest is not touched.
TEST_F(AiPass, AnAlertedTeamChasesItsContactOrSearchesWhenItHasLostIt) {
    Team* squad = squadTeam(2, {1000, 0, 1600});
    Team* vc = idleVc(1, 2, {1000, 0, 1000});
    Unit* p = squad->members[0];
    mind(vc, 0).flags |= Brain::kAlerted;
    mind(vc, 0).contacts[0] = {.inUse = 1, .seenAt = {}, .unit = p, .live = p->body, .priority = 9};
    m::aiGroupNextDestination(vc);
    EXPECT_EQ(vc->ai->dest, (Vec3{1000 * 256, 0, 1300 * 256})) << "halfway to the contact's live position";
    mind(vc, 0).flags |= Brain::kEngaged;
    vc->ai->dest = {};
    m::aiGroupNextDestination(vc);
    EXPECT_EQ(vc->ai->dest, Vec3{}) << "engaged: the fight decides";

    // With contacts cleared, the alert flag is dropped from the members. The team becomes a patrol
    // on a closed five-node square starting at dest, and each side is a multiple of 300 × 256.
    mind(vc, 0).contacts = {};
    mind(vc, 0).flags = Brain::kActive | Brain::kAlerted;
    mind(vc, 1).flags = Brain::kActive | Brain::kAlerted;
    fx::seedDraws({4});
    m::aiGroupNextDestination(vc);
    EXPECT_EQ(mind(vc, 1).flags, Brain::kActive) << "the alert is over";
    // No demolition target: the team searches round the object nearest the player's soldier.
    EXPECT_EQ(vc->ai->orderKind, TeamAi::kOrderPatrol);
    const std::vector<Vec3> square = route(vc);
    ASSERT_EQ(square.size(), 5u);
    const int32_t side = square[0].z - square[1].z;
    EXPECT_EQ(side % (300 * 256), 0);
    EXPECT_EQ(square[2], (Vec3{square[0].x - side, square[0].y, square[0].z - side}));
    EXPECT_EQ(square[3], (Vec3{square[0].x - side, square[0].y, square[0].z}));
    EXPECT_EQ(square[4], square[0]);
    EXPECT_EQ(vc->ai->dest, square[0]);
    EXPECT_EQ(vc->ai->waypoint, vc->ai->waypointHead);
}

}  // namespace
}  // namespace aitest
