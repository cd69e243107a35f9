// The small services the mission world asks of the behaviour: a wound
// level by the wound marks' weights, whether a mind has contacts, and
// flags set on a whole team.
#include <gtest/gtest.h>

#include "mission/behaviour/services.h"

namespace m = mt::game::mission;
using mt::game::Status;

namespace {

TEST(WoundLevel, MarksWeighOneOrTwoAndTheLevelStopsAtTwo) {
    const struct {
        uint16_t wounds;
        uint8_t bleeding;
        int level;
    } cases[] = {
        {0, 0, 0},      {0x0001, 0, 1}, {0x0400 | 0x0800, 0, 2}, {0x0004, 0, 2}, {0x0200, 0, 2},
        {0x2000, 0, 1}, {0x0010, 0, 1}, {0x0000, 1, 2},          {0x4000, 1, 0}, {0x4000 | 0x0001, 0, 0},
        {0x8000, 0, 0}, {0x3FFF, 0, 2},
    };
    for (const auto& c : cases) {
        Status st;
        st.wounds = c.wounds;
        st.bleeding = c.bleeding;
        EXPECT_EQ(m::medWoundLevel(&st), c.level) << std::hex << c.wounds << " bleeding " << int(c.bleeding);
    }
    EXPECT_EQ(m::medWoundLevel(nullptr), 0);
}

// True when any of the three contact slots is in use. A default Brain and a null mind both give
// false.
TEST(MindContacts, AnySlotInUse) {
    mt::game::Brain b;
    EXPECT_FALSE(m::aiMindHasContacts(&b));
    EXPECT_FALSE(m::aiMindHasContacts(nullptr));
    for (size_t k = 0; k < 3; ++k) {
        b = {};
        b.contacts[k].inUse = 1;
        EXPECT_TRUE(m::aiMindHasContacts(&b)) << k;
    }
}

TEST(TeamMoverFlags, OrIntoEveryListedMember) {
    mt::game::Team t;
    mt::game::Unit a, b, unlisted, noMover;
    mt::game::Mover ma, mb, mu;
    a.mover = &ma;
    b.mover = &mb;
    unlisted.mover = &mu;
    ma.flags = 0x01;
    // Flags are ORed into members up to the first null. A member without a mover is skipped and
    // does not end the walk. The member after the null keeps 0, and a null team changes nothing.
    t.members = {&a, &noMover, &b, nullptr, &unlisted};
    m::evtTeamSetMoverFlags(&t, 0x40);
    EXPECT_EQ(ma.flags, 0x41);
    EXPECT_EQ(mb.flags, 0x40);
    EXPECT_EQ(mu.flags, 0) << "after the end of the list";
    m::evtTeamSetMoverFlags(nullptr, 0x40);
}

}  // namespace
