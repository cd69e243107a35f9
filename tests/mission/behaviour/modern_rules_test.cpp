// The enhanced rules' answers: each the original's unless the Enhanced preset
// and modern_gameplay are both set, and the original's for null arguments;
// the craft's hold near friendlies, the longest weapon, the satchel's blast,
// the snatch targets and the AI grenade limits.
#include <gtest/gtest.h>

#include <vector>

#include "modern_rig.h"

namespace {

namespace m = mt::game::mission;
using moderntest::ModernTest;
using mt::game::Obj3D;
using mt::game::Projectile;
using mt::game::ShotRec;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using mt::game::WeaponNode;
using test::du;

// Built on ModernTest, so every case starts with the Enhanced preset and modern_gameplay on, and
// the settings are put back at teardown. The helpers build objectives and a satchel shot whose
// projectile and body live in the fixture, so they outlive the call that builds the shot.
class ModernRules : public ModernTest {
   protected:
    // Only kind and target team are set. The tests use kind 6 for the snatch objective and kind 2
    // for an objective of another kind.
    static mt::game::MciObjective objectiveOf(int16_t kind, int16_t team) {
        mt::game::MciObjective o;
        o.kind = kind;
        o.targetTeam = team;
        return o;
    }
    // A satchel shot of the unit whose charge lies at `charge` (distance units), aimed far off.
    ShotRec satchelShot(Unit* shooter, Vec3 charge) {
        // Body coordinates are distance units times 256, so a charge at (1000, 0, 1100) sits at x
        // 256000 and z 281600. The charge hangs 3 units up, yet the moved aim is expected at
        // height 0.
        chargeBody_.x = charge.x * 256;
        chargeBody_.y = 3 * 256;
        chargeBody_.z = charge.z * 256;
        // Rebuilt on every call, so the owner, control or weapon type one case changes cannot leak
        // into the next case.
        charge_ = Projectile{};
        charge_.body = &chargeBody_;
        // Active, satchel and owned by the shooter are the three conditions that the satchel-blast
        // test turns off one at a time.
        charge_.control = Projectile::kActive;
        charge_.weaponType = fx::kWpnSatchel;
        charge_.shooter = shooter;
        ShotRec shot;
        shot.shooter = shooter;
        shot.weaponType = fx::kWpnSatchel;
        // The far aim point is the value the tests compare against when the rule leaves the shot
        // alone.
        shot.aim = du(9000, 0, 9000);
        shot.projectile = &charge_;
        return shot;
    }
    // Left open to the tests, so cases can change the owner, control and type after satchelShot
    // has built it. Only the body's position matters, so chargeBody_ stays private.
    Projectile charge_;

