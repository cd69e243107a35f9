// The squad's split groups on the way to their points, laying a charge and
// sniping; searches with nobody near, of a living enemy and of a captive
// friend; the handcuffs.
#include <gtest/gtest.h>

#include "ai_rig.h"
#include "mission/behaviour/teams.h"
#include "mission/world/movement.h"
#include "mission/world/wquery.h"

namespace aitest {
namespace {

using mt::game::WeaponNode;
using mt::game::WorldObject;

// Slot 0 holds a squad team of three at (1000, 1000) as the main squad team. The helpers build one
// split group in slot 1, find a unit's shot, and rebuild the three-line search report that the
// tests compare against.
class SplitSearch : public AiTest {
   protected:
    void SetUp() override {
        AiTest::SetUp();
        // Making slot 0 the main squad team is what lets its search report be shown; the last test
        // shows another squad's report adding to the totals without showing a line.
        s().mainSquadTeam = 0;
        squad = squadTeam(3, {1000, 0, 1000});
    }
    // A split group of two in slot 1, its leader at (x, z), its point at (px, pz).
    Team* group(int32_t x, int32_t z, int32_t px, int32_t pz, int16_t mode = 0, int16_t state = 0) {
        // The group's mode goes in fireOrder and its state in order; the tests below use mode 5
        // for the charge and mode 6 for the sniper. The point is stored at 256 per unit while unit
        // positions are given in whole units.
        Team* g = aiTeam(1, TeamType::Squad, 2, {x, 0, z});
        g->fireOrder = mode;
        g->order = state;
        s().splitCount = 1;
        s().map.splitA = {px * 256, 0, pz * 256};
        return g;
    }
    // The shot slot the unit fired, or null.
    const mt::game::ShotRec* shotBy(const Unit* u) {
        // Slots whose free is 1 are unused; the first used slot fired by u is returned.
        for (const auto& shot : s().shots)
            if (shot.free != 1 && shot.shooter == u) return &shot;
        return nullptr;
    }
    // The report is three lines joined by '|'. Each line is a text entry, a number and a closing
    // text entry, for the prisoners, the score and the count in that order.
    std::string report(int prisoners, int score, int count) {
        return text(2861) + std::to_string(prisoners) + text(2883) + "|" + text(2886) + std::to_string(score) +
               text(2909) + "|" + text(2912) + std::to_string(count) + text(2937);
    }
    std::string reportShown() const {
        std::string out;
        // Only the last three shown lines are joined, so earlier lines do not affect the
        // comparison with report(). With fewer than three lines, all of them are taken.
        for (size_t k = shown.size() >= 3 ? shown.size() - 3 : 0; k < shown.size(); ++k)
            out += (out.empty() ? "" : "|") + shown[k];
        return out;
    }

