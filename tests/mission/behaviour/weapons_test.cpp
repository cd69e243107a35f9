// The weapon rule book: fire modes, the AI's mode choice, reloads, range
// bands, weapon and grenade selection, and carried tools.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/combat.h"

namespace combattest {

namespace {

constexpr int kTestRow = 20;  // a weapon row the cases dress

class Weapons : public CombatTest {
   protected:
    // One squad soldier is made on first use, so each arm call in a test adds to the same loadout.
    Unit* soldier() {
        if (!soldier_) soldier_ = team(0, TeamType::Squad, 1)->members[0];
        return soldier_;
    }
    // The fire-mode set goes into column 6 of the test row. The soldier is then armed with 5
    // rounds, one magazine and the given mode, and the counter is set afterwards.
    WeaponNode* withSet(int set, uint8_t mode = 1, uint8_t counter = 0) {
        m::gd().weapons[kTestRow].v[6] = int16_t(set);
        WeaponNode* w = arm(soldier(), kTestRow, 5, 1, mode);
        w->counter = counter;
        return w;
    }
    Unit* soldier_ = nullptr;
};

TEST_F(Weapons, NextFireModeTriesOnlyTheNextBitBeforeWrapping) {
    struct Case {
        int set, mode, next;
    };
    // Only the bit above the current mode is tried. If it is not in the set, the mode wraps: set 5
    // from mode 1 gives 1, set 8 from 8 gives 8, and set 16 from 16 gives 0. Set 0x113 acts on its
    // low bits, so 2 goes to 1.
    const Case cases[] = {
        {3, 1, 2}, {3, 2, 1},  {7, 2, 4},  {7, 4, 1}, {15, 4, 8}, {15, 8, 1}, {12, 4, 8},
        {8, 8, 8}, {16, 16, 0}, {4, 4, 4}, {6, 1, 2}, {5, 1, 1},  {0x113, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m::wpnNextRof(withSet(c.set, uint8_t(c.mode))), c.next) << "set " << c.set << " mode " << c.mode;
    }
    EXPECT_EQ(m::wpnNextRof(nullptr), 0);
}

TEST_F(Weapons, TheAiPicksItsFireModeBySetAndOneDraw) {
    struct Case {
        int set;
        int draw;  // -1: no draw taken
        uint8_t counter;
        int mode;
    };
    // Set 3 gives 2 for draws up to 16 and 1 at 17. Set 7 gives 4 at draw 2, 2 from 3 to 16, and 1
    // at 17. A single-bit set takes no draw and returns that bit.
    const Case cases[] = {
        {3, 17, 0, 1},  {3, 16, 0, 2},  {4, -1, 0, 4},  {6, 16, 0, 2},  {6, 17, 0, 4},  {7, 2, 0, 4},
        {7, 3, 0, 2},   {7, 16, 0, 2},  {7, 17, 0, 1},  {15, 2, 0, 4},  {15, 10, 0, 2}, {15, 11, 3, 2},
        {15, 16, 2, 8}, {15, 17, 0, 1}, {2, -1, 0, 1},  {8, -1, 0, 8},  {16, -1, 0, 16}, {32, -1, 0, 32},
        {0x107, 17, 0, 1},  // only the low byte of the set counts
    };
    for (const Case& c : cases) {
        WeaponNode* w = withSet(c.set, 1, c.counter);
        // A no-draw case still seeds a value, so drawsSince can show that none was taken.
        fx::seedDraws({uint16_t(c.draw < 0 ? 0 : c.draw)});
        const auto before = mt::engine::rng();
        EXPECT_EQ(m::wpnAiPickRof(w), c.mode) << "set " << c.set << " draw " << c.draw;
        EXPECT_EQ(fx::drawsSince(before), c.draw < 0 ? 0 : 1) << "set " << c.set;
    }
}

TEST_F(Weapons, ReloadsFollowTheDifficultyValues) {
    struct Case {
        int16_t magazinesRunOut;  // difficulty value 0
        int16_t magazines;
        int16_t roundsAfter, magazinesAfter;
        uint8_t counterAfter;
    };
    // With difficulty 0 at 1, a reload fills 20 rounds and uses a magazine, or changes nothing if
    // none is left. At 0 it fills 20 and leaves the magazine count alone, even at 0. The launcher
    // counter is reset only on a reload that happens.
    const Case cases[] = {
        {1, 2, 20, 1, 0},
        {1, 0, 0, 0, 3},  // no magazine left: nothing changes, the launcher counter neither
        {0, 2, 20, 2, 0},
        {0, 0, 20, 0, 0},
    };
    for (const Case& c : cases) {
        s().difficulty[0] = c.magazinesRunOut;
        WeaponNode* w = arm(soldier(), fx::kWpnRifle, 0, c.magazines);
        w->counter = 3;
        m::wpnReload(w);
        EXPECT_EQ(w->rounds, c.roundsAfter) << c.magazinesRunOut << "/" << c.magazines;
        EXPECT_EQ(w->magazines, c.magazinesAfter) << c.magazinesRunOut << "/" << c.magazines;
        EXPECT_EQ(w->counter, c.counterAfter) << c.magazinesRunOut << "/" << c.magazines;
    }
}

TEST_F(Weapons, TheReloadTimerWaitsTheWeaponsTimeOnlyWhenAsked) {
    s().clock = 1000;
    WeaponNode* w = arm(soldier(), fx::kWpnRifle, 0, 1);
    int timer = 7;
    s().difficulty[4] = 1;
    // Difficulty 4 at 1 sets the timer to the clock plus the weapon's reload time; at 0 it is the
    // clock plus 64. With no magazine the timer is left as it was.
    m::wpnSetReloadTimer(w, timer);
    EXPECT_EQ(timer, 1000 + fx::kReloadTime);
    s().difficulty[4] = 0;
    m::wpnSetReloadTimer(w, timer);
    EXPECT_EQ(timer, 1000 + 64);
    w->magazines = 0;
    timer = 7;
    m::wpnSetReloadTimer(w, timer);
    EXPECT_EQ(timer, 7) << "no magazine left";
}

TEST_F(Weapons, RangeBandsEndAtEachLimit) {
    WeaponNode* w = arm(soldier(), fx::kWpnRifle, 1);  // 100 / 300 / 600
    // The rifle's limits 100, 300 and 600 split the distance into bands 0 to 3, with each limit
    // starting the next band. Being in range still holds at exactly 600.
    const std::pair<int, int> cases[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {599, 2}, {600, 3}, {5000, 3}};
    for (auto [d, band] : cases) EXPECT_EQ(m::wpnRangeBand(w, d), band) << d;
    EXPECT_TRUE(m::wpnInRange(600, w));
    EXPECT_FALSE(m::wpnInRange(601, w));
}

TEST_F(Weapons, SpendingRoundsStopsAtZeroAndCountsLauncherRounds) {
    WeaponNode* w = arm(soldier(), fx::kWpnLauncher, 2);
    // Spending 3 of 2 rounds leaves 0, not a negative count. With a third argument of 2 the
    // counter stays 0, and with 8 it goes up by one.
    EXPECT_EQ(m::wpnSpendRounds(w, 3, 2), 0);
    EXPECT_EQ(w->counter, 0);
    m::wpnSpendRounds(w, 1, 8);
    EXPECT_EQ(w->counter, 1);
}

TEST_F(Weapons, NextWeaponSkipsGrenadesButNotTheSatchel) {
    Unit* u = soldier();
    WeaponNode* rifle = arm(u, fx::kWpnRifle, 1);
    arm(u, fx::kWpnGrenade, 1);
    WeaponNode* satchel = arm(u, fx::kWpnSatchel, 1);
    WeaponNode* mg = arm(u, fx::kWpnMg, 1);
    // Starting from the rifle, the step skips the grenade but lands on the satchel, then the mg,
    // then wraps to the rifle. wpnNextItem gives the node after the first.
    m::wpnSelectNextWeapon(u);
    EXPECT_EQ(u->loadout->current, satchel);
    m::wpnSelectNextWeapon(u);
    EXPECT_EQ(u->loadout->current, mg);
    m::wpnSelectNextWeapon(u);
    EXPECT_EQ(u->loadout->current, rifle) << "wraps to the head";
    EXPECT_EQ(m::wpnNextItem(u), u->loadout->first->next);
}

TEST_F(Weapons, NextWeaponOnGrenadesOnlyEndsAfterOneWalk) {
    Unit* u = soldier();
    WeaponNode* a = arm(u, fx::kWpnGrenade, 1);
    arm(u, fx::kWpnFrag, 1);
    u->loadout->current = a;
    // With two grenades, the walk takes two steps and comes back to a.
    m::wpnSelectNextWeapon(u);
    EXPECT_EQ(u->loadout->current, a) << "two steps over a list of two";

    u->loadout->current = nullptr;
    m::wpnSelectNextWeapon(u);
    EXPECT_EQ(u->loadout->current, nullptr) << "nothing without a current weapon";
    u->loadout->current = a;
    u->loadout->first = nullptr;
    m::wpnSelectNextWeapon(u);
    EXPECT_EQ(u->loadout->current, nullptr) << "an empty list";
}

TEST_F(Weapons, NextGrenadeSkipsTheSatchelAndKeepsALoneGrenade) {
    Unit* u = soldier();
    WeaponNode* rifle = arm(u, fx::kWpnRifle, 1);
    WeaponNode* grenade = arm(u, fx::kWpnGrenade, 1);
    arm(u, fx::kWpnSatchel, 1);
    WeaponNode* frag = arm(u, fx::kWpnFrag, 1);
    // From an empty second slot the step finds the frag, then wraps past the satchel to the
    // grenade. The current weapon stays the rifle.
    m::wpnSelectNextGrenade(u);
    EXPECT_EQ(u->loadout->second, frag);
    m::wpnSelectNextGrenade(u);
    EXPECT_EQ(u->loadout->second, grenade);
    EXPECT_EQ(u->loadout->current, rifle);

    // Once the frag counts as a satchel, only one grenade remains, so the step returns to it.
    frag->type = fx::kWpnSatchel;
    m::wpnSelectNextGrenade(u);
    EXPECT_EQ(u->loadout->second, grenade) << "back to itself";
    WeaponNode stray;  // a selected grenade missing from the list ends the walk
    stray.type = fx::kWpnGrenade;
    u->loadout->second = &stray;
    m::wpnSelectNextGrenade(u);
    EXPECT_EQ(u->loadout->second, grenade);
}

TEST_F(Weapons, ChoosingByRange) {
    Unit* u = soldier();
    WeaponNode* pistol = arm(u, fx::kWpnPistol, 1);      // 100
    WeaponNode* smg = arm(u, fx::kWpnSmg, 0, 1);          // 300
    WeaponNode* rifle = arm(u, fx::kWpnRifle, 0, 0);      // 600, empty
    WeaponNode* grenade = arm(u, fx::kWpnGrenade, 1);     // 80, thrown
    WeaponNode* mg = arm(u, fx::kWpnMg, 1);               // 800
    // At 90 the pistol, smg and mg all reach, and the last of them in the list wins. A weapon
    // counts while it has rounds or a magazine: the smg with one magazine counts, while the rifle
    // and the mg with no rounds do not.
    m::wpnSelectForRange(u, 90);
    EXPECT_EQ(u->loadout->current, mg) << "the last that reaches";
    m::wpnSelectForRange(u, 700);
    EXPECT_EQ(u->loadout->current, mg);
    mg->rounds = 0;
    u->loadout->current = pistol;
    m::wpnSelectForRange(u, 250);
    EXPECT_EQ(u->loadout->current, smg) << "the empty rifle and mg are left out";

    EXPECT_TRUE(m::wpnSelectLongest(u));
    EXPECT_EQ(u->loadout->current, smg) << "the mg and rifle are empty";
    mg->magazines = 1;
    rifle->rounds = 1;
    // A magazine for the mg, or a round for the rifle, makes each count again, and the mg's 800 is
    // the longest.
    EXPECT_TRUE(m::wpnSelectLongest(u));
    EXPECT_EQ(u->loadout->current, mg);

    // The best range comes from the current weapon, here the mg at 800. The "below" check is
    // strict and the "has" check includes the limit. With no current weapon the grenade in the
    // second slot gives 80, and with neither the range is 0.
    EXPECT_EQ(m::wpnBestRange(u), 800);
    EXPECT_FALSE(m::wpnBestRangeBelow(u, 800));
    EXPECT_TRUE(m::wpnBestRangeBelow(u, 801));
    EXPECT_TRUE(m::wpnHasRange(u, 800));
    EXPECT_FALSE(m::wpnHasRange(u, 801));
    u->loadout->current = nullptr;
    u->loadout->second = grenade;
    EXPECT_EQ(m::wpnBestRange(u), 80);
    u->loadout->second = nullptr;
    EXPECT_EQ(m::wpnBestRange(u), 0);
    EXPECT_TRUE(m::wpnBestRangeBelow(u, 1));
    EXPECT_FALSE(m::wpnBestRangeBelow(u, 0));
}

TEST_F(Weapons, TheLongestLeavesOutTheGrenadeAndEmptyWeapons) {
    Unit* u = soldier();
    WeaponNode* pistol = arm(u, fx::kWpnPistol, 1);
    WeaponNode* knife = arm(u, fx::kWpnKnife, 1);
    // Even with its row's range raised to 5000, the grenade is not chosen. When the pistol and
    // knife are both empty the result is false and the current weapon is kept.
    m::gd().weapons[fx::kWpnGrenade].v[4] = 5000;
    arm(u, fx::kWpnGrenade, 1);
    EXPECT_TRUE(m::wpnSelectLongest(u));
    EXPECT_EQ(u->loadout->current, pistol);
    pistol->rounds = 0;
    knife->rounds = 0;
    EXPECT_FALSE(m::wpnSelectLongest(u));
    EXPECT_EQ(u->loadout->current, pistol) << "kept";
}

TEST_F(Weapons, ToolsAreCountedAndSpentFromTheFirstThatHasAny) {
    Unit* u = soldier();
    ItemNode* a = give(u, 1, 0);
    give(u, 2, 5);
    ItemNode* b = give(u, 1, 3);
    ItemNode* c = give(u, 1, 2);
    // Type 1 items hold 0 + 3 + 2 = 5, and the type 2 item is not counted. Using 2 takes them all
    // from b, the first with any left: 3 becomes 1, while a stays 0 and c stays 2.
    EXPECT_EQ(m::invCountItems(u, 1), 5);
    m::invUseItems(u, 1, 2);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(b->count, 1);
    EXPECT_EQ(c->count, 2);
    c->count = 32767;
    // 1 + 32767 = 32768, which wraps to −32768 as a 16-bit sum. A null unit counts 0.
    EXPECT_EQ(m::invCountItems(u, 1), int16_t(32768)) << "summed as a 16-bit word";
    EXPECT_EQ(m::invCountItems(nullptr, 1), 0);
}

}  // namespace

}  // namespace combattest
