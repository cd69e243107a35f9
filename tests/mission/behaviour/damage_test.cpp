// Wounds applied to soldiers and damage to world objects: counts, bleeding,
// the point man's radio, suppression, the draws each step takes, wrecks and
// the hidden grenadier's secondary explosions, trap wounds and aim scatter.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/world/world.h"

namespace combattest {

namespace {

// A class word above 4 keeps the wounded event out of the draw counts.
constexpr int16_t kNoWoundEvent = 5;

// Each test starts with a two-man squad at (100, 0, 100) in slot 0 and a two-man VC team at (300,
// 0, 100) in slot 1; me and foe are the first member of each.
class Damage : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 2, {100, 0, 100});
        me = squad->members[0];
        enemies = team(1, TeamType::VC, 2, {300, 0, 100});
        foe = enemies->members[0];
    }
    // Applies the wounds in turn; the draws they took.
    static int apply(Unit* u, std::initializer_list<int> wounds) {
        fx::seedDraws({100, 200, 300, 400, 500});
        // The snapshot is taken after seeding, so drawsSince counts only what the listed wounds
        // consume, up to the five seeded values.
        const auto before = mt::engine::rng();
        for (int w : wounds) m::dmgApplyUnit(u, w);
        return fx::drawsSince(before);
    }
    Team* squad = nullptr;
    Unit* me = nullptr;
    Team* enemies = nullptr;
    Unit* foe = nullptr;
};