    Team* squad = nullptr;
};

// Within 179 of its point a running leader stops and crouches, while at 180 he keeps running
// upright. A walking leader steps one posture lower each update: standing to crouching, and
// crouching to prone only when the draw is 0.
TEST_F(SplitSearch, AGroupStopsWithin179OfItsPointAndCreepsFurther) {
    struct Case {
        int d;
        uint8_t mode, posture;
        std::initializer_list<uint16_t> draws;
        uint8_t moveAfter, postureAfter;
    } const cases[] = {
        {179, m::kMoveRun, m::kStanding, {}, m::kMoveStop, m::kCrouching},
        {180, m::kMoveRun, m::kStanding, {}, m::kMoveRun, m::kStanding},
        {180, m::kMoveWalk, m::kStanding, {}, m::kMoveWalk, m::kCrouching},
        {180, m::kMoveWalk, m::kCrouching, {0}, m::kMoveWalk, m::kProne},
        {180, m::kMoveWalk, m::kCrouching, {1}, m::kMoveWalk, m::kCrouching},
    };
    for (const Case& c : cases) {
        // The leader stands d units in −z of his point, so facing the point means a desired
        // heading of 0.
        Team* g = group(2000, 2000, 2000, 2000 + c.d);
        Unit* l = g->members[0];
        m::evtSetMoveMode(l, c.mode);
        // Each case gives the leader a speed of 5 and the case's posture before the update. Only
        // the crouched walking cases seed a draw.
        l->mover->speed = 5;
        l->mover->posture = c.posture;
        fx::seedDraws(c.draws);
        m::evtSplitTeamsUpdate();
        EXPECT_EQ(l->mover->moveMode, c.moveAfter) << c.d;
        EXPECT_EQ(l->mover->posture, c.postureAfter) << c.d;
        EXPECT_EQ(l->mover->desiredHeading, 0) << "turned toward its point";
    }
    // Standing still, the state word sets the pace; a contact puts him down.
    Team* g = group(2000, 2000, 2000, 3000, 0, 1);
    m::evtSplitTeamsUpdate();
    EXPECT_EQ(g->members[0]->mover->moveMode, m::kMoveRun);
    g = group(2000, 2000, 2000, 3000, 0, 2);
    fx::seedDraws({1});
    m::evtSplitTeamsUpdate();
    EXPECT_EQ(g->members[0]->mover->moveMode, m::kMoveWalk);
    EXPECT_EQ(g->members[0]->mover->posture, m::kCrouching);
    g = group(2000, 2000, 2000, 3000, 0, 1);
    mind(g, 0).flags |= Brain::kHasContact;
    m::evtSplitTeamsUpdate();
    EXPECT_EQ(g->members[0]->mover->moveMode, m::kMoveStop);
    EXPECT_EQ(g->members[0]->mover->posture, m::kProne);
}

TEST_F(SplitSearch, ADemolitionGroupLaysItsChargeBesideTheStructureAndRunsOff) {
    s().demolitionObjective = 1;
    s().difficulty[0] = 1;  // reloads use up magazines
    // Objective 0 is of kind 3 and names structure 0, the hut placed at (3000, 3000).
    s().objectives[0] = {.kind = 3, .pos = {}, .targetTeam = -1, .targetStructure = 0};
    WorldObject* hut = object(0, 3000, 3000);
    hut->strength = 100;
    // A leader exactly at reach places nothing; one unit nearer places the charge on the hut.
    const int reach = m::objRadiusOrDefault(hut->model) + 90;
    struct Case {
        int d;
        int charges;  // magazines behind the one in hand
        bool placed, runs;
    } const cases[] = {{reach, 1, false, false}, {reach - 1, 1, true, false}, {reach - 1, 0, true, true}};
    for (const Case& c : cases) {
        // Every slot is reset and marked free, so shotBy finds only this case's shot.
        s().shots = {};
        for (auto& shot : s().shots) shot.free = 1;
        shown.clear();
        // The leader and his point sit d units in −z of the hut. Facing the hut is therefore
        // heading 0, and running from it is heading 180.
        Team* g = group(3000, 3000 - c.d, 3000, 3000 - c.d, 5);
        Unit* l = g->members[0];
        // The charge is armed with one round in hand, c.charges spare magazines and mode 16.
        // Because difficulty 0 is set, a reload uses up a magazine. With one spare the charge is
        // back to one round and the leader walks on; with none it stays at 0 and he runs.
        WeaponNode* charge = arm(l, fx::kWpnSatchel, 1, c.charges, 16);
        // Every roll the placement may take is seeded to fire.
        fx::seedDraws({combattest::kFires, combattest::kFires, combattest::kFires});
        m::evtSplitTeamsUpdate();
        const auto* shot = shotBy(l);
        EXPECT_EQ(shot != nullptr, c.placed) << c.d;
        if (shot) {
            EXPECT_EQ(shot->object, hut);
            EXPECT_EQ(shot->hitKind, 1);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back(), text(2704)) << "after the charge's own line";
        }
        EXPECT_EQ(charge->rounds, c.runs ? 0 : 1);
        EXPECT_EQ(l->mover->moveMode, c.runs ? m::kMoveRun : m::kMoveWalk) << c.d;
        EXPECT_EQ(l->mover->desiredHeading, c.runs ? 180 : 0) << "away from the hut, else facing it";
    }
    // No charge left, the hut standing: run within 1200, else stop, crouch and watch it.
    for (int d : {1200, 1201}) {
        Team* g = group(3000, 3000 - d, 3000, 3000 - d, 5);
        Unit* l = g->members[0];
        arm(l, fx::kWpnSatchel, 0, 0, 16);
        m::evtSetMoveMode(l, m::kMoveWalk);
        l->mover->speed = 5;
        m::evtSplitTeamsUpdate();
        EXPECT_EQ(l->mover->moveMode, d <= 1200 ? m::kMoveRun : m::kMoveStop) << d;
        EXPECT_EQ(l->mover->desiredHeading, d <= 1200 ? 180 : 0) << d;
    }
}

TEST_F(SplitSearch, ASniperGoesProneWithin1199AndFiresWithin359) {
    s().teamObjective = 1;
    s().firstMtmTeam = 2;
    // Objective 1 is of kind 2 and names team 0 as its target.
    s().objectives[1] = {.kind = 2, .pos = {}, .targetTeam = 0};
    struct Case {
        int d;
        bool prone, fires;
    } const cases[] = {{359, true, true}, {360, true, false}, {1199, true, false}, {1200, false, false}};
    for (const Case& c : cases) {
        for (auto& shot : s().shots) shot.free = 1;
        shown.clear();
        Team* g = group(3000, 3000, 3000, 3000, 6);
        Unit* l = g->members[0];
        // The enemy team of two is placed d units in +z of the sniper, who is armed with a pistol
        // holding 8 rounds and 2 magazines.
        Team* vc = aiTeam(2, TeamType::VC, 2, {3000, 0, 3000 + c.d});
        arm(l, fx::kWpnPistol, 8, 2);
        fx::seedDraws({combattest::kFires, combattest::kFires, combattest::kFires});
        m::evtSplitTeamsUpdate();
        EXPECT_EQ(l->mover->posture, c.prone ? m::kProne : m::kCrouching) << c.d;
        const auto* shot = shotBy(l);
        ASSERT_EQ(shot != nullptr, c.fires) << c.d;
        if (!shot) continue;
        // KEPT: fired with the world object's hit kind, which finds no victim.
        EXPECT_EQ(shot->target, vc->members[0]);
        EXPECT_EQ(shot->hitKind, 1);
        EXPECT_EQ(shown, (std::vector<std::string>{text(2727)}));
    }
}

TEST_F(SplitSearch, ASearchWithNobodyNearEndsWithTheHandSignalAndAZeroReport) {
    aiTeam(1, TeamType::VC, 1, {1300, 0, 1000});  // 300 off: out of reach
    // Beginning puts the squad on order 4 and records it as the search team. While that record is
    // set, a second begin is refused.
    ASSERT_TRUE(m::evtSearchBegin(squad));
    EXPECT_FALSE(m::evtSearchBegin(squad)) << "one search at a time";
    EXPECT_EQ(squad->order, 4);
    EXPECT_EQ(s().search.team, squad);
    // With nobody found, this step ends the search. It shows a first line, the hand-signal line
    // and a report of zeros, puts the squad on order −1 and clears the search team.
    m::evtSearchMemberStep(squad, squad->members[1], squad->members[0], true, 1);
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0], text(2992));
    // The hand-signal text is looked for in the line just before the three report lines.
    EXPECT_NE(shown[size_t(shown.size() - 4)].find(fx::dsTextOf(uint16_t(fx::kHandSignalTable + 14))), std::string::npos);
    EXPECT_EQ(reportShown(), report(0, 0, 0));
    EXPECT_EQ(squad->order, -1);
    EXPECT_EQ(s().search.team, nullptr);
    const size_t lines = shown.size();
    // A further step after the end adds no line, so the end happens only once.
    m::evtSearchMemberStep(squad, squad->members[2], squad->members[0], true, 2);
    EXPECT_EQ(shown.size(), lines) << "ended once";
}

