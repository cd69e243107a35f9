// First aid, the medical questions of a Status and bleeding to death.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"

namespace combattest {

namespace {

// Squad of three around (100, 0, 100); member 1 is the medic and member 2 the patient in every
// test below.
class Medical : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 3, {100, 0, 100});
        medic = squad->members[1];
        patient = squad->members[2];
    }
    Team* squad = nullptr;
    Unit* medic = nullptr;
    Unit* patient = nullptr;
};

// Each row sets the patient's bleeding, heavy and light wounds, then checks medTreat's answer, the
// wounds left and the kits left from a stock of two. For {1, 3, 2}: the bleeding stops, heavy
// wounds drop from 3 to 1, light wounds stay at 2, the answer is 2 and one kit is used.
TEST_F(Medical, TreatmentByBleedingAndWounds) {
    struct Case {
        uint8_t bleeding, heavy, light;
        int answer;
        uint8_t heavyAfter, lightAfter;
        int16_t kitsAfter;
    };
    const Case cases[] = {
        {1, 3, 2, 2, 1, 2, 1}, {1, 1, 2, 2, 0, 1, 1}, {1, 1, 0, 2, 0, 0, 1}, {1, 0, 1, 1, 0, 1, 1},
        {0, 2, 0, 1, 0, 0, 1}, {0, 1, 3, 1, 0, 2, 1}, {0, 0, 3, 1, 0, 1, 1}, {0, 0, 1, 1, 0, 0, 1},
        {0, 0, 0, 0, 0, 0, 2},  // nothing to treat: no kit used
    };
    for (const Case& c : cases) {
        // Clearing the inventory and the whole status before each row keeps one row's kits and
        // wounds out of the next.
        medic->items = nullptr;
        // A zero-count kit node sits beside the stocked one and must stay at 0, so treatment has
        // to draw from the node that still holds kits.
        ItemNode* empty = give(medic, m::kToolMedKit, 0);
        ItemNode* kits = give(medic, m::kToolMedKit, 2);
        *patient->status = {};
        patient->status->bleeding = c.bleeding;
        patient->status->heavyWounds = c.heavy;
        patient->status->lightWounds = c.light;
        EXPECT_EQ(m::medTreat(medic, patient), c.answer) << int(c.bleeding) << int(c.heavy) << int(c.light);
        EXPECT_EQ(patient->status->bleeding, 0);
        EXPECT_EQ(patient->status->heavyWounds, c.heavyAfter);
        EXPECT_EQ(patient->status->lightWounds, c.lightAfter);
        EXPECT_EQ(kits->count, c.kitsAfter);
        EXPECT_EQ(empty->count, 0);
    }
    // With the inventory cleared there is no kit at all, so medTreat answers 0 and both heavy
    // wounds remain.
    medic->items = nullptr;
    patient->status->heavyWounds = 2;
    EXPECT_EQ(m::medTreat(medic, patient), 0) << "no kit";
    EXPECT_EQ(patient->status->heavyWounds, 2);
}

TEST_F(Medical, Queries) {
    struct Case {
        uint16_t wounds;
        uint8_t light, heavy, bleeding;
        int status, level, legs, arms, head;
    };
    // On failure the wound mask is printed in hex to name the row. Status and level can differ:
    // the mask 0x0100 with no counts gives status 0 but level 1.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x4000 | 0x44, 0, 2, 1, 0, 0, 2, 0, 1},  // the dead: status and level 0
        {0x0400 | 0x0800, 2, 0, 0, 1, 2, 0, 1, 0},
        {0x0004, 0, 1, 0, 2, 2, 0, 0, 1},
        {0x0001, 1, 0, 0, 1, 1, 0, 0, 1},
        {0x0010, 1, 0, 0, 1, 1, 1, 0, 0},
        {0x0010, 2, 0, 0, 1, 1, 2, 0, 0},
        {0x0080, 0, 1, 0, 2, 2, 2, 0, 0},
        {0x1000 | 0x0800 | 0x0002 | 0x0008, 0, 1, 0, 2, 2, 0, 2, 1},
        {0x0003, 0, 0, 1, 2, 2, 0, 0, 2},  // bleeding: level 2
        {0x0100, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Status st;
        st.wounds = c.wounds;
        st.lightWounds = c.light;
        st.heavyWounds = c.heavy;
        st.bleeding = c.bleeding;
        EXPECT_EQ(m::medStatus(&st), c.status) << std::hex << c.wounds;
        EXPECT_EQ(m::medWoundLevel(&st), c.level) << std::hex << c.wounds;
        EXPECT_EQ(m::medLegLevel(&st), c.legs) << std::hex << c.wounds;
        EXPECT_EQ(m::medArmCount(&st), c.arms) << std::hex << c.wounds;
        EXPECT_EQ(m::medHeadCount(&st), c.head) << std::hex << c.wounds;
    }
    // A null Status is accepted by the level queries and reads as 0.
    EXPECT_EQ(m::medWoundLevel(nullptr), 0);
    EXPECT_EQ(m::medLegLevel(nullptr), 0);
}

TEST_F(Medical, BleedingRunsOutAndKills) {
    Team* vc = team(1, TeamType::VC, 1, {500, 0, 500}, true);
    Unit* enemy = vc->members[0];
    for (Unit* u : {patient, enemy}) {
        u->status->bleeding = 1;
        u->status->bleedOut = 1500;
    }
    // 1024 elapsed ticks take 1500 down to 476, and the patient still lives.
    m::medBleedTick(1024);
    EXPECT_EQ(patient->status->bleedOut, 476);
    EXPECT_FALSE(isDead(*patient));
    // Elapsing exactly the 476 left kills both bleeders, the VC unit included, and the dead
    // patient's posture becomes 3.
    m::medBleedTick(476);
    EXPECT_TRUE(isDead(*patient)) << "not above the elapsed ticks";
    EXPECT_TRUE(isDead(*enemy));
    EXPECT_EQ(patient->anim->posture, 3);
    const std::vector<std::string> expected = {fx::combatText(2307) + role(2) + fx::combatText(2308) +
                                               fx::combatText(2310)};
    EXPECT_EQ(shown, expected) << "no name: the patient has no record";
    // A long pause: the elapsed ticks compare as 16-bit values.
    medic->status->bleeding = 1;
    medic->status->bleedOut = 100;
    // 65536 + 50 elapsed reads as 50 in 16 bits, so 100 falls to 50 and the medic lives.
    m::medBleedTick(65536 + 50);
    EXPECT_EQ(medic->status->bleedOut, 50);
}

}  // namespace

}  // namespace combattest
