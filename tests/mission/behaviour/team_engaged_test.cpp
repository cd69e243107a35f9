// Whether a craft team is busy with the enemy, for the craft orders.
#include <gtest/gtest.h>

#include "mission/behaviour/services.h"
#include "mission/world/state.h"

namespace m = mt::game::mission;
using mt::game::Brain;
using mt::game::Team;
using mt::game::TeamType;

namespace {

class TeamEngaged : public testing::Test {
   protected:
    // Resetting the mission before and after each test keeps pool allocations and slot 3 from
    // leaking between tests.
    void SetUp() override { m::resetMission(); }
    void TearDown() override { m::resetMission(); }

    // A team of two in slot 3; the second member's mind has the contact flag or a contact.
    static Team* engagedTeam(TeamType kind, int16_t order, bool flag, bool listed) {
        m::MissionState& s = *m::ms();
        Team* t = m::poolAlloc(s.teamPool);
        t->kind = kind;
        t->order = order;
        for (int k = 0; k < 2; ++k) {
            mt::game::Unit* u = m::poolAlloc(s.unitPool);
            u->mind = m::poolAlloc(s.brainPool);
            t->members[size_t(k)] = u;
        }
        Brain& mind = *t->members[1]->mind;
        if (flag) mind.flags = Brain::kHasContact;
        if (listed) mind.contacts[2].inUse = 1;
        s.teams[3] = t;
        return t;
    }
};

TEST_F(TeamEngaged, ContactCountsUnlessTheCraftHoldsOffOrWithdraws) {
    const struct {
        TeamType kind;
        int16_t order;
        bool flag, listed, engaged;
    } cases[] = {
        {TeamType::Helo, 5, true, false, true},   {TeamType::Helo, 5, false, true, true},
        {TeamType::Helo, 5, false, false, false}, {TeamType::Helo, 4, true, true, false},
        {TeamType::Boat, 4, false, true, true},   {TeamType::Boat, 6, true, true, false},
        {TeamType::VC, 6, true, false, false},    {TeamType::Aircraft, 0, false, true, true},
    };
    for (const auto& c : cases) {
        engagedTeam(c.kind, c.order, c.flag, c.listed);
        EXPECT_EQ(m::evtTeamIsEngaged(3), c.engaged) << int(c.kind) << " " << c.order;
    }
    // Slot 2 is empty in this test, and −1, 25 and 255 are read as not engaged as well.
    for (int slot : {-1, 2, 25, 255}) EXPECT_FALSE(m::evtTeamIsEngaged(slot)) << slot;
}

TEST_F(TeamEngaged, AMemberAfterAGapIsNotListed) {
    Team* t = engagedTeam(TeamType::Helo, 5, true, false);
    // A null first member ends the member list, so the second member's contact is never reached.
    t->members[0] = nullptr;
    EXPECT_FALSE(m::evtTeamIsEngaged(3));
}

}  // namespace