TEST_F(SplitSearch, ALivingEnemySearchedBecomesAnEscortedPrisoner) {
    // One living VC stands 10 from the point man and one dead VC stands 20 away. The search begins
    // on the nearer, living one, at distance 10.
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1010});
    vc->members[1]->status->wounds = mt::game::kWoundDead;
    place(vc->members[1], {1000, 0, 1020});
    // The totals are preset to {1, 1, 1} so the end report can be seen adding to them.
    s().searchTotals = {1, 1, 1};
    ASSERT_TRUE(m::evtSearchBegin(squad));
    EXPECT_EQ(s().search.current.person, vc->members[0]);
    EXPECT_EQ(s().search.current.distance, 10);
    // A searcher goes beside the point: member 1 three units further in z and
    // 0 or -3 in each of x and z.
    fx::seedDraws({1, 0});
    m::evtSearchMemberStep(squad, squad->members[1], squad->members[0], true, 1);
    // With draws 1 then 0 the destination lands 3 below in x and 3 beyond in z, at 256 per unit.
    EXPECT_EQ(squad->members[1]->mover->dest, (Vec3{(1000 - 3) * 256, 0, (1010 + 3) * 256}));
    // 15 off the point he only walks; at 14 he crouches and searches.
    place(squad->members[1], {1000, 0, 1025});
    // At 1025 the searcher is 15 from the prisoner at 1010, so he only walks and nothing is
    // counted. At 1024 (14 away) the search happens.
    m::evtSearchMemberStep(squad, squad->members[1], squad->members[0], false, 1);
    EXPECT_EQ(s().search.searchedCount, 0);
    place(squad->members[1], {1000, 0, 1024});
    m::evtSearchMemberStep(squad, squad->members[1], squad->members[0], false, 1);
    Unit* prisoner = vc->members[0];
    EXPECT_EQ(squad->members[1]->mover->posture, m::kCrouching);
    // Once searched, the living enemy gets both bits of 0x30 in his mover flags and becomes a
    // captive. He is partnered both ways with a member of the searching squad.
    EXPECT_EQ(prisoner->mover->flags & 0x30, 0x30);
    EXPECT_EQ(mind(vc, 0).captive, 1);
    ASSERT_NE(prisoner->partner, nullptr);
    EXPECT_EQ(prisoner->partner->partner, prisoner);
    EXPECT_EQ(prisoner->partner->team, squad);
    EXPECT_EQ(s().search.searchedCount, 1);
    // The dead one next: counted, no prisoner.
    m::evtFindNearestSearchable(squad->members[0], true);
    EXPECT_EQ(s().search.current.person, vc->members[1]);
    m::evtSearchBody();
    EXPECT_EQ(vc->members[1]->partner, nullptr);
    // After both bodies the counters are {4, 2, 1}. The report takes prisoners from counters[2],
    // the score from counters[0] and the count from counters[1], giving (1, 4, 2). The totals grow
    // from {1, 1, 1} to {5, 3, 2}.
    EXPECT_EQ(s().search.counters, (std::array<int16_t, 3>{4, 2, 1}));
    m::evtSearchEndReport();
    EXPECT_EQ(reportShown(), report(1, 4, 2));
    EXPECT_EQ(s().searchTotals, (std::array<int16_t, 3>{5, 3, 2}));
    // Not the player's team: the totals grow, nothing is shown.
    const size_t lines = shown.size();
    // This squad team in slot 2 is not the main squad team. Its counters {2, 1, 0} add to {5, 3,
    // 2}, giving {7, 4, 2}, with no line shown.
    Team* other = aiTeam(2, TeamType::Squad, 2, {4000, 0, 4000});
    ASSERT_TRUE(m::evtSearchBegin(other));
    s().search.counters = {2, 1, 0};
    m::evtSearchEndReport();
    EXPECT_EQ(shown.size(), lines);
    EXPECT_EQ(s().searchTotals, (std::array<int16_t, 3>{7, 4, 2}));
}

