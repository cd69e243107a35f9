// The objective test of the headless simulation: structure objectives by
// the done bit of their world object, team objectives by their leader's
// mark, anything else never.
#include <gtest/gtest.h>

#include "fixtures/mission_world.h"
#include "mission/behaviour/sim.h"
#include "mission/world/state.h"
#include "mission/world/world.h"

namespace {

namespace m = mt::game::mission;
using mt::game::TeamType;

// Every test starts from a freshly loaded world 0 whose first four objects come from the file, so
// indices 0 to 3 name real structures.
class SimObjective : public testing::Test {
   protected:
    void SetUp() override {
        // The reset comes first so no pool, team or objective from an earlier test survives into
        // the load.
        m::resetMission();
        const int hut = w.boxEntry("HUT", 10, fx::kSightProbeGrid);
        w.setWorld(0, fx::gridRecords(hut, 2, 40, 1000, 1000));
        ASSERT_TRUE(w.install());
        // The load is bracketed by worldBegin and worldEnd.
        m::worldBegin();
        ASSERT_TRUE(m::wldLoad(0));
        m::worldEnd();
        ASSERT_GE(m::worldObjects().size(), 4u);  // the file's four, then the hidden spares
    }
    // Resetting afterwards keeps the hand-made teams and objectives out of the next test.
    void TearDown() override { m::resetMission(); }

    // A team in `slot` whose leader has a mover.
    mt::game::Unit* leaderIn(int slot) {
        // Only the leader gets a mover, since the team objective reads nothing but the leader's
        // mover flags.
        mt::game::Team* t = m::poolAlloc(m::ms()->teamPool);
        t->kind = TeamType::VC;
        mt::game::Unit* u = m::poolAlloc(m::ms()->unitPool);
        u->mover = m::poolAlloc(m::ms()->moverPool);
        t->members[0] = u;
        m::ms()->teams[size_t(slot)] = t;
        return u;
    }

    fx::MissionWorld w;
};

// Kinds 1, 3, 4 and 7 follow only bit 1 of the target object's flags; clearing the flags before
// each kind keeps one kind's result from carrying into the next.
TEST_F(SimObjective, StructureKindsReadTheDoneBitOfTheirObject) {
    auto& objectives = m::ms()->objectives;
    for (int kind : {1, 3, 4, 7}) {
        objectives[0] = {};
        objectives[0].kind = int16_t(kind);
        objectives[0].targetStructure = 3;
        m::worldObjects()[3]->flags = 0;
        EXPECT_FALSE(m::objectiveComplete(0)) << kind;
        m::worldObjects()[3]->flags = 1;
        EXPECT_TRUE(m::objectiveComplete(0)) << kind;
    }
    // past is the first index beyond the object list; with -1 and 32767 it must give false and
    // never read outside the list.
    const auto past = int16_t(m::worldObjects().size());
    for (int16_t index : {int16_t(-1), past, int16_t(32767)}) {
        objectives[1] = {};
        objectives[1].kind = 3;
        objectives[1].targetStructure = index;
        EXPECT_FALSE(m::objectiveComplete(1)) << index;
    }
}

// targetTeam is an offset from firstMtmTeam, and the team slot read is their sum.
TEST_F(SimObjective, TeamKindsReadTheLeadersMarkInTheFirstMissionFileTeams) {
    m::ms()->firstMtmTeam = 3;
    mt::game::Unit* leader = leaderIn(5);
    auto& o = m::ms()->objectives[2];
    for (int kind : {2, 5, 6}) {
        o = {};
        o.kind = int16_t(kind);
        o.targetTeam = 2;  // slot 3 + 2
        leader->mover->moreFlags = 0;
        EXPECT_FALSE(m::objectiveComplete(2)) << kind;
        leader->mover->moreFlags = mt::game::kMoreObjectiveDone;
        EXPECT_TRUE(m::objectiveComplete(2)) << kind;
    }
    // 3 + 30 lies beyond the team table.
    o.targetTeam = 30;  // beyond the table
    EXPECT_FALSE(m::objectiveComplete(2));
    // 3 - 4 would be slot -1.
    o.targetTeam = -4;
    EXPECT_FALSE(m::objectiveComplete(2));
    // 3 + 1 is slot 4, which this test never fills.
    o.targetTeam = 1;  // an empty slot
    EXPECT_FALSE(m::objectiveComplete(2));
    // With no team from the file, even offset 0 must give false rather than reading slot kNoTeam.
    m::ms()->firstMtmTeam = m::kNoTeam;  // no team came from the file
    o.targetTeam = 0;
    EXPECT_FALSE(m::objectiveComplete(2));
}

// Object 0 is marked done throughout, so a false here comes from the kind alone; kind 1 on the
// same entry then proves the done bit is seen.
TEST_F(SimObjective, OtherKindsAndIndicesAreNeverComplete) {
    m::worldObjects()[0]->flags = 1;
    for (int kind : {0, 8, 9, -1}) {
        m::ms()->objectives[0] = {};
        m::ms()->objectives[0].kind = int16_t(kind);
        m::ms()->objectives[0].targetStructure = 0;
        EXPECT_FALSE(m::objectiveComplete(0)) << kind;
    }
    m::ms()->objectives[0].kind = 1;
    EXPECT_TRUE(m::objectiveComplete(0));
    // Objective indices -1 and 3 also report false.
    EXPECT_FALSE(m::objectiveComplete(-1));
    EXPECT_FALSE(m::objectiveComplete(3));
}

}  // namespace
