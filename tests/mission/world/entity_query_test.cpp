// The counting questions about teams and units, load and experience.
#include <gtest/gtest.h>

#include "unit_world_support.h"

namespace m = mt::game::mission;
using mt::game::Status;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

namespace {

// Builds the unit world before each test; team() and place() come from the shared support header.
class EntityQuery : public test::UnitWorldTest {
   protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        build();
    }
    // ORs the dead bit into the wound word and keeps any other wound bits.
    static void kill(Unit* u) { u->status->wounds |= mt::game::kWoundDead; }
};

// The load counts in tens against a strength of 70. Load 170 (17 tens) is level 0 and 180 is level
// 1; 350 is level 1 and 360 is level 2; 700 is level 2 and 710 is level 3. With strength 0, load
// 10 reaches level 3, while load 9 is zero tens and stays at level 0. A negative load is level 0.
TEST(UnitLoad, LevelsFromLoadAndStrength) {
    struct Case {
        int16_t load;
        uint8_t a, b;  // strength bytes 8 and 9
        int level;
    } const cases[] = {
        // Strength (40 >> 1) + 50 = 70; the load counts in tens.
        {0, 40, 50, 0},   {170, 40, 50, 0}, {180, 40, 50, 1}, {350, 40, 50, 1}, {360, 40, 50, 2},
        {700, 40, 50, 2}, {710, 40, 50, 3}, {10, 0, 0, 3},    {9, 0, 0, 0},     {-50, 40, 50, 0},
    };
    for (const Case& c : cases) {
        Status s;
        s.load = c.load;
        s.personnel[8] = c.a;
        s.personnel[9] = c.b;
        EXPECT_EQ(m::unitLoadLevel(&s), c.level) << c.load << " " << int(c.a) << " " << int(c.b);
    }
    // A null status gives level 0.
    EXPECT_EQ(m::unitLoadLevel(nullptr), 0);
}

TEST(UnitLoad, AddingLoadAndExperience) {
    Status s;
    s.load = 30;
    // The new load is returned, and the sum is clamped at 0 from below.
    EXPECT_EQ(m::unitAddLoad(&s, 15), 45);
    EXPECT_EQ(m::unitAddLoad(&s, -100), 0) << "never negative";
    s.load = 32767;
    EXPECT_EQ(m::unitAddLoad(&s, 1), 0) << "16 bits: the sum wraps negative";
    EXPECT_EQ(m::unitAddLoad(nullptr, 5), 0);

    struct Case {
        uint8_t before;
        int n;
        uint8_t after;
    } const cases[] = {{89, 1, 90}, {10, 5, 20}, {80, 30, 90}, {200, 40, 24} /* KEPT: 8 bits, then the cap */};
    for (const Case& c : cases) {
        s.personnel[12] = c.before;
        EXPECT_EQ(m::unitAddExperience(&s, c.n), c.after) << int(c.before);
        // The result is also stored back into byte 12, not only returned.
        EXPECT_EQ(s.personnel[12], c.after);
    }
    EXPECT_EQ(m::unitAddExperience(nullptr, 1), 0);
}

TEST_F(EntityQuery, CountsOverTeamsAndTheSquadsSplitGroups) {
    Team* a = team(TeamType::Squad, 3);
    Team* vc = team(TeamType::VC, 4);
    Team* b = team(TeamType::Squad, 2);
    kill(a->members[1]);
    kill(vc->members[0]);
    kill(vc->members[3]);
    EXPECT_EQ(m::grpCountAlive(a), 2);
    EXPECT_EQ(m::grpCountAlive(vc), 2);
    // A null team gives -1, while an empty team gives 0.
    EXPECT_EQ(m::grpCountAlive(nullptr), -1);
    EXPECT_EQ(m::morvCountAlive(), 4);
    EXPECT_EQ(m::teamMemberCount(b), 2);
    EXPECT_EQ(m::teamMemberCount(nullptr), 0);
    // Three teams were created; grpIndex returns their order in the table, so b is at 2.
    EXPECT_EQ(m::teamTableCount(), 3);
    EXPECT_EQ(m::grpIndex(b), 2);
    Team empty;
    EXPECT_EQ(m::grpCountAlive(&empty), 0);
    EXPECT_EQ(m::unitIndexInGroup(nullptr), -1);
}

// unitShow sets bits 0x0101 in the body flags and keeps the other flags. unitHideChain clears
// those bits on the unit and on its partner. It also clears the partner's pointer back to the
// unit. Both calls accept null.
TEST_F(EntityQuery, ShowingAndHidingAPairOfUnits) {
    Team* t = team(TeamType::Squad, 2);
    Unit* u = t->members[0];
    Unit* carried = t->members[1];
    u->partner = carried;
    carried->partner = u;
    u->body->flags = mt::game::kObjGrid;
    m::unitShow(u);
    EXPECT_EQ(u->body->flags, mt::game::kObjGrid | 0x0101);
    m::unitHideChain(u);
    EXPECT_EQ(u->body->flags, mt::game::kObjGrid);
    EXPECT_EQ(carried->body->flags & 0x0101, 0);
    EXPECT_EQ(carried->partner, nullptr);
    EXPECT_EQ(u->partner, carried) << "the unit's own pointer stays";
    m::unitHideChain(nullptr);
    m::unitShow(nullptr);
}

TEST_F(EntityQuery, TheNearestLeaderOfTheOtherSide) {
    const Vec3 here{0, 0, 0};
    Team* squad = team(TeamType::Squad, 1);
    Team* civ = team(TeamType::Civilian, 1);
    Team* vc = team(TeamType::VC, 1);
    Team* friendly = team(TeamType::Friendly, 1);
    Team* nva = team(TeamType::NVA, 1);
    place(squad->members[0], 2000, 0);
    place(civ->members[0], 10, 0);
    place(vc->members[0], 2500, 0);
    place(friendly->members[0], 1500, 0);
    place(nva->members[0], 1800, 0);
    // For the VC, the enemies are the squad at 2000 and the friendly team at 1500. The nearer one,
    // 1500, wins; the civilian at 10 does not count.
    EXPECT_EQ(m::grpNearestEnemyDist(vc, here), 1500) << "the friendly soldiers are the squad's side";
    // The squad counts the VC at 2500 and the NVA at 1800, so the result is 1800.
    EXPECT_EQ(m::grpNearestEnemyDist(squad, here), 1800);
    EXPECT_EQ(m::grpNearestEnemyDist(civ, here), 1800) << "any other team counts the VC and NVA";
    place(nva->members[0], 5000, 0);
    place(vc->members[0], 4000, 0);
    // The result never exceeds 3000; a null team also gives 3000.
    EXPECT_EQ(m::grpNearestEnemyDist(squad, here), 3000) << "none nearer than 3000";
    EXPECT_EQ(m::grpNearestEnemyDist(nullptr, here), 3000);
}

}  // namespace