TEST_F(SplitSearch, ACaptiveFriendSearchedIsFreedAndTheCountStopsAt8) {
    // A captive friendly 10 away is freed. This raises searchedCount but none of the three
    // counters.
    Team* friends = aiTeam(1, TeamType::Friendly, 1, {1000, 0, 1010});
    mind(friends, 0).captive = 1;
    ASSERT_TRUE(m::evtSearchBegin(squad));
    m::evtSearchBody();
    EXPECT_EQ(mind(friends, 0).captive, 0);
    EXPECT_EQ(s().search.counters, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(s().search.searchedCount, 1);
    // Eight searched: nobody more.
    Team* vc = aiTeam(2, TeamType::VC, 1, {1000, 0, 1005});
    m::evtFindNearestSearchable(squad->members[0], true);
    ASSERT_EQ(s().search.current.person, vc->members[0]);
    // With eight already searched, searching the VC 5 away leaves bit 0x10 of his mover flags
    // clear.
    s().search.searchedCount = 8;
    m::evtSearchBody();
    EXPECT_EQ(vc->members[0]->mover->flags & 0x10, 0);
}

// The result is the distance to the nearest searchable unit, capped at 300, which is also returned
// when nobody lies nearer. The squad skips the civilian at 50 and finds the VC at 100. The VC
// finds the civilian at 50. The civilian finds only the friendly at 150.
TEST_F(SplitSearch, WhoIsSearchedDependsOnTheSearchersSide) {
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1100});
    Team* civ = aiTeam(2, TeamType::Civilian, 1, {1000, 0, 1050});
    Team* friends = aiTeam(3, TeamType::Friendly, 1, {1000, 0, 1200});
    EXPECT_EQ(m::evtFindNearestSearchable(squad->members[0], false), 100) << "the squad: enemies and friendlies";
    EXPECT_EQ(m::evtFindNearestSearchable(vc->members[0], false), 50) << "the enemy: everybody else";
    EXPECT_EQ(m::evtFindNearestSearchable(civ->members[0], false), 150) << "civilians: friendlies";
    place(friends->members[0], {1000, 0, 1350});
    // Moved to 1350, the friendly is exactly 300 from the civilian and is not counted.
    EXPECT_EQ(m::evtFindNearestSearchable(civ->members[0], false), 300) << "none within 300";
    EXPECT_EQ(m::evtFindNearestSearchable(nullptr, true), 300);
}

