// What a resolved shot does to its victims: the wound table's sections by
// range band, the difficulty rules, the observer and the statistics; blasts
// of more than sixteen, craft that shots leave alone, cones and typed
// targets.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/services.h"

namespace combattest {

namespace {

class Resolution : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 2, {100, 0, 100});
        me = squad->members[0];
        mate = squad->members[1];
        place(mate, {100, 0, 300});
        enemies = team(1, TeamType::VC, 2, {100, 0, 140}, true);
        foe = enemies->members[0];
        place(enemies->members[1], {100, 0, 900});
    }
    // One direct shot, resolved: draws are the misfire roll, the hit roll 0
    // and then `more`.
    void directShot(Unit* shooter, Unit* victim, int type, uint8_t mode, int distance, std::vector<uint16_t> more) {
        WeaponNode* w = arm(shooter, type, 20, 0, mode);
        std::vector<uint16_t> draws = {kFires, 0};
        draws.insert(draws.end(), more.begin(), more.end());
        fx::seedDraws(draws);
        m::shotFire(shooter, victim, pos(victim), 0, w, distance, 0);
        resolve();
    }
    Team* squad = nullptr;
    Unit* me = nullptr;
    Unit* mate = nullptr;
    Team* enemies = nullptr;
    Unit* foe = nullptr;
};

TEST_F(Resolution, BulletWoundsByVictimAndDifficulty) {
    enum Who { Enemy, PointMan, Mate };
    struct Case {
        const char* what;
        Who who;
        int type;
        uint8_t mode;
        int distance;
        int16_t difficulty1, difficulty3;
        uint16_t roll;
        uint16_t wounds;  // the victim's wound word afterwards
        int observed;     // the wound the observer heard of; -2 none
    };
    const Case cases[] = {
        {"enemy, +15 for difficulty 1", Enemy, fx::kWpnRifle, 1, 50, 1, 1, 20, 0x10, 0x10},
        {"enemy, automatic +40 and +15", Enemy, fx::kWpnSmg, 4, 50, 1, 1, 20, 0, -2},
        {"enemy, difficulty 1 at 0 kills outright", Enemy, fx::kWpnRifle, 1, 50, 0, 1, 99, 0x4000, 0x4000},
        {"point man, -15 for difficulty 3", PointMan, fx::kWpnPistol, 1, 10, 1, 1, 25, 0x40, 0x40},
        {"point man, difficulty 3 at 0: suppression only", PointMan, fx::kWpnPistol, 1, 10, 1, 0, 25, 0, -2},
        {"point man, difficulty 3 at 0 keeps a near miss", PointMan, fx::kWpnPistol, 1, 10, 1, 0, 70, 0, -2},
        {"point man, difficulty 3 at 2", PointMan, fx::kWpnPistol, 1, 10, 1, 2, 10, 0x40, 0x40},
        {"another member", Mate, fx::kWpnPistol, 1, 10, 1, 0, 3, 0x4000, 0x4000},
        {"medium range reads band 1", Mate, fx::kWpnMg, 4, 150, 1, 0, 5, 0x4, 0x4},
        {"long range reads band 2", Mate, fx::kWpnMg, 4, 400, 1, 0, 5, 0x20, 0x20},
    };
    for (const Case& c : cases) {
        hits.clear();
        m::combatReset();
        for (Unit* u : {me, mate, foe}) *u->status = {};
        s().difficulty[1] = c.difficulty1;
        s().difficulty[3] = c.difficulty3;
        Unit* victim = c.who == Enemy ? foe : c.who == PointMan ? me : mate;
        Unit* shooter = c.who == Enemy ? me : foe;
        directShot(shooter, victim, c.type, c.mode, c.distance, {c.roll, 0, 0, 0, 0});
        EXPECT_EQ(victim->status->wounds, c.wounds) << c.what;
        if (c.observed == -2) {
            EXPECT_TRUE(hits.empty()) << c.what;
        } else {
            EXPECT_EQ(hits, (std::vector<Hit>{{victim, c.observed}})) << c.what;
        }
        EXPECT_EQ(m::shotFindFree(), 0) << "the slot is free again: " << c.what;
    }
}

