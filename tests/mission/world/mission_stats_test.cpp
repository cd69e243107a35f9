// Counting a mission's outcome and the end-of-mission tally.
#include <gtest/gtest.h>

#include <vector>

#include "mission/world/entity.h"
#include "mission_build_support.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;

namespace {

class Stats : public test::MissionBuildTest {
   protected:
    // Slots after populate: 0 the squad of four, 1 the helicopter, 2 the grenadier.
    void SetUp() override {
        MissionBuildTest::SetUp();
        populate(mission());
    }
    static void kill(Unit* u) { u->status->wounds |= mt::game::kWoundDead; }
};

// The VC dead come to 3: members 0 and 2 of the new team plus the grenadier in slot 2. The squad's
// wounded come to 2, member 1 by bleeding and member 2 by a wound bit, while dead member 3 is not
// counted despite its extra wound bit.
TEST_F(Stats, CountsByKind) {
    Team* vc = team(TeamType::VC, 3);
    Team* nva = team(TeamType::NVA, 2);
    kill(vc->members[0]);
    kill(vc->members[2]);
    kill(nva->members[1]);
    kill(s().teams[2]->members[0]);  // the grenadier is VC too
    vc->members[1]->status->wounds = 0x0001;
    Team* squad = s().teams[0];
    squad->members[1]->status->bleeding = 1;
    squad->members[2]->status->wounds = 0x0800;
    kill(squad->members[3]);
    squad->members[3]->status->wounds |= 0x0004;  // the dead count as unhurt

    EXPECT_EQ(m::statCountDead(TeamType::VC), 3);
    EXPECT_EQ(m::statCountDead(TeamType::NVA), 1);
    EXPECT_EQ(m::statCountDead(TeamType::Squad), 1);
    EXPECT_EQ(m::statCountWounded(TeamType::Squad), 2);
    EXPECT_EQ(m::statCountWounded(TeamType::VC), 1);
    EXPECT_EQ(m::statCountCapturedEnemies(), 0);
    // Only enemy kinds count as captured, so the VC and NVA captives give 2 and the captured squad
    // member adds nothing.
    vc->members[1]->mover->flags |= mt::game::kMoverCaptured;
    nva->members[0]->mover->flags |= mt::game::kMoverCaptured;
    squad->members[0]->mover->flags |= mt::game::kMoverCaptured;
    EXPECT_EQ(m::statCountCapturedEnemies(), 2);
}

// Only a dead member of a craft team (the helicopter in slot 1, a boat or an aircraft) makes
// statNoCraftLost false. Each craft's wounds are cleared again before the next kind, so every
// check sees one loss at most.
TEST_F(Stats, OnlyTheDeadBitLosesACraft) {
    Unit* pilot = s().teams[1]->members[0];
    EXPECT_TRUE(m::statNoCraftLost());
    pilot->status->wounds = 0x3FFF;
    pilot->status->bleeding = 1;
    pilot->mover->flags = mt::game::kMoverCaptured | mt::game::kMoverDisabled;
    EXPECT_TRUE(m::statNoCraftLost()) << "wounded and captured crews are not lost";
    for (TeamType kind : {TeamType::Boat, TeamType::Aircraft}) {
        Team* craft = team(kind, 1);
        kill(craft->members[0]);
        EXPECT_FALSE(m::statNoCraftLost()) << int(kind);
        craft->members[0]->status->wounds = 0;
    }
    kill(pilot);
    EXPECT_FALSE(m::statNoCraftLost());
    kill(s().teams[2]->members[0]);
    pilot->status->wounds = 0;
    EXPECT_TRUE(m::statNoCraftLost()) << "other kinds do not count";
}

// The two splits of slot 0 open slots 3 and 4. The NVA team then sits after them, and the first
// tally stops merging at once.
TEST_F(Stats, TheTallyMergesTheSplitsBack) {
    Team* squad = s().teams[0];
    const std::vector<Unit*> all(squad->members.begin(), squad->members.begin() + 4);
    ASSERT_EQ(m::entGroupSplit(0), 3);
    ASSERT_EQ(m::entGroupSplit(0), 4);
    kill(all[1]);
    all[3]->status->wounds = 0x0002;
    kill(s().teams[2]->members[0]);
    Team* nva = team(TeamType::NVA, 2);
    kill(nva->members[0]);
    // One hour and five minutes past the start, read back as tally.minutes.
    s().hour = uint8_t(s().startHour + 1);
    s().minute = uint8_t(s().startMinute + 5);
    // msnTallyCasualties returns the extraction kind, and the called craft in slot 1 gives 2 both
    // here and after the merge.
    s().calledCraftTeam = 1;
    // The extra team behind the splits stops the merging at once.
    const int extraSlot = m::grpIndex(nva);
    EXPECT_EQ(m::msnTallyCasualties(), 2);
    EXPECT_EQ(s().splitCount, 2);
    // Taking the NVA team out by hand and lowering teamCount leaves the splits last again, so the
    // second tally merges both back.
    s().teams[size_t(extraSlot)] = nullptr;
    --s().teamCount;

    squad->members[0]->mover->flags |= mt::game::kMoverAboard;
    EXPECT_EQ(m::msnTallyCasualties(), 2);
    EXPECT_EQ(s().splitCount, 0);
    EXPECT_EQ(s().teamCount, 3);
    EXPECT_EQ(std::vector<Unit*>(squad->members.begin(), squad->members.begin() + m::teamMemberCount(squad)),
              all) << "the last group first";
    for (Unit* u : all) {
        EXPECT_EQ(u->team, squad);
        EXPECT_NE(u->mover->flags & mt::game::kMoverAboard, 0) << "the leader is aboard, so all are";
    }
    // Only the grenadier is left as a dead enemy. The squad tally is dead member 1 and wounded
    // member 3.
    EXPECT_EQ(s().tally.enemiesKilled, 1) << "the NVA team left the table";
    EXPECT_EQ(s().tally.squadKilled, 1);
    EXPECT_EQ(s().tally.squadWounded, 1);
    EXPECT_EQ(s().tally.minutes, 66);
    EXPECT_EQ(s().extractionKind, 2);
}

// Each of these slots gives kind 4, and the squad's slot 0 gives kind 0. With nobody dead,
// enemiesKilled stays zero.
TEST_F(Stats, TheExtractionKindOfTheCraftCalled) {
    for (int slot : {255, 20, -1, 30}) {
        s().calledCraftTeam = slot;
        EXPECT_EQ(m::msnTallyCasualties(), 4) << slot;
    }
    s().calledCraftTeam = 0;
    EXPECT_EQ(m::msnTallyCasualties(), 0);
    EXPECT_EQ(s().tally.enemiesKilled, 0);
}

// A single team with splitCount 1 must stay as it is: its members keep their team, the count stays
// 4 and teamCount stays 1.
TEST_F(Stats, ATableOfOneTeamIsNotMergedIntoItself) {
    s().teams[1] = nullptr;
    s().teams[2] = nullptr;
    s().teamCount = 1;
    s().splitCount = 1;
    m::msnTallyCasualties();
    EXPECT_EQ(s().teams[0]->members[3]->team, s().teams[0]);
    EXPECT_EQ(m::teamMemberCount(s().teams[0]), 4);
    EXPECT_EQ(s().teamCount, 1);
}

}  // namespace