   private:
    Obj3D chargeBody_;
};

// Each pass through kSwitches sets one preset and switch pair, then checks every rule. Only the
// Enhanced preset with modern_gameplay on changes an answer, keeps per-unit state in portUnits or
// raises a counter in s().enhanced. The other two pairs must behave exactly like the original
// rules.
TEST_F(ModernRules, EveryRuleAnswersTheOriginalWayUnlessEnhancedAndSwitchedOn) {
    Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
    Unit* helo = team(1, TeamType::Helo, 1, {1000, 0, 1500})->members[0];
    WeaponNode* rifle = arm(helo, fx::kWpnRifle, 20);
    Unit* thrower = squad->members[1];
    WeaponNode* grenade = arm(thrower, fx::kWpnGrenade, 1);
    Team* vc = team(2, TeamType::VC, 2, {3000, 0, 3000});
    // Teams from index 2 count as the mission file's teams. With objective 0 a snatch (kind 6) of
    // target team 0, the first member of the VC team spawned at index 2 is expected to be a snatch
    // target.
    s().firstMtmTeam = 2;
    s().objectives[0].kind = 6;
    s().objectives[0].targetTeam = 0;
    Unit* walker = squad->members[0];
    // The tree stands one distance unit (256) ahead of the walker in z, close enough for the
    // walker's bounces to be noted against it.
    Obj3D treeBody;
    mt::game::WorldObject tree;
    tree.body = &treeBody;
    treeBody.x = walker->body->x;
    treeBody.z = walker->body->z + 256;

    for (const Switch& sw : kSwitches) {
        SCOPED_TRACE(testing::Message() << "preset " << int(sw.preset) << " modern_gameplay " << sw.modern);
        rules(sw.preset, sw.modern);
        // The per-unit state and counters are cleared each pass, so the counts checked below
        // belong to this pass alone. The clock is fixed at 5000 for the grenade limit.
        s().portUnits.clear();
        s().enhanced = {};
        s().clock = 5000;
        EXPECT_EQ(m::modernGameplayOn(), sw.on);
        // A squad member 50 from the aim point of a gun without blast.
        EXPECT_EQ(m::modernCraftHoldsFire(helo, du(1050, 0, 1000), rifle), sw.on);
        // The grenade can be thrown, so with the rule on, the longest-weapon choice passes over
        // it.
        EXPECT_EQ(m::modernSkipThrownForLongest(grenade), sw.on);
        // The charge lies 100 north of the walker. With the rule on, the aim moves from (9000, 0,
        // 9000) to the charge's spot on the ground.
        ShotRec shot = satchelShot(walker, {1000, 0, 1100});
        m::modernSatchelBlastAtCharge(shot);
        EXPECT_EQ(shot.aim, sw.on ? du(1000, 0, 1100) : du(9000, 0, 9000));
        EXPECT_EQ(m::modernIsSnatchTarget(vc->members[0]), sw.on);
        // The grenade's range (80) is short of 4 x 100.
        EXPECT_EQ(m::modernGrenadeAllowed(thrower, grenade, 100, false), !sw.on);
        // Heading 7 is a marker: the detour is expected to change it only when it starts.
        walker->mover->desiredHeading = 7;
        // Three bounces off the same tree, then one update. This starts a detour only with the
        // rules on.
        for (int k = 0; k < 3; ++k) m::modernNoteBounce(walker, &tree);
        m::modernDetourUpdate(walker);
        EXPECT_EQ(m::modernDetourActive(walker), sw.on);
        EXPECT_EQ(walker->mover->desiredHeading != 7, sw.on);
        // Off, nothing is kept and nothing counted.
        EXPECT_EQ(s().portUnits.empty(), !sw.on);
        // With the rules on, one detour started, one grenade held and one satchel blast add up to
        // 3.
        EXPECT_EQ(s().enhanced.detoursStarted + s().enhanced.grenadesHeld + s().enhanced.satchelBlasts,
                  sw.on ? 3 : 0);
        // snatchComputed counts a single computation, made on the first snatch query of the pass.
        EXPECT_EQ(s().enhanced.snatchComputed, sw.on ? 1 : 0);
    }
}

// Runs with the fixture's rules on. A null unit, weapon, object or projectile gives the original
// answer: false for holding fire, skipping, snatch and detour, and true for a grenade throw. It
// also leaves portUnits empty and the counters at their defaults.
TEST_F(ModernRules, NullArgumentsGetTheOriginalAnswerAndCreateNoState) {
    Team* squad = team(0, TeamType::Squad, 1, {1000, 0, 1000});
    Unit* u = squad->members[0];
    Unit* helo = team(1, TeamType::Helo, 1, {1000, 0, 1500})->members[0];
    WeaponNode* rifle = arm(helo, fx::kWpnRifle, 20);
    WeaponNode* grenade = arm(u, fx::kWpnGrenade, 1);
    mt::game::WorldObject tree;
    EXPECT_FALSE(m::modernCraftHoldsFire(nullptr, du(1000, 0, 1000), rifle));
    EXPECT_FALSE(m::modernCraftHoldsFire(helo, du(1000, 0, 1000), nullptr));
    EXPECT_FALSE(m::modernSkipThrownForLongest(nullptr));
    EXPECT_FALSE(m::modernIsSnatchTarget(nullptr));
    EXPECT_TRUE(m::modernGrenadeAllowed(nullptr, grenade, 1000, false));
    EXPECT_TRUE(m::modernGrenadeAllowed(u, nullptr, 1000, false));
    EXPECT_FALSE(m::modernDetourActive(nullptr));
    // Three bounces start a detour in the first test. Here, with a null unit or a null object,
    // they must record nothing.
    for (int k = 0; k < 3; ++k) {
        m::modernNoteBounce(nullptr, &tree);
        m::modernNoteBounce(u, nullptr);
    }
    m::modernDetourUpdate(nullptr);
    ShotRec shot = satchelShot(u, {1000, 0, 1100});
    // Without a projectile the aim stays at the far point.
    shot.projectile = nullptr;
    m::modernSatchelBlastAtCharge(shot);
    EXPECT_EQ(shot.aim, du(9000, 0, 9000));
    EXPECT_TRUE(s().portUnits.empty());
    EXPECT_EQ(s().enhanced, mt::game::mission::EnhancedRules{});
}

TEST_F(ModernRules, ACraftHoldsFireWhenFriendliesOnFootAreNearTheAimPointOrTheLineOfFire) {
    // The craft at (1000, 1000) fires north at (1000, 2000).
    struct Case {
        const char* what;
        TeamType kind;
        Vec3 at;
        int weapon;
        bool aboard, dead, noMover;
        bool holds;
    };
    // With the aim at (1000, 2000), a man 50 from it holds fire and one 70 from it does not,
    // unless the gun is the satchel. Men 40 from the line at its midpoint hold fire for Squad and
    // Friendly but not for Civilian. A man 200 off the line, or one behind the craft, never does.
    const Case cases[] = {
        {"50 from the aim point", TeamType::Squad, {1050, 0, 2000}, fx::kWpnRifle, false, false, false, true},
        {"the same man aboard", TeamType::Squad, {1050, 0, 2000}, fx::kWpnRifle, true, false, false, false},
        {"the same man dead", TeamType::Squad, {1050, 0, 2000}, fx::kWpnRifle, false, true, false, false},
        {"the same man without mover", TeamType::Squad, {1050, 0, 2000}, fx::kWpnRifle, false, false, true, false},
        {"70 beside, beyond the aim point", TeamType::Squad, {1070, 0, 2000}, fx::kWpnRifle, false, false, false, false},
        {"70 beside, blast 12 reaches", TeamType::Squad, {1070, 0, 2000}, fx::kWpnSatchel, false, false, false, true},
        {"40 off the line of fire", TeamType::Squad, {1040, 0, 1500}, fx::kWpnRifle, false, false, false, true},
        {"a friendly 40 off the line", TeamType::Friendly, {1040, 0, 1500}, fx::kWpnRifle, false, false, false, true},
        {"a civilian 40 off the line", TeamType::Civilian, {1040, 0, 1500}, fx::kWpnRifle, false, false, false, false},
        {"200 off the line", TeamType::Squad, {1200, 0, 1500}, fx::kWpnRifle, false, false, false, false},
        {"behind the craft", TeamType::Squad, {1000, 0, 900}, fx::kWpnRifle, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh mission before its craft and its one man are spawned into teams 0
        // and 1.
        m::resetMission();
        Unit* craft = team(0, TeamType::Helo, 1, {1000, 0, 1000})->members[0];
        WeaponNode* gun = arm(craft, c.weapon, 20);
        Unit* man = team(1, c.kind, 1, c.at)->members[0];
        // Being aboard, dead or without a mover each spares the man who holds fire in the first
        // case.
        if (c.aboard) man->mover->flags |= mt::game::kMoverAboard;
        if (c.dead) man->status->wounds = mt::game::kWoundDead;
        if (c.noMover) man->mover = nullptr;
        EXPECT_EQ(m::modernCraftHoldsFire(craft, du(1000, 0, 2000), gun), c.holds) << c.what;
    }
}

TEST_F(ModernRules, TheLongestWeaponPassesOverEveryWeaponThatCanBeThrown) {
    // A throwable weapon with a single mode too (set 17), longer than the rifle.
    auto& row = m::gd().weapons[fx::kWpnFrag].v;
    // Column 6 set to 17 gives the frag a single mode, and column 4, the range read in the grenade
    // test, set to 900 makes it longer than the rifle. With the rule off the frag is chosen; with
    // it on, the rifle is.
    row[6] = 17;
    row[4] = 900;
    Unit* u = team(0, TeamType::Squad, 1)->members[0];
    WeaponNode* rifle = arm(u, fx::kWpnRifle, 20);
    WeaponNode* frag = arm(u, fx::kWpnFrag, 1);
    for (const Switch& sw : kSwitches) {
        rules(sw.preset, sw.modern);
        // The current weapon is cleared each pass, so the choice is made afresh rather than kept
        // from the previous pass.
        u->loadout->current = nullptr;
        ASSERT_TRUE(m::wpnSelectLongest(u));
        EXPECT_EQ(u->loadout->current, sw.on ? rifle : frag) << int(sw.preset) << sw.modern;
    }
}

TEST_F(ModernRules, OnlyTheShootersOwnActiveChargeMovesTheSatchelBlast) {
    Team* squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
    Unit* u = squad->members[0];
    struct Case {
        const char* what;
        int shotWeapon, chargeWeapon;
        bool otherOwner, inactive;
        bool moves;
    };
    const Case cases[] = {
        {"its own charge", fx::kWpnSatchel, fx::kWpnSatchel, false, false, true},
        {"a charge of another", fx::kWpnSatchel, fx::kWpnSatchel, true, false, false},
        {"a charge put away", fx::kWpnSatchel, fx::kWpnSatchel, false, true, false},
        {"a grenade shot", fx::kWpnGrenade, fx::kWpnGrenade, false, false, false},
        {"a projectile of another weapon", fx::kWpnSatchel, fx::kWpnGrenade, false, false, false},
    };
    for (const Case& c : cases) {
        // The counters are reset per case, so satchelBlasts reads 1 or 0 for this case alone.
        s().enhanced = {};
        // The charge lies 10 east and 40 north of u at (1000, 1000).
        ShotRec shot = satchelShot(u, {1010, 0, 1040});
        shot.weaponType = uint16_t(c.shotWeapon);
        charge_.weaponType = int16_t(c.chargeWeapon);
        if (c.otherOwner) charge_.shooter = squad->members[1];
        // A control of 0 clears kActive, the charge being put away.
        if (c.inactive) charge_.control = 0;
        m::modernSatchelBlastAtCharge(shot);
        // The blast lies on the ground where the charge is.
        EXPECT_EQ(shot.aim, c.moves ? du(1010, 0, 1040) : du(9000, 0, 9000)) << c.what;
        EXPECT_EQ(s().enhanced.satchelBlasts, c.moves ? 1 : 0) << c.what;
    }
}

TEST_F(ModernRules, SnatchTargetsAreTheNamedLeadersOnceTheMissionFilesTeamsExist) {
    team(0, TeamType::Squad, 1, {1000, 0, 1000});
    team(1, TeamType::Helo, 1, {1000, 0, 1500});
    s().objectives[0] = objectiveOf(6, 0);
    s().objectives[1] = objectiveOf(6, 1);   // a friendly team: no target
    s().objectives[2] = objectiveOf(6, 23);  // beyond the table: no target
    // Before the mission file's teams are spawned nothing is found or cached.
    Unit* foe = nullptr;
    // With kNoTeam, or with firstMtmTeam set but team 2 not yet spawned, nothing is found and
    // snatchComputed stays 0. The later spawn is therefore still seen.
    s().firstMtmTeam = m::kNoTeam;
    EXPECT_FALSE(m::modernIsSnatchTarget(s().teams[0]->members[0]));
    s().firstMtmTeam = 2;
    EXPECT_FALSE(m::modernIsSnatchTarget(s().teams[0]->members[0]));
    EXPECT_EQ(s().enhanced.snatchComputed, 0);

    Team* vc = team(2, TeamType::VC, 2, {3000, 0, 3000});
    Team* friends = team(3, TeamType::Friendly, 1, {3500, 0, 3000});
    Team* nva = team(4, TeamType::NVA, 1, {4000, 0, 3000});
    foe = vc->members[0];
    // The first query after the spawn computes the targets and counts 1.
    EXPECT_TRUE(m::modernIsSnatchTarget(foe));
    EXPECT_EQ(s().enhanced.snatchComputed, 1);
    // Only the team's first member is expected to be a target, not its second.
    EXPECT_FALSE(m::modernIsSnatchTarget(vc->members[1]));
    EXPECT_FALSE(m::modernIsSnatchTarget(friends->members[0]));
    // Computed once a mission: a later change of the objectives is not seen.
    s().objectives[1] = objectiveOf(6, 2);
    EXPECT_FALSE(m::modernIsSnatchTarget(nva->members[0]));
    EXPECT_TRUE(m::modernIsSnatchTarget(foe));
    // A kind other than snatch names no target.
    m::resetMission();
    team(0, TeamType::Squad, 1, {1000, 0, 1000});
    Team* other = team(1, TeamType::VC, 1, {3000, 0, 3000});
    s().firstMtmTeam = 1;
    s().objectives[0] = objectiveOf(2, 0);
    EXPECT_FALSE(m::modernIsSnatchTarget(other->members[0]));
}

// With distance 100, a range of 399 refuses the throw and 400 allows it, so the range must reach
// four times the distance. A second throw needs 1024 ticks since the last one counted. An exempt
// throw skips both checks, yet it still restarts the wait: 3048 - 2025 = 1023 is refused.
TEST_F(ModernRules, AnAiUnitThrowsOnlyWithinAQuarterOfTheRangeAndOncePer1024Ticks) {
    Unit* u = team(0, TeamType::VC, 1, {1000, 0, 1000})->members[0];
    WeaponNode* grenade = arm(u, fx::kWpnGrenade, 1);
    WeaponNode* rifle = arm(u, fx::kWpnRifle, 20);
    // A reference into the weapon row, so each case's write sets the grenade's range for that
    // call.
    auto& range = m::gd().weapons[fx::kWpnGrenade].v[4];
    struct Case {
        const char* what;
        int16_t maxRange;
        int32_t clock;
        bool exempt;
        bool allowed;
    };
    // The first throw at 100 units is counted at clock 1000.
    const Case cases[] = {
        {"range 399 at 100", 399, 1000, false, false},
        {"range 400 at 100", 400, 1000, false, true},
        {"1023 ticks after", 400, 2023, false, false},
        {"1024 ticks after", 400, 2024, false, true},
        {"exempt right after", 400, 2025, true, true},
        {"after the exempt throw", 400, 3048, false, false},  // the exempt throw restarted the wait
        {"exempt beyond the range", 10, 3049, true, true},
    };
    // Counts the refusals, which grenadesHeld is expected to match after every case.
    int held = 0;
    for (const Case& c : cases) {
        range = c.maxRange;
        s().clock = c.clock;
        EXPECT_EQ(m::modernGrenadeAllowed(u, grenade, 100, c.exempt), c.allowed) << c.what;
        if (!c.allowed) ++held;
        EXPECT_EQ(s().enhanced.grenadesHeld, held) << c.what;
    }
    // The last exempt throw at 3049 is the time kept for the unit.
    EXPECT_EQ(s().portUnits.at(u).lastThrowTime, 3049);
    // Weapons that are not thrown are never limited.
    EXPECT_TRUE(m::modernGrenadeAllowed(u, rifle, 30000, false));
    EXPECT_EQ(s().enhanced.grenadesHeld, held);
}

}  // namespace
