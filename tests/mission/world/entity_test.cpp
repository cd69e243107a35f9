// Teams and units: the team table, member slots, body models, the records a
// unit gets and the order it gets them in.
#include <gtest/gtest.h>

#include "mission/behaviour/records.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "unit_world_support.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::UnitClass;

namespace {

class Entity : public test::UnitWorldTest {
   protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        build();
    }
};

// Cycles through the eight team kinds until every slot is used. The table has one more entry than
// kTeamSlots, so even the last team is followed by nullptr.
TEST_F(Entity, TeamsFillTheTableInOrderAndItStaysNullTerminated) {
    m::MissionState& s = *m::ms();
    for (int i = 0; i < m::kTeamSlots; ++i) {
        const auto kind = TeamType(i % 8);
        Team* t = m::entGroupCreate(kind, 3, 2, 4, 0);
        ASSERT_EQ(s.teams[size_t(i)], t);
        EXPECT_EQ(s.teams[size_t(i) + 1], nullptr);
        EXPECT_EQ(s.teamCount, i + 1);
        EXPECT_EQ(m::grpIndex(t), i);
        EXPECT_EQ(m::teamTableCount(), i + 1);
        EXPECT_EQ(t->kind, kind);
        EXPECT_EQ(t->formation, 3);
        EXPECT_EQ(t->fireOrder, 2);
        EXPECT_EQ(t->order, 4);
        // Squad teams get a camera height of 256000; every other kind gets 512000.
        EXPECT_EQ(t->cameraHeight, kind == TeamType::Squad ? 256000 : 512000);
        EXPECT_EQ(t->cameraDistance, 96);
        EXPECT_EQ(t->cameraHeading, -1);
        EXPECT_EQ(t->ai, nullptr) << "no AI record without flag 8";
    }
    // Creating a team once the table is full raises a fatal error.
    EXPECT_EQ(test::fatalOf([] { m::entGroupCreate(TeamType::VC, 0, 0, 0, 0); }), "mission: team table full");
    EXPECT_EQ(m::grpIndex(nullptr), -1);
    Team loose;
    // A team that is not in the table gives -1.
    EXPECT_EQ(m::grpIndex(&loose), -1);
}

TEST_F(Entity, TeamOrdersComeFromTheMissionFileOnlyForItsTeams) {
    m::MissionState& s = *m::ms();
    // Created in slot 0 with no mission-file teams, this team gets only the reset orders.
    Team* own = m::entGroupCreate(TeamType::Squad, 0, 0, 0, m::kWithMind);
    ASSERT_NE(own->ai, nullptr);
    EXPECT_EQ(own->ai->patrolForward, 1);
    EXPECT_EQ(own->ai->scanTimer, 0) << "reset orders";

    mt::game::MtmTeam patrol;
    patrol.order = 1;
    patrol.waypoints[0] = {2560, 0, 5120};
    // One mission-file record, with firstMtmTeam at 1, so only the team created in slot 1 reads a
    // record.
    s.mtmTeams = {patrol};
    s.firstMtmTeam = 1;
    Team* fromFile = m::entGroupCreate(TeamType::VC, 0, 0, 0, m::kWithMind);
    EXPECT_EQ(fromFile->ai->orderKind, 1);
    // The record's order becomes orderKind, and its first waypoint becomes the destination.
    EXPECT_EQ(fromFile->ai->dest, (mt::game::Vec3{2560, 0, 5120}));
    ASSERT_NE(fromFile->ai->waypointHead, nullptr);
    // Slot 2 lies past the single record.
    Team* beyond = m::entGroupCreate(TeamType::VC, 0, 0, 0, m::kWithMind);
    EXPECT_EQ(beyond->ai->orderKind, 0) << "no record beyond the file's";
    EXPECT_EQ(beyond->ai->scanTimer, 384 + 256) << "but orders from the file's rules";
}

TEST_F(Entity, MembersEndAtTheFirstEmptySlotAndANinthIsUnlisted) {
    Team* t = m::entGroupCreate(TeamType::NVA, 3, 2, 0, 0);
    std::vector<Unit*> units;
    for (int k = 0; k < 9; ++k) {
        // Nine units go into a team with eight member slots.
        units.push_back(m::entGroupAddUnit(t, 0, UnitClass::NVA, -1, 100 * k, 50));
        SCOPED_TRACE(k);
        EXPECT_EQ(units.back()->team, t);
        EXPECT_EQ(m::teamMemberCount(t), std::min(k + 1, 8));
        if (k < 7) {
            EXPECT_EQ(t->formation, 3);
            EXPECT_EQ(t->fireOrder, 2);
        } else {
            // Once the eighth member fills the last slot, formation and fireOrder both read 0.
            EXPECT_EQ(t->formation, 0) << "no slot left for an end marker";
            EXPECT_EQ(t->fireOrder, 0);
        }
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m::unitIndexInGroup(units[size_t(k)]), k);
    // The ninth unit is still returned and still points at its team, but it is not listed, so its
    // index is -1.
    EXPECT_EQ(m::unitIndexInGroup(units[8]), -1);
    // A null team creates no unit.
    EXPECT_EQ(m::entGroupAddUnit(nullptr, 0, UnitClass::VC, -1, 0, 0), nullptr);
}