TEST_F(Resolution, ANearMissOnlySoundsAndASuppressionPinsDown) {
    s().difficulty[1] = 1;
    directShot(me, foe, fx::kWpnRifle, 1, 50, {60});  // 60 + 15 = 75: a near miss
    EXPECT_EQ(foe->status->wounds, 0);
    // The launch sound of the rifle's single shot, then the near miss.
    EXPECT_EQ(effectIds(), (std::vector<int>{fx::launchSound(1) + 1, 12}));
    EXPECT_FALSE(foe->mind->flags & mt::game::Brain::kSuppressed);

    effects().clear();
    directShot(me, foe, fx::kWpnRifle, 1, 50, {30, 100});  // 45: suppression, timer 1280 + 100
    EXPECT_TRUE(foe->mind->flags & mt::game::Brain::kSuppressed);
    EXPECT_EQ(foe->mind->suppressTimer, 1380);
    EXPECT_EQ(foe->mover->posture, 2);
}

TEST_F(Resolution, ExplosiveWoundsByClassAndBand) {
    struct Case {
        const char* what;
        int type;
        uint8_t mode;
        int distance;  // from the aim point (the blast radius is 8 or 10)
        uint16_t roll;
        uint16_t wounds;
    };
    const Case cases[] = {
        {"class 11 close: row 51 without a roll", fx::kWpnGrenade, 16, 2, 99, 0x4000},
        {"class 11 farther: row 68 with roll 0", fx::kWpnGrenade, 16, 6, 99, 0x80},
        {"class 7: the roll + 10 + 25 for an enemy", fx::kWpnFrag, 16, 5, 10, 0x100},
        {"class 7: capped at 100", fx::kWpnFrag, 16, 5, 90, 0},
        {"class 13 rolls 1", fx::kWpnRocket, 8, 7, 90, 0x80},
    };
    s().difficulty[1] = 1;
    for (const Case& c : cases) {
        m::combatReset();
        *foe->status = {};
        *foe->anim = {};
        enemies->members = {foe, enemies->members[0] == foe ? enemies->members[1] : enemies->members[0]};
        s().counters = {};
        WeaponNode* w = arm(me, c.type, 1, 0, c.mode);
        const Vec3 aim = {foe->body->x + c.distance * 256, 0, foe->body->z};
        fx::seedDraws({kFires, c.roll, 0, 0, 0, 0});
        m::shotFire(me, foe, aim, 0, w, 40, 0);
        resolve();
        EXPECT_EQ(foe->status->wounds, c.wounds) << c.what;
        const bool counted = c.wounds != 0 && c.mode != 8;
        EXPECT_EQ(s().counters.explosiveHits, counted ? 1 : 0) << c.what;
    }
}

TEST_F(Resolution, ABlastTakesOnlyTheFirstSixteenVictims) {
    Team* a = team(2, TeamType::NVA, 8, {500, 0, 500});
    Team* b = team(3, TeamType::NVA, 8, {500, 0, 500});
    Team* c = team(4, TeamType::NVA, 1, {500, 0, 500});
    WeaponNode* grenade = arm(foe, fx::kWpnGrenade, 1, 0, 16);
    fx::seedDraws({kFires});
    // Members stand 500..507 along x: all within 4 of 503, band 0.
    m::shotFire(foe, nullptr, {503 * 256, 0, 500 * 256}, 0, grenade, 30, 3);
    resolve();
    for (Unit* u : a->members) EXPECT_TRUE(isDead(*u));
    for (Unit* u : b->members) EXPECT_TRUE(isDead(*u));
    EXPECT_FALSE(isDead(*c->members[0])) << "the seventeenth";
}