TEST_F(Damage, WoundsCountBleedAndKeepTheirDraws) {
    struct Case {
        const char* what;
        std::vector<int> wounds;
        uint8_t light, heavy, bleeding;
        int16_t bleedOut;
        int draws;
    };
    // Wounds 4 and 8 count as heavy and 1, 2, 16, 32 and 256 as light. A second heavy wound starts
    // bleeding with bleedOut 11264 plus its draw, the first seed, 100. A third heavy or a fifth
    // light wound takes one more draw that changes no field here. The masks 3 and 0x0C have two
    // bits each and add to no count, though wounds still records 0x0F.
    const Case cases[] = {
        {"one heavy wound", {4}, 0, 1, 0, 0, 0},
        {"the second bleeds", {4, 8}, 0, 2, 1, 11264 + 100, 1},
        {"the third draws once unused", {4, 8, 64}, 0, 3, 1, 11264 + 100, 2},
        {"four light ones", {1, 2, 16, 32}, 4, 0, 0, 0, 0},
        {"the fifth light draws once unused", {1, 2, 16, 32, 256}, 5, 0, 0, 0, 1},
        {"combinations count nothing", {3, 0x0C}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        *foe->status = {};
        foe->status->classWord = kNoWoundEvent;
        fx::seedDraws({100, 200, 300});
        const auto before = mt::engine::rng();
        // The expected wounds field is the OR of every wound applied.
        int bits = 0;
        for (int w : c.wounds) {
            m::dmgApplyUnit(foe, w);
            bits |= w;
        }
        EXPECT_EQ(fx::drawsSince(before), c.draws) << c.what;
        EXPECT_EQ(foe->status->wounds, bits) << c.what;
        EXPECT_EQ(foe->status->lightWounds, c.light) << c.what;
        EXPECT_EQ(foe->status->heavyWounds, c.heavy) << c.what;
        EXPECT_EQ(foe->status->bleeding, c.bleeding) << c.what;
        EXPECT_EQ(foe->status->bleedOut, c.bleedOut) << c.what;
    }
}

// With the first seed at 100, a heavy hit sets the suppress timer to 5120 + 100 and a light one to
// 1280 + 100, one draw each.
TEST_F(Damage, EnemiesByTheirMindAreSuppressedByEveryHit) {
    foe->mind = m::poolAlloc(s().brainPool);
    foe->mind->team = enemies;
    foe->status->classWord = kNoWoundEvent;
    EXPECT_EQ(apply(foe, {4}), 1);
    EXPECT_EQ(foe->mind->suppressTimer, 5120 + 100);
    EXPECT_TRUE(foe->mind->flags & mt::game::Brain::kSuppressed);
    // Cleared so the light hit's timer is read on its own.
    foe->mind->suppressTimer = 0;
    EXPECT_EQ(apply(foe, {16}), 1);
    EXPECT_EQ(foe->mind->suppressTimer, 1280 + 100);
    // A unit of an enemy team whose mind sits elsewhere is not.
    Unit* other = enemies->members[1];
    other->mind = m::poolAlloc(s().brainPool);
    // The unit is in enemies, but its mind's team is the squad, so the hit takes no draw and sets
    // no flag.
    other->mind->team = squad;
    other->status->classWord = kNoWoundEvent;
    EXPECT_EQ(apply(other, {4}), 0);
    EXPECT_FALSE(other->mind->flags & mt::game::Brain::kSuppressed);
}

TEST_F(Damage, ThePointMansRadioIsHitByChance) {
    struct Case {
        const char* what;
        std::vector<int> before;  // wounds already taken
        int wound;
        uint16_t roll;
        uint8_t radioOut;
        bool out;
        uint16_t text;
        int ticks;
    };
    // A second heavy wound loses the radio on a roll below 50, and a light wound after two heavy
    // ones on a roll below 25. Each loss shows its text and starts effect 29 with its tick count.
    const Case cases[] = {
        {"second heavy wound, roll 49", {4}, 8, 49, 0, true, 13330, 256},
        {"second heavy wound, roll 50", {4}, 8, 50, 0, false, 0, 0},
        {"a light wound after two heavy, roll 24", {4, 8}, 1, 24, 0, true, 13308, 128},
        {"a light wound after two heavy, roll 25", {4, 8}, 1, 25, 0, false, 0, 0},
        {"no roll while the radio is out", {4}, 8, 0, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        *me->status = {};
        me->status->classWord = kNoWoundEvent;
        s().radioOut = 0;
        for (int w : c.before) m::dmgApplyUnit(me, w);
        // The radio is in for the earlier wounds, and only then takes the case's state.
        s().radioOut = c.radioOut;
        s().clock = 1000;
        shown.clear();
        effects().clear();
        // The bleed-out draw comes first for a second heavy wound.
        const bool bleeds = c.wound == 8;
        fx::seedDraws(bleeds ? std::initializer_list<uint16_t>{0, c.roll} : std::initializer_list<uint16_t>{c.roll});
        const auto before = mt::engine::rng();
        m::dmgApplyUnit(me, c.wound);
        // One draw for the bleed-out when the wound is a second heavy one, plus the radio roll
        // unless the radio is already out. For example, the last case gives 1 + 0 = 1.
        EXPECT_EQ(fx::drawsSince(before), (bleeds ? 1 : 0) + (c.radioOut ? 0 : 1)) << c.what;
        if (c.out) {
            EXPECT_EQ(s().radioOut, 1) << c.what;
            // The radio comes back 7680 ticks after the clock of the hit.
            EXPECT_EQ(s().radioBackTime, 1000 + 7680) << c.what;
            EXPECT_EQ(shown, std::vector<std::string>{fx::combatText(c.text)}) << c.what;
            EXPECT_EQ(effects().front(), (Effect{29, c.ticks})) << c.what;
        } else {
            EXPECT_EQ(s().radioOut, c.radioOut) << c.what;
            EXPECT_TRUE(shown.empty()) << c.what;
        }
    }
}

// Wound 0x4000 kills. The kill drops the player's target, clears its highlight and runs the killed
// event (posture 3). It also moves the dead man from the lead slot, members[0], to members[1].
TEST_F(Damage, ADeathClearsThePlayersTarget) {
    s().target = {{}, foe, nullptr, 0, 40, 0};
    foe->body->flags = m::kObjTargetHighlight;
    foe->mind = m::poolAlloc(s().brainPool);
    foe->mind->team = enemies;
    m::dmgApplyUnit(foe, 0x4000);
    EXPECT_TRUE(isDead(*foe));
    EXPECT_EQ(s().target.kind, -1);
    EXPECT_EQ(s().target.target, nullptr);
    EXPECT_EQ(foe->body->flags & m::kObjTargetHighlight, 0);
    EXPECT_EQ(foe->anim->posture, 3) << "the killed event ran";
    EXPECT_EQ(enemies->members[1], foe) << "a living member took the lead";

    // The dead take nothing more.
    const auto before = mt::engine::rng();
    m::dmgApplyUnit(foe, 4);
    // A null unit is accepted and ignored, like a dead one.
    m::dmgApplyUnit(nullptr, 4);
    EXPECT_EQ(foe->status->heavyWounds, 0);
    EXPECT_EQ(fx::drawsSince(before), 0);
}

TEST_F(Damage, DestroyedObjectsBecomeTheirWrecks) {
    struct Case {
        uint16_t type;
        uint16_t model;  // 0: the box
        uint16_t wreck;
    };
    // The model column is set only for the last row. The other types start on the default box and
    // map to their wreck by type alone.
    const Case cases[] = {{3, 0, 31152}, {6, 0, 34816}, {5, 0, 31296}, {17, 0, 31296}, {4, 27926, 31002}};
    for (const Case& c : cases) {
        WorldObject* o = object(1, 500, 500);
        o->type = c.type;
        o->cover = 30;
        o->strength = 10;
        o->solidity = 127;
        o->body->y = 5000;
        if (c.model) o->model = o->body->model = m::model(c.model);
        effects().clear();
        // Strength 10 less 9 leaves 1: damaged but standing, with no effect.
        m::dmgApplyObject(o, 9);
        EXPECT_EQ(o->strength, 1);
        EXPECT_TRUE(effects().empty());
        // 1 - 9 = -8 destroys it. The object swaps to its wreck, cover drops from 30 to 25 and
        // solidity from 127 to 31, and effect 17 starts. Only model 27926 is also lowered to y 0.
        m::dmgApplyObject(o, 9);
        EXPECT_EQ(m::modelOffset(o->model), c.wreck) << c.type;
        EXPECT_EQ(o->body->model, o->model);
        EXPECT_EQ(o->cover, 25);
        EXPECT_EQ(o->solidity, 31);
        EXPECT_EQ(o->body->y, c.model == 27926 ? 0 : 5000);
        EXPECT_EQ(effectIds(), std::vector<int>{17});
        // The third hit leaves strength at -8 because a destroyed object takes no damage.
        m::dmgApplyObject(o, 9);
        EXPECT_EQ(o->strength, -8) << "the destroyed take no more";
    }
    WorldObject* untouchable = object(2, 600, 600);
    untouchable->cover = 0;
    untouchable->strength = 5;
    // An object with cover 0 takes no damage at all.
    m::dmgApplyObject(untouchable, 9);
    EXPECT_EQ(untouchable->strength, 5);
    // With no object, the wreck shape is the same as for type 3.
    EXPECT_EQ(m::modelOffset(m::wldDestroyedShape(nullptr)), 31152);
}

TEST_F(Damage, AHutGoesUpWithTheGrenadiersTwoExplosions) {
    Team* hidden = team(2, TeamType::VC, 1, {0, 0, 0});
    Unit* g = hidden->members[0];
    s().hiddenGrenadier = g;
    WeaponNode* grenade = arm(g, fx::kWpnGrenade, 1, 0, 16);
    WorldObject* hut = object(0, 700, 700);
    hut->type = 0;
    hut->cover = 100;
    hut->strength = 10;
    s().target = {{}, nullptr, hut, 1, 30, 0};
    // Each launch draws its fuse: type 33 the 256-tick steps (0..3), type
    // 26 (class 12) its duration (0..59) first.
    fx::seedDraws({kFires, 0, kFires, 0, 0});
    // 200 wrecks the hut at once. Because the hut is the player's target, the target is dropped,
    // and the hidden grenadier throws two grenades at it.
    m::dmgApplyObject(hut, 200);
    EXPECT_EQ(m::modelOffset(hut->model), 30826);
    EXPECT_EQ(s().target.kind, -1);
    EXPECT_EQ(s().target.object, nullptr);
    // Slots 0 and 1 hold the two throws, so the first free slot is 2.
    ASSERT_EQ(m::shotFindFree(), 2);
    const auto& first = s().shots[0];
    const auto& second = s().shots[1];
    EXPECT_EQ(first.weaponType, fx::kWpnGrenadeA);
    EXPECT_EQ(second.weaponType, fx::kWpnGrenadeB);
    // Each aims 768 world units short of the hut along -z.
    EXPECT_EQ(first.aim, (Vec3{700 * 256, 0, 700 * 256 - 768}));
    EXPECT_EQ(second.aim, first.aim);
    EXPECT_EQ(first.distance, 0);
    EXPECT_EQ(grenade->type, fx::kWpnGrenade) << "restored";
    EXPECT_EQ(grenade->rounds, 1) << "given back";
    // After the throws, the grenadier is parked 1536000 world units further along -z than the aim
    // point and hidden.
    EXPECT_EQ(g->body->z, 700 * 256 - 768 - 1536000);
    EXPECT_EQ(g->body->flags & mt::game::kObjShown, 0) << "hidden";
    EXPECT_EQ(g->mover->posture, 2);
}

TEST_F(Damage, ThePhantomExplosionGoesOffAtAUnit) {
    Team* hidden = team(2, TeamType::VC, 1, {0, 0, 0});
    Unit* g = hidden->members[0];
    arm(g, fx::kWpnGrenade, 1, 0, 16);
    // fxPhantomExplosion needs s().hiddenGrenadier; without one, no shot is made.
    m::fxPhantomExplosion(me);  // no grenadier yet: nothing
    EXPECT_EQ(m::shotFindFree(), 0);
    s().hiddenGrenadier = g;
    fx::seedDraws({kFires});
    m::fxPhantomExplosion(me);
    EXPECT_EQ(s().shots[0].aim, pos(me));
    // The shot starts 768 world units along -z from the unit and lands on it.
    EXPECT_EQ(s().shots[0].shooterPos, (Vec3{me->body->x, me->body->y, me->body->z - 768}));
    resolve();
    EXPECT_TRUE(isDead(*me)) << "row 51 kills at the blast's centre";
}

TEST_F(Damage, TrapsWoundAtRandom) {
    struct Case {
        uint16_t roll;
        int16_t difficulty3;
        uint16_t wounds;
        uint8_t light;
    };
    // Rolls up to 15 become 21 (odd) or 23 (even): row 18 of band 1.
    const Case cases[] = {{3, 1, 0x1, 1}, {4, 1, 0x1, 1}, {16, 1, 0x1, 1}, {40, 1, 0, 0}, {3, 0, 0, 0}};
    for (const Case& c : cases) {
        *me->status = {};
        me->status->classWord = kNoWoundEvent;
        s().difficulty[3] = c.difficulty3;
        fx::seedDraws({c.roll});
        m::combatRandomWound(me);
        EXPECT_EQ(me->status->wounds, c.wounds) << c.roll;
        EXPECT_EQ(me->status->lightWounds, c.light) << c.roll;
    }
}

TEST_F(Damage, AimScatterGrowsWithWoundedLegsAndShrinksWithSkill) {
    struct Case {
        uint8_t skill5;
        uint16_t legs;
        std::initializer_list<uint16_t> draws;  // e, f, then the two sign rolls
        int dx, dz;                             // distance units
    };
    // Every row fits offsets of three times the draw taken modulo d, negated when its sign roll is
    // under 50. In the first row, 3 × (8 mod 9) = 24 becomes -24 after sign roll 10, and 3 × 5 =
    // 15 stays positive after 60. The 0x40 wound raises d from 9 to 19, and skill 200 lowers it to
    // 1, so both offsets are 0.
    const Case cases[] = {
        {50, 0, {8, 5, 10, 60}, -24, 15},    // d = 9
        {50, 0x40, {18, 9, 50, 49}, 54, -27},  // d = 19
        {200, 0, {7, 7, 0, 0}, 0, 0},          // d at least 1
    };
    for (const Case& c : cases) {
        me->status->personnel[5] = c.skill5;
        me->status->wounds = c.legs;
        Vec3 aim = {1000, 7, 2000};
        fx::seedDraws(c.draws);
        m::shotScatter(aim, me);
        // Offsets are in distance units of 256 world units each; y is never scattered.
        EXPECT_EQ(aim, (Vec3{1000 + c.dx * 256, 7, 2000 + c.dz * 256})) << int(c.skill5);
    }
}

}  // namespace

}  // namespace combattest
