// Groups and craft: splitting the squad and merging it back, the merges
// refused, handing on the lead, the craft orders and the questions about
// groups.
#include <gtest/gtest.h>

#include <vector>

#include "mission/behaviour/records.h"
#include "mission/world/entity.h"
#include "mission/world/world.h"
#include "mission_build_support.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;

namespace {

// Each test starts from the mission fixture already populated, so slots 0 to 2 are taken and the
// first group a split creates lands in slot 3; teams added with team() are appended after these.
class Groups : public test::MissionBuildTest {
   protected:
    // Slots after populate(mission()): 0 the squad of four, 1 the helicopter, 2 the grenadier.
    void SetUp() override {
        MissionBuildTest::SetUp();
        populate(mission());
    }
    // Only the occupied prefix of the fixed member array, its length taken from teamMemberCount,
    // so two vectors compare member for member and in order; an empty team gives an empty vector.
    std::vector<Unit*> members(const Team* t) {
        return {t->members.begin(), t->members.begin() + m::teamMemberCount(t)};
    }
    // A unit counts as homed only when its own team pointer and, if it has a mind, the mind's team
    // pointer both name t. A move that repointed only one of them fails here, and an empty list
    // passes.
    static bool homedIn(const std::vector<Unit*>& us, const Team* t) {
        for (const Unit* u : us)
            if (u->team != t || (u->mind && u->mind->team != t)) return false;
        return true;
    }
};

// Each case is a squad size and how many the original keeps: the first half, rounded up. So 2
// keeps 1, 3 keeps 2 and gives its third member away, and 8 keeps 4.
TEST_F(Groups, SplitsKeepTheFirstHalfAndMergeBack) {
    const struct {
        int n, kept;
    } cases[] = {{2, 1}, {3, 2}, {4, 2}, {8, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Team* t = team(TeamType::Squad, c.n);
        // Formation 5, fire order 6 and order 7 stand out from the defaults, so their copy into
        // the new group can be seen.
        t->formation = 5;
        t->fireOrder = 6;
        t->order = 7;
        const int slot = m::grpIndex(t);
        const std::vector<Unit*> all = members(t);
        const int split = m::entGroupSplit(slot);
        // The new group takes the slot after the one split, which here is the first free slot,
        // since team() has just appended t.
        ASSERT_EQ(split, slot + 1);
        const Team* g = s().teams[size_t(split)];
        EXPECT_EQ(s().splitCount, 1);
        EXPECT_EQ(members(t), std::vector<Unit*>(all.begin(), all.begin() + c.kept));
        EXPECT_EQ(members(g), std::vector<Unit*>(all.begin() + c.kept, all.end()));
        EXPECT_TRUE(homedIn(members(g), g));
        EXPECT_EQ(g->kind, TeamType::Squad);
        EXPECT_EQ(g->formation, 5);
        EXPECT_EQ(g->fireOrder, 6);
        EXPECT_EQ(g->order, 7);
        EXPECT_EQ(g->ai->scanTimer, 0) << "reset orders";
        // Splits go after the mission's own teams and leave the index of the first of them
        // unchanged.
        EXPECT_EQ(s().firstMtmTeam, 2);

        // Merging the group back returns the original slot and restores every member in the
        // original order. It also empties the group's slot and brings the team count and the split
        // counter back down.
        EXPECT_EQ(m::entGroupMerge(slot, split), slot);
        EXPECT_EQ(members(t), all);
        EXPECT_TRUE(homedIn(all, t));
        EXPECT_EQ(s().teams[size_t(split)], nullptr);
        EXPECT_EQ(s().teamCount, split);
        EXPECT_EQ(s().splitCount, 0);
    }
}

TEST_F(Groups, SplitsRefused) {
    Team* one = team(TeamType::Squad, 1);
    const int count = s().teamCount;
    // Each of these is refused and leaves the team count as it was: indexes below and beyond the
    // table, an empty slot, the helicopter's slot 1, the grenadier's slot 2 and a squad of one.
    for (int index : {-1, 25, 20, 1, 2, m::grpIndex(one)}) EXPECT_EQ(m::entGroupSplit(index), -1) << index;
    EXPECT_EQ(s().teamCount, count);
    while (s().teamCount < m::kTeamSlots) team(TeamType::VC, 1);
    EXPECT_EQ(m::entGroupSplit(0), -1) << "a full table";
    EXPECT_EQ(m::teamMemberCount(s().teams[0]), 4);
}

TEST_F(Groups, ASecondSplitAndARejoinThatMergesTwice) {
    const std::vector<Unit*> all = members(s().teams[0]);
    // Four members split into two and two, the second pair going to slot 3. Then the two left
    // split into one and one, the second going to slot 4, and the lone leader cannot split a third
    // time.
    ASSERT_EQ(m::entGroupSplit(0), 3);
    ASSERT_EQ(m::entGroupSplit(0), 4);
    EXPECT_EQ(m::entGroupSplit(0), -1) << "one member left";
    EXPECT_EQ(members(s().teams[0]), std::vector<Unit*>{all[0]});
    EXPECT_EQ(members(s().teams[4]), std::vector<Unit*>{all[1]});
    EXPECT_EQ(s().splitCount, 2);
    // Selecting the group in slot 4 shows that a rejoin moves the selection to the squad when the
    // selected group is merged away.
    s().selectedTeam = 4;
    // Both groups merge back and the members end in their original order, so the rejoin takes the
    // later group first. The team count falls back to 3 and slot 3 is empty.
    m::entTeamRejoin();
    EXPECT_EQ(s().selectedTeam, 0);
    EXPECT_EQ(members(s().teams[0]), all);
    EXPECT_TRUE(homedIn(all, s().teams[0]));
    EXPECT_EQ(s().splitCount, 0);
    EXPECT_EQ(s().teamCount, 3);
    EXPECT_EQ(s().teams[3], nullptr);

    s().selectedTeam = 1;
    m::entTeamRejoin();
    EXPECT_EQ(s().selectedTeam, 1) << "a craft stays selected";
}

TEST_F(Groups, MergesRefused) {
    // One split makes slot 3 the only group and the last team. Every refused merge below must
    // leave the team count at 4 and the split counter at 1.
    ASSERT_EQ(m::entGroupSplit(0), 3);
    const struct {
        const char* name;
        int into, from;
    } cases[] = {
        {"from below the table", 0, -1}, {"from beyond it", 0, 25},    {"into below the table", -1, 3},
        {"into beyond it", 25, 3},       {"into itself", 3, 3},        {"from an empty slot", 0, 4},
        {"into an empty slot", 12, 3},   {"into a craft team", 1, 3}, {"from a team before the last", 3, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m::entGroupMerge(c.into, c.from), -1) << c.name;
        EXPECT_EQ(s().teamCount, 4) << c.name;
        EXPECT_EQ(s().splitCount, 1) << c.name;
    }
    // An enemy team appended in slot 4 is refused as a source. It also makes slot 3 no longer the
    // last team, so merging slot 3 is refused too.
    team(TeamType::VC, 2);
    EXPECT_EQ(m::entGroupMerge(0, 4), -1) << "from an enemy team";
    EXPECT_EQ(m::entGroupMerge(0, 3), -1) << "no longer the last team";
}

TEST_F(Groups, AFullTargetListsEightAndRepointsTheRest) {
    Team* big = team(TeamType::Squad, 7);
    Team* small = team(TeamType::Squad, 3);
    const std::vector<Unit*> extra = members(small);
    // Neither team comes from entGroupSplit, so the split counter is raised to 1 by hand, as a
    // split would have left it.
    s().splitCount = 1;
    // Seven plus three is ten, but the list holds eight: big's seven, then extra[0] in slot 7.
    // extra[1] and extra[2] are not listed, yet homedIn shows that all three now point at big.
    EXPECT_EQ(m::entGroupMerge(m::grpIndex(big), m::grpIndex(small)), m::grpIndex(big));
    EXPECT_EQ(m::teamMemberCount(big), 8);
    EXPECT_EQ(big->members[7], extra[0]);
    EXPECT_TRUE(homedIn(extra, big));
}

TEST_F(Groups, TheLeadGoesToTheFirstFitMember) {
    const struct {
        const char* name;
        bool dead1, disabled1, dead2;
        int leader;  // the slot of the old member that now leads
    } cases[] = {
        {"member 1 fit", false, false, false, 1},
        {"member 1 dead", true, false, false, 2},
        {"member 1 unable to act", false, true, false, 2},
        {"nobody fit", true, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh three-member VC team. Member 1 is made dead or has its mover
        // disabled, and member 2 may be made dead, to choose which member the lead goes to.
        Team* t = team(TeamType::VC, 3);
        const std::vector<Unit*> was = members(t);
        if (c.dead1) was[1]->status->wounds |= mt::game::kWoundDead;
        if (c.disabled1) was[1]->mover->flags |= mt::game::kMoverDisabled;
        if (c.dead2) was[2]->status->wounds |= mt::game::kWoundDead;
        // Handing on the lead from a member that is not the leader changes nothing.
        m::entGroupReplaceLeader(t, was[1]);
        EXPECT_EQ(members(t), was) << "only the leader hands on the lead";
        // From the leader, the first fit member after it swaps places with it. With member 1 dead
        // that is member 2; with members 1 and 2 both dead nobody is fit, and slot 0 keeps the old
        // leader.
        m::entGroupReplaceLeader(t, was[0]);
        EXPECT_EQ(t->members[0], was[size_t(c.leader)]);
        EXPECT_EQ(t->members[size_t(c.leader)], was[0]);
    }
    // A null team and unit must simply return.
    m::entGroupReplaceLeader(nullptr, nullptr);
}

TEST_F(Groups, TheExtractionOrder) {
    // With a group split off, the order calls the helicopter in slot 1 and sets its order to 3. It
    // records the point as the craft target, steers the helicopter's leader there and rejoins the
    // squad.
    ASSERT_EQ(m::entGroupSplit(0), 3);
    const mt::game::Vec3 point = test::du(8000, 0, 9000);
    m::entOrderExtraction(point);
    EXPECT_EQ(s().calledCraftTeam, 1);
    EXPECT_EQ(s().teams[1]->order, 3);
    EXPECT_EQ(s().map.craftTarget, point);
    EXPECT_EQ(s().teams[1]->members[0]->mover->dest, point);
    EXPECT_EQ(s().splitCount, 0) << "the squad rejoins";

    // Without an emergency craft the pick-up craft goes. An empty slot is
    // only recorded; a craft whose leader cannot steer is still called to
    // the point and the squad rejoins: only the leader's destination stays.
    enum class Leader { Steers, WithoutMover, None };
    const struct {
        const char* what;
        int pickup;
        Leader leader;
        bool called;
    } cases[] = {
        {"an empty slot", 20, Leader::Steers, false},
        {"a leader without mover", 1, Leader::WithoutMover, true},
        {"no leader", 1, Leader::None, true},
    };
    // With no emergency team (255) the pick-up team is called instead, and its slot is recorded as
    // called even when that slot is empty.
    s().emergencyTeam = 255;
    Team* craft = s().teams[1];
    const mt::game::Mover* steering = craft->members[0]->mover;
    mt::game::Vec3 last = point;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The craft changes build up across the cases: first the leader loses its mover, then its
        // member slot is cleared, and the craft stays that way.
        if (c.leader == Leader::WithoutMover) craft->members[0]->mover = nullptr;
        if (c.leader == Leader::None) craft->members[0] = nullptr;
        s().pickupTeam = c.pickup;
        // Order 4 is set before each call, so a call shows as order 3 and a refusal leaves 4.
        craft->order = 4;
        ASSERT_EQ(m::entGroupSplit(0), 3);
        // Each case gets its own point: the empty slot gets (120, 0, 0) and the other two get
        // (101, 0, 1) and (101, 0, 2), in distance units.
        const mt::game::Vec3 next = test::du(100 + c.pickup, 0, int(c.leader));
        m::entOrderExtraction(next);
        EXPECT_EQ(s().calledCraftTeam, c.pickup);
        EXPECT_EQ(craft->order, c.called ? 3 : 4);
        // A call updates the craft target. The empty slot keeps the previous case's target,
        // tracked in last, and leaves the group split, so the rejoin below empties slot 3 before
        // the next split.
        EXPECT_EQ(s().map.craftTarget, c.called ? next : last);
        EXPECT_EQ(s().splitCount, c.called ? 0 : 1);
        m::entTeamRejoin();
        if (c.called) last = next;
    }
    // steering was the leader's mover before the cases detached it, and its destination is still
    // the first point.
    EXPECT_EQ(steering->dest, point) << "the leader was steered to the first point only";
}

TEST_F(Groups, CraftLandOnTheNearestLanding) {
    Unit* heli = s().teams[1]->members[0];
    const mt::game::Obj3D* pad = obstacle(15)->body;
    // Status 0 puts the helicopter on obstacle 15's x and z at height refHeight2, with body y 256
    // times that. Its destination is the pad and the team's order becomes 0.
    m::grpSetCraftStatus(1, 0);
    EXPECT_EQ(heli->body->x, pad->x);
    EXPECT_EQ(heli->body->z, pad->z);
    EXPECT_EQ(heli->mover->height, heli->mover->refHeight2);
    EXPECT_EQ(heli->mover->targetHeight, heli->mover->refHeight2);
    EXPECT_EQ(heli->body->y, heli->mover->refHeight2 * 256);
    EXPECT_EQ(heli->mover->dest.x, pad->x);
    EXPECT_EQ(heli->mover->dest.z, pad->z);
    EXPECT_EQ(s().teams[1]->order, 0);
    // Status 4 lifts the helicopter to body y 76800 and sets the team's order to 4.
    m::grpSetCraftStatus(1, 4);
    EXPECT_EQ(heli->body->y, 76800) << "sent away";
    EXPECT_EQ(s().teams[1]->order, 4);

    // Support boats spawned at (3000, 3000) land at obstacle 14, offset 23040 along x, and their
    // destination carries the same offset.
    Team* boats = m::entSpawnSupportCraft(2, 3000, 3000);
    const mt::game::Obj3D* landing = obstacle(14)->body;
    m::grpSetCraftStatus(m::grpIndex(boats), 0);
    EXPECT_EQ(boats->members[0]->body->x, landing->x + 23040);
    EXPECT_EQ(boats->members[0]->body->z, landing->z);
    EXPECT_EQ(boats->members[0]->mover->dest.x, landing->x + 23040);
    m::grpSetCraftStatus(m::grpIndex(boats), 5);
    EXPECT_EQ(boats->order, 5);

    // Indexes below and beyond the table and an empty slot are ignored. A helicopter without a
    // mover keeps order 4 when asked for order 6.
    for (int index : {-1, 25, 20}) m::grpSetCraftStatus(index, 0);
    heli->mover = nullptr;
    m::grpSetCraftStatus(1, 6);
    EXPECT_EQ(s().teams[1]->order, 4) << "a craft without a mover keeps its order";
}

TEST_F(Groups, QuestionsAboutGroups) {
    Team* nva = team(TeamType::NVA, 2);
    Team* civilians = team(TeamType::Civilian, 1);
    nva->fireOrder = 0;
    civilians->fireOrder = 0;
    // With fire order 0, NVA and civilians are both passive. A civilian fire order of 1 is not
    // passive, the VC team in slot 2 is not, and a null team is not.
    EXPECT_TRUE(m::entGroupIsPassiveNpc(nva));
    EXPECT_TRUE(m::entGroupIsPassiveNpc(civilians));
    civilians->fireOrder = 1;
    EXPECT_FALSE(m::entGroupIsPassiveNpc(civilians));
    EXPECT_FALSE(m::entGroupIsPassiveNpc(s().teams[2])) << "VC";
    EXPECT_FALSE(m::entGroupIsPassiveNpc(nullptr));

    // No craft is moving under the fixture's orders. Orders 2 and 3 count as moving, and the order
    // is set back to 4 afterwards.
    EXPECT_FALSE(m::entAnyCraftMoving());
    for (int order : {2, 3}) {
        s().teams[1]->order = int16_t(order);
        EXPECT_TRUE(m::entAnyCraftMoving()) << order;
    }
    s().teams[1]->order = 4;

    const int slot = m::grpIndex(nva);
    // One member with a disabled mover makes the group secured. The same slot past the team count
    // gives false, and so does index -1.
    EXPECT_FALSE(m::entGroupHasSecuredMember(slot));
    nva->members[1]->mover->flags |= mt::game::kMoverDisabled;
    EXPECT_TRUE(m::entGroupHasSecuredMember(slot));
    s().teamCount = slot;
    EXPECT_FALSE(m::entGroupHasSecuredMember(slot)) << "beyond the team count";
    EXPECT_FALSE(m::entGroupHasSecuredMember(-1));

    // This is true only once every squad member has the aboard flag set on its mover.
    EXPECT_FALSE(m::entTeamAllExtracted());
    for (Unit* u : members(s().teams[0])) u->mover->flags |= mt::game::kMoverAboard;
    EXPECT_TRUE(m::entTeamAllExtracted());
}

TEST_F(Groups, AnEnemySighted) {
    // Nothing is sighted at the start. A target of kind 0 that is an enemy soldier counts; a
    // target of kind 1 does not, nor does a target in the squad.
    EXPECT_FALSE(m::entTeamEnemySighted());
    Team* nva = team(TeamType::NVA, 1);
    s().target.kind = 0;
    s().target.target = nva->members[0];
    EXPECT_TRUE(m::entTeamEnemySighted());
    s().target.kind = 1;
    EXPECT_FALSE(m::entTeamEnemySighted()) << "a world object is no soldier";
    s().target.kind = 0;
    s().target.target = s().teams[0]->members[2];
    EXPECT_FALSE(m::entTeamEnemySighted());

    // A contact in use in member 3's mind counts as a sighting.
    s().teams[0]->members[3]->mind->contacts[2].inUse = 1;
    EXPECT_TRUE(m::entTeamEnemySighted());
    s().teams[0]->members[3]->mind->contacts[2].inUse = 0;
    // The leader takes member 3's mind and marks a contact in use there, and member 3 is left with
    // no mind. A contact held only by the leader is therefore no sighting.
    s().teams[0]->members[0]->mind = s().teams[0]->members[3]->mind;
    s().teams[0]->members[0]->mind->contacts[0].inUse = 1;
    s().teams[0]->members[3]->mind = nullptr;
    EXPECT_FALSE(m::entTeamEnemySighted()) << "the leader's own contacts do not count";
}

}  // namespace