TEST_F(Entity, BodyModelsByClass) {
    struct Case {
        UnitClass cls;
        int index;
        uint16_t model;
    } const cases[] = {
        {UnitClass::Boat, 0, m::kBoatModel},
        {UnitClass::Boat, 0x101, m::kBoatVariantModel},
        {UnitClass::Boat, 0x100, m::kBoatModel},  // the low byte
        {UnitClass::Helicopter, 0, m::kHelicopterModel},
        {UnitClass::Helicopter, 1, m::kHelicopterVariantModel},
        {UnitClass::Aircraft, 1, m::kAircraftModel},
        {UnitClass::Squad, 0, m::kSoldierModel},
        {UnitClass::VC, 1, m::kSoldierModel},
        {UnitClass::Civilian, 1, m::kSoldierModel},
        {UnitClass(12), 1, m::kSoldierModel},
    };
    Team* t = m::entGroupCreate(TeamType::Boat, 0, 0, 0, 0);
    for (const Case& c : cases) {
        // Each case empties the team, so every unit goes into slot 0 and the ten cases never run
        // out of slots.
        t->members = {};
        Unit* u = m::entGroupAddUnit(t, 0, c.cls, c.index, 300, -40);
        SCOPED_TRACE(int(c.cls));
        // Boats and helicopters pick their variant model from the index; for boats only the low
        // byte counts. Every other class, including an unknown class 12, gets the soldier model.
        EXPECT_EQ(m::modelOffset(u->model), c.model);
        ASSERT_NE(u->body, nullptr);
        EXPECT_EQ(u->body->model, u->model);
        EXPECT_EQ(u->body->flags, mt::game::kObjShown | mt::game::kObjProbe);
        // The body's position is the given x and z times 256: 300 becomes 76800.
        EXPECT_EQ(u->body->x, 300 * 256);
        EXPECT_EQ(u->body->z, -40 * 256);
        // unitOfBody maps the body back to its unit.
        EXPECT_EQ(m::unitOfBody(u->body), u);
    }
}

TEST_F(Entity, EachFlagGivesItsRecordFilledByItsOwner) {
    Team* t = m::entGroupCreate(TeamType::VC, 0, 0, 0, m::kWithMind);
    // Bit 1 gives a status record, 2 a mover, 4 an animation and 8 a mind; all 16 combinations are
    // tried.
    for (uint32_t flags = 0; flags < 16; ++flags) {
        t->members = {};
        Unit* u = m::entGroupAddUnit(t, flags, UnitClass::VC, -1, 0, 0);
        SCOPED_TRACE(flags);
        ASSERT_EQ(u->status != nullptr, bool(flags & 1));
        ASSERT_EQ(u->mover != nullptr, bool(flags & 2));
        ASSERT_EQ(u->anim != nullptr, bool(flags & 4));
        ASSERT_EQ(u->mind != nullptr, bool(flags & 8));
        if (u->status) {
            // Each record's owner fills in its class values; a VC reads 3 in both the status and
            // the animation.
            EXPECT_EQ(u->status->classWord, 3);
        }
        if (u->mover) {
            EXPECT_EQ(u->mover->turnConstant, 360);
        }
        if (u->anim) {
            EXPECT_EQ(u->anim->unitClass, 3);
        }
        if (u->mind) {
            EXPECT_EQ(u->mind->team, t);
            EXPECT_EQ(u->mind->flags, mt::game::Brain::kActive);
        }
        EXPECT_EQ(u->partner, nullptr);
        EXPECT_EQ(u->loadout, nullptr);
    }
    Unit* loose = m::entAlloc(0xF0);
    // 0xF0 sets only bits above the four record bits.
    EXPECT_EQ(loose->status, nullptr) << "other bits do nothing";
    EXPECT_EQ(m::ent2Alloc(7)->ai, nullptr);
}

TEST_F(Entity, OnlyTheAnimationDrawsFromTheGenerator) {
    Team* t = m::entGroupCreate(TeamType::VC, 0, 0, 0, m::kWithMind);
    const mt::engine::Rng before = mt::engine::rng();
    // Compares every field of the generator snapshot: the words and both indices.
    const auto unchanged = [&before] {
        const auto& r = mt::engine::rng();
        return r.words == before.words && r.i == before.i && r.j == before.j;
    };
    // Flags 11 are bits 1, 2 and 8, so no animation record is made.
    m::entGroupAddUnit(t, 11, UnitClass::VC, 2, 0, 0);  // status, mover, mind
    EXPECT_TRUE(unchanged());
    m::entGroupAddUnit(t, 15, UnitClass::VC, 2, 0, 0);
    // Flags 15 add bit 4, and the animation record draws from the generator.
    EXPECT_FALSE(unchanged());
}

}  // namespace
