// Firing and resolving shots: slots, misfires, rounds and statistics, the
// direct shot's hit chance, blasts, cones and the typed targets.
#include <gtest/gtest.h>

#include <functional>

#include "combat_rig.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/services.h"

namespace combattest {

namespace {

class Shots : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 4, {100, 0, 100});
        me = squad->members[0];
        enemies = team(1, TeamType::VC, 2, {150, 0, 100}, true);
        foe = enemies->members[0];
    }
    Team* squad = nullptr;
    Unit* me = nullptr;
    Team* enemies = nullptr;
    Unit* foe = nullptr;
};

TEST_F(Shots, MisfiresAtTheReliabilityThresholdOfAtLeastOne) {
    struct Case {
        int16_t reliability;
        uint16_t roll;
        bool misfire;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, true}, {0, 2, false}, {1, 1, true}, {2, 1, true},
                          {2, 2, false}, {6, 3, true}, {6, 4, false}, {0x1FF, 127, true}};
    for (const Case& c : cases) {
        m::combatReset();
        s().counters = {};
        m::gd().weapons[fx::kWpnRifle].v[12] = c.reliability;
        WeaponNode* w = arm(me, fx::kWpnRifle, 5, 0, 1);
        fx::seedDraws({c.roll});
        m::shotFire(me, foe, pos(foe), 0, w, 50, 0);
        // The misfire jams the rifle; its launch reports the jam to the point
        // man and clears it.
        EXPECT_EQ(w->jam, 0) << c.reliability << " " << c.roll;
        const bool reported = !shown.empty() && shown.back() == fx::ordnanceText(m::kJamText);
        EXPECT_EQ(reported, c.misfire) << c.reliability << " " << c.roll;
        shown.clear();
        EXPECT_EQ(w->rounds, 4);
        EXPECT_EQ(m::shotFindFree(), c.misfire ? 0 : 1) << "a misfire takes no slot";
        EXPECT_EQ(s().counters.roundsFired, c.misfire ? 0 : 1) << "a misfire counts nothing";
    }
}

TEST_F(Shots, ABurstWithTwoRoundsLeftSpendsBoth) {
    WeaponNode* w = arm(me, fx::kWpnSmg, 2, 1, 2);
    fx::seedDraws({kFires});
    m::shotFire(me, foe, pos(foe), 0, w, 50, 0);
    const auto& shot = s().shots[0];
    EXPECT_EQ(shot.free, 0);
    EXPECT_EQ(shot.rounds, 2);
    EXPECT_EQ(shot.fireMode, 2);
    EXPECT_EQ(w->rounds, 0);
    EXPECT_EQ(s().counters.roundsFired, 2);
    EXPECT_EQ(shot.shooter, me);
    EXPECT_EQ(shot.target, foe);
    EXPECT_EQ(shot.object, nullptr);
}

TEST_F(Shots, WithEverySlotBusyNothingHappens) {
    for (auto& shot : s().shots) shot.free = 0;
    WeaponNode* w = arm(me, fx::kWpnRifle, 5);
    const auto before = mt::engine::rng();
    m::shotFire(me, foe, pos(foe), 0, w, 50, 0);
    EXPECT_EQ(w->rounds, 5);
    EXPECT_EQ(fx::drawsSince(before), 0);
    EXPECT_EQ(s().counters.roundsFired, 0);
}

TEST_F(Shots, OnlyTheSquadsShotsAreCounted) {
    struct Case {
        int type;
        uint8_t mode;
        int16_t roundsFired, explosivesFired;
    };
    const Case cases[] = {
        {fx::kWpnGrenade, 16, 0, 1},
        {fx::kWpnSatchel, 16, 1, 0},  // the satchel counts as a round
        {fx::kWpnLauncher, 8, 1, 0},  // the launcher rifle as well, in any mode
        {fx::kWpnRocket, 8, 1, 0},    // and any explosive fired as a launcher
        {fx::kWpnMg, 4, 20, 0},
    };
    for (const Case& c : cases) {
        m::combatReset();
        s().counters = {};
        WeaponNode* w = arm(me, c.type, 30, 0, c.mode);
        fx::seedDraws({kFires});
        m::shotFire(me, foe, pos(foe), 0, w, 50, 0);
        EXPECT_EQ(s().counters.roundsFired, c.roundsFired) << c.type;
        EXPECT_EQ(s().counters.explosivesFired, c.explosivesFired) << c.type;
    }
    s().counters = {};
    WeaponNode* theirs = arm(foe, fx::kWpnMg, 30);
    fx::seedDraws({kFires});
    m::shotFire(foe, me, pos(me), 0, theirs, 50, 0);
    EXPECT_EQ(s().counters, mt::game::mission::MissionCounters{});
}

// The hit chance by the roll at which a direct shot still hits: the
// chance's value hits, one more misses.
class HitChance : public Shots {
   protected:
    // One shot of the point man at the enemy leader after `dress`; true
    // when it hit (the enemy dies: difficulty value 1 at 0 kills outright).
    bool hits(uint16_t roll, int distance, int cover, const std::function<void()>& dress, int type, uint8_t mode) {
        m::combatReset();
        me->status->personnel = {};
        me->status->personnel[0] = 50;
        me->status->wounds = 0;
        *me->mover = {};
        *foe->mover = {};
        *foe->status = {};
        foe->anim->posture = 0;
        s().difficulty[1] = 0;
        WeaponNode* w = arm(me, type, 5, 0, mode);
        dress();
        fx::seedDraws({kFires, roll, 0});
        m::shotFire(me, foe, pos(foe), cover, w, distance, 0);
        resolve();
        return isDead(*foe);
    }
    // The roll at which it stops hitting, minus one; -1 when roll 0 misses.
    int chance(int distance, int cover, const std::function<void()>& dress, int type = fx::kWpnRifle,
               uint8_t mode = 1) {
        for (int roll = 0; roll <= 100; ++roll)
            if (!hits(uint16_t(roll), distance, cover, dress, type, mode)) return roll - 1;
        return 100;
    }
};