TEST_F(Resolution, ShotsLeaveCraftAlone) {
    Team* helo = team(2, TeamType::Helo, 2, {500, 0, 500});
    WeaponNode* grenade = arm(foe, fx::kWpnGrenade, 1, 0, 16);
    fx::seedDraws({kFires});
    const auto before = mt::engine::rng();
    m::shotFire(foe, helo->members[0], {500 * 256, 0, 500 * 256}, 0, grenade, 30, 2);
    resolve();
    EXPECT_EQ(helo->members[0]->status->wounds, 0);
    EXPECT_EQ(helo->members[1]->status->wounds, 0);
    EXPECT_EQ(m::shotFindFree(), 0);
    EXPECT_EQ(fx::drawsSince(before), 1) << "the misfire roll only: no craft is rolled for";
}

TEST_F(Resolution, TheSquadsHitsCountTheRoundsThatHit) {
    s().difficulty[1] = 1;
    // A burst of 3 wounds: 1 + a draw of 0..2 rounds hit.
    directShot(me, foe, fx::kWpnSmg, 2, 40, {20, 2});
    EXPECT_EQ(foe->status->wounds, 0x10);
    EXPECT_EQ(s().counters.roundsFired, 3);
    EXPECT_EQ(s().counters.roundsHit, 3);
    // A near miss counts nothing.
    s().counters = {};
    directShot(me, foe, fx::kWpnSmg, 2, 40, {90, 2});
    EXPECT_EQ(s().counters.roundsHit, 0);
}

TEST_F(Resolution, TheConeTakesTheNearestInLineOfFire) {
    // The enemy fires along his heading (0: +z) at no target; the squad's
    // point man stands 160 ahead, his mate 200 ahead, someone else off line.
    place(foe, {100, 0, 0});
    foe->body->heading = 0;
    place(me, {100, 0, 160});
    place(mate, {100, 0, 200});
    place(enemies->members[1], {400, 0, 160});
    WeaponNode* pistol = arm(foe, fx::kWpnMg, 20, 0, 4);
    m::gd().weapons[fx::kWpnMg].v[0] = 16;  // a chance of 5 + 15: not looked at by the cone
    s().difficulty[3] = 1;
    fx::seedDraws({kFires, 3, 3});
    m::shotFire(foe, nullptr, {100 * 256, 0, 300 * 256}, 0, pistol, 300, 3);
    resolve();
    // Band 2: roll 3 - 15 for the point man -> 0: light leg 2; the mate is
    // farther than the nearest so far and is passed over.
    EXPECT_EQ(me->status->wounds, 0x20);
    EXPECT_EQ(mate->status->wounds, 0);
    EXPECT_EQ(enemies->members[1]->status->wounds, 0);
}

TEST_F(Resolution, TargetsAreTyped) {
    WorldObject* hut = object(0, 100, 200);
    hut->cover = 100;
    hut->strength = 50;
    WeaponNode* rifle = arm(me, fx::kWpnRifle, 20, 0, 2);  // a burst: 3 rounds, 6 damage
    fx::seedDraws({kFires, 0});
    m::shotFire(me, hut, pos(me), 0, rifle, 50, 1);
    resolve();
    EXPECT_EQ(hut->strength, 44);

    // A world object outside the world's list is never resolved, nor rolled for.
    WorldObject stray = *hut;
    fx::seedDraws({kFires});
    m::shotFire(me, &stray, pos(me), 0, rifle, 50, 1);
    auto before = mt::engine::rng();
    resolve();
    EXPECT_EQ(stray.strength, 44);
    EXPECT_EQ(fx::drawsSince(before), 0);

    // A unit aimed at with hit kind 1 (the sniping shot) wounds nobody.
    fx::seedDraws({kFires});
    m::shotFire(me, foe, pos(foe), 0, rifle, 50, 1);
    before = mt::engine::rng();
    resolve();
    EXPECT_EQ(foe->status->wounds, 0);
    EXPECT_EQ(fx::drawsSince(before), 0);
    EXPECT_EQ(m::shotFindFree(), 0);
}

}  // namespace

}  // namespace combattest