// The check reads the distance in the target record, not the units' positions: 120 is refused with
// one line and 119 is taken with another.
TEST_F(SplitSearch, HandcuffsWithin119AndOnlyOnePrisonerAtATime) {
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1100});
    Unit* me = squad->members[0];
    struct Case {
        int distance;
        bool taken;
    } const cases[] = {{120, false}, {119, true}};
    for (const Case& c : cases) {
        shown.clear();
        s().target = {.aim = {}, .target = vc->members[0], .object = nullptr, .kind = 0, .distance = int16_t(c.distance)};
        EXPECT_EQ(m::evtTakePrisonerPhk(), c.taken) << c.distance;
        EXPECT_EQ(shown, (std::vector<std::string>{text(c.taken ? 2798 : 2817)}));
    }
    // Taking a prisoner sets 0x30 on the prisoner's mover and 0x80 on the captor's. It partners
    // the two both ways, makes the prisoner a walking captive and adds one to searchTotals[2].
    EXPECT_EQ(vc->members[0]->mover->flags & 0x30, 0x30);
    EXPECT_EQ(me->mover->flags & 0x80, 0x80);
    EXPECT_EQ(me->partner, vc->members[0]);
    EXPECT_EQ(vc->members[0]->partner, me);
    EXPECT_EQ(mind(vc, 0).captive, 1);
    EXPECT_EQ(vc->members[0]->mover->moveMode, m::kMoveWalk);
    EXPECT_EQ(s().searchTotals[2], 1);
    shown.clear();
    // The second VC is well within reach at 50 but is still refused, because the captor already
    // holds a prisoner.
    s().target = {.aim = {}, .target = vc->members[1], .object = nullptr, .kind = 0, .distance = 50};
    EXPECT_FALSE(m::evtTakePrisonerPhk()) << "one prisoner at a time";
    EXPECT_EQ(shown, (std::vector<std::string>{text(2817)}));
    shown.clear();
    // An aim at an object with no unit returns false and shows nothing.
    s().target = {.aim = {}, .target = nullptr, .object = object(0, 1000, 1050), .kind = 1, .distance = 50};
    EXPECT_FALSE(m::evtTakePrisonerPhk());
    EXPECT_TRUE(shown.empty()) << "no unit aimed at: not a word";
}

}  // namespace
}  // namespace aitest