TEST_F(HitChance, EachTermMovesTheChance) {
    const auto nothing = [] {};
    struct Case {
        const char* what;
        int distance, cover;
        std::function<void()> dress;
        int type;
        uint8_t mode;
        int expected;
    };
    Status* my = me->status;
    Mover* mine = me->mover;
    Mover* theirs = foe->mover;
    const Case cases[] = {
        {"skill byte 0, single shot", 50, 0, nothing, fx::kWpnRifle, 1, 45},
        {"burst", 50, 0, nothing, fx::kWpnRifle, 2, 50},
        {"automatic", 50, 0, nothing, fx::kWpnRifle, 4, 65},
        {"medium range", 100, 0, nothing, fx::kWpnRifle, 1, 35},
        {"long range", 300, 0, nothing, fx::kWpnRifle, 1, 25},
        {"wounded legs", 50, 0, [my] { my->wounds = 0x40; }, fx::kWpnRifle, 1, 35},
        {"cover 75", 50, 75, nothing, fx::kWpnRifle, 1, 15},
        {"cover 50", 50, 50, nothing, fx::kWpnRifle, 1, 35},
        {"cover 25", 50, 25, nothing, fx::kWpnRifle, 1, 40},
        {"cover 24", 50, 24, nothing, fx::kWpnRifle, 1, 45},
        {"crouching", 50, 0, [mine] { mine->posture = 1; }, fx::kWpnRifle, 1, 50},
        {"prone", 50, 0, [mine] { mine->posture = 2; }, fx::kWpnRifle, 1, 55},
        {"walking", 50, 0, [mine] { mine->moveMode = 1; }, fx::kWpnRifle, 1, 40},
        {"running", 50, 0, [mine] { mine->moveMode = 2; }, fx::kWpnRifle, 1, 35},
        {"target walking", 50, 0, [theirs] { theirs->moveMode = 1; }, fx::kWpnRifle, 1, 43},
        {"target running", 50, 0, [theirs] { theirs->moveMode = 2; }, fx::kWpnRifle, 1, 40},
        {"target crouching", 50, 0, [theirs] { theirs->posture = 1; }, fx::kWpnRifle, 1, 50},
        {"target prone", 50, 0, [theirs] { theirs->posture = 2; }, fx::kWpnRifle, 1, 35},
        {"skill byte 8 at 60", 50, 0, [my] { my->personnel[8] = 60; }, fx::kWpnRifle, 1, 75},
        {"skill byte 8 at 30", 50, 0, [my] { my->personnel[8] = 30; }, fx::kWpnRifle, 1, 55},
        {"skill byte 8 at 29", 50, 0, [my] { my->personnel[8] = 29; }, fx::kWpnRifle, 1, 45},
        {"class 0 reads byte 1", 10, 0, [my] { my->personnel[1] = 30; }, fx::kWpnPistol, 1, 25},
        {"class 3 reads byte 4", 50, 0, [my] { my->personnel[4] = 70; }, fx::kWpnMg, 4, 85},
        {"class 15 reads byte 3", 0, 0, [my] { my->personnel[3] = 20; }, fx::kWpnKnife, 32, 20},
        {"clamped at 90", 50, 0, [my] { my->personnel[8] = 90; my->personnel[0] = 90; }, fx::kWpnRifle, 4, 90},
        {"clamped at 0: only roll 0 hits", 300, 80, nothing, fx::kWpnRifle, 1, 0},
        // Outside mode 8 the launcher rifle reads row 1's medium and maximum
        // ranges (300, 600) as its limits: 150 is short range, not medium.
        {"launcher rifle, single", 150, 0, nothing, fx::kWpnLauncher, 1, 45},
    };
    for (const Case& c : cases) EXPECT_EQ(chance(c.distance, c.cover, c.dress, c.type, c.mode), c.expected) << c.what;
}

TEST_F(HitChance, ThrowersReachFurtherWithStrength) {
    // The frag grenade (class 7, byte 4) thrown at 30, beyond its short 20:
    // band 1 unless byte 9 lengthens the limits.
    Status* my = me->status;
    const auto base = [my](int strength) {
        return [my, strength] {
            my->personnel[4] = 50;
            my->personnel[9] = uint8_t(strength);
        };
    };
    m::gd().weapons[fx::kWpnFrag].v[7] = 0;  // resolved as a direct shot, not a blast
    EXPECT_EQ(chance(28, 0, base(0), fx::kWpnFrag, 16), 40) << "short 20";
    EXPECT_EQ(chance(28, 0, base(30), fx::kWpnFrag, 16), 50) << "short 29";
    EXPECT_EQ(chance(60, 0, base(0), fx::kWpnFrag, 16), 30) << "medium 40";
    EXPECT_EQ(chance(60, 0, base(30), fx::kWpnFrag, 16), 40) << "medium 67";
    EXPECT_EQ(chance(40, 0, base(60), fx::kWpnFrag, 16), 50) << "short 41";
}

}  // namespace

}  // namespace combattest
