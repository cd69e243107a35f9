// The point man's actions: the per-frame target update, firing with the
// squad along, the grenade and its aim, tools, posture and opening huts.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_player.h"

namespace combattest {

namespace {

using Lines = std::vector<std::string>;

// The point man stands at (1000, 0, 1000) facing +z. He holds a rifle with 20 rounds and 3
// magazines and a grenade with 2 more. Three mates stand 10 apart along x with machine guns, and
// one enemy is 200 ahead. The clock starts at 1000 with no target held.
class Player : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 4, {1000, 0, 1000});
        me = squad->members[0];
        me->body->heading = 0;  // facing +z
        rifle = arm(me, fx::kWpnRifle, 20, 3, 1);
        grenade = arm(me, fx::kWpnGrenade, 1, 2, 16);
        for (int k = 1; k < 4; ++k) {
            place(squad->members[size_t(k)], {1000 + 10 * k, 0, 1000});
            arm(squad->members[size_t(k)], fx::kWpnMg, 20, 1, 4);
        }
        enemies = team(1, TeamType::VC, 1, {1000, 0, 1200}, true);
        foe = enemies->members[0];
        s().target.kind = -1;
        s().clock = 1000;
    }
    // Points the fire target at the enemy as a frame after his acquisition would.
    void aimAtFoe() {
        // Both records are set: s().target is what the view found, and fireTarget() is what the
        // next shot uses. Each holds the foe at distance 200.
        s().target = {{}, foe, nullptr, 0, 200, 0};
        m::fireTarget() = {foe, nullptr, 200, 0};
    }
    // Returns the shooter of every occupied shot slot, in slot order.
    std::vector<const Unit*> shooters() const {
        std::vector<const Unit*> out;
        for (const auto& shot : m::ms()->shots)
            if (!shot.free) out.push_back(shot.shooter);
        return out;
    }
    Team* squad = nullptr;
    Unit* me = nullptr;
    WeaponNode* rifle = nullptr;
    WeaponNode* grenade = nullptr;
    Team* enemies = nullptr;
    Unit* foe = nullptr;
};

// The foe is acquired this frame, but the shot still goes at the point 150 ahead (150 * 256 =
// 38400 in body units), with hit kind 3 and no target. Only the following frame passes the foe to
// fireTarget.
TEST_F(Player, ATargetAcquiredThisFrameIsNotYetFiredAt) {
    m::playerViewPrologue(1);
    EXPECT_EQ(s().target.target, foe) << "acquired";
    EXPECT_EQ(m::fireTarget(), m::FireTarget{}) << "but the frame still aims at the point ahead";
    EXPECT_EQ(s().target.aim, (Vec3{me->body->x, me->body->y, me->body->z + 38400}));
    fx::seedDraws({kFires});
    m::playerFire();
    EXPECT_EQ(s().shots[0].hitKind, 3);
    EXPECT_EQ(s().shots[0].target, nullptr);
    EXPECT_EQ(s().shots[0].aim, s().target.aim);
    EXPECT_EQ(s().shots[0].distance, 150);

    m::combatReset();
    s().clock += 100;  // within 256 of the last look: no new acquisition
    m::playerViewPrologue(0);
    EXPECT_EQ(m::fireTarget(), (m::FireTarget{foe, nullptr, 200, 0}));
    fx::seedDraws({kFires});
    m::playerFire();
    EXPECT_EQ(s().shots[0].target, foe);
    EXPECT_EQ(s().shots[0].aim, pos(foe));
    EXPECT_EQ(s().shots[0].hitKind, 0);
}

// From a stamp of 1000, a clock of 1255 is 255 ticks on and finds nothing. At 1256, 256 ticks on,
// the foe is acquired and the stamp is renewed. With autoTargeting off, even an argument of 1
// finds nothing.
TEST_F(Player, TargetsAreLookedForEvery256TicksWhileAutoTargetingIsOn) {
    s().retargetStamp = 1000;
    s().clock = 1255;
    m::playerViewPrologue(0);
    EXPECT_EQ(s().target.kind, -1);
    s().clock = 1256;
    m::playerViewPrologue(0);
    EXPECT_EQ(s().target.target, foe);
    EXPECT_EQ(s().retargetStamp, 1256);
    s().target.kind = -1;
    s().target.target = nullptr;
    s().autoTargeting = 0;
    m::playerViewPrologue(1);
    EXPECT_EQ(s().target.kind, -1);
}

TEST_F(Player, TheHitKindFollowsTheFireTargetsType) {
    WorldObject* hut = object(0, 1000, 1100);
    struct Case {
        Unit* unit;
        WorldObject* object;
        int16_t stored;
        int kind;
    };
    // With no target the kind is 3, and with an object it is 1 whatever is stored. For a unit, a
    // stored 2 is kept and a stored 1 becomes 0.
    const Case cases[] = {{foe, nullptr, 1, 0}, {nullptr, hut, 0, 1}, {foe, nullptr, 2, 2}, {nullptr, nullptr, 3, 3},
                          {nullptr, hut, 1, 1}};
    for (const Case& c : cases) {
        m::fireTarget() = {c.unit, c.object, 100, c.stored};
        EXPECT_EQ(m::playerHitKind(), c.kind);
    }
    m::fireTarget() = {nullptr, hut, 100, 0};
    fx::seedDraws({kFires});
    m::playerFire();
    EXPECT_EQ(s().shots[0].object, hut);
    EXPECT_EQ(s().shots[0].hitKind, 1);
}

TEST_F(Player, ReloadingStopsThePointManButNotTheSquad) {
    aimAtFoe();
    squad->fireOrder = 1;
    // reloadUntil 1001 lies past the clock of 1000, so the rifle keeps its 20 rounds while the
    // three mates still fire. The weapon line stays up for 512 ticks.
    s().hud.reloadUntil = 1001;
    fx::seedDraws({kFires, kFires, kFires, kFires});
    m::playerFire();
    EXPECT_EQ(rifle->rounds, 20);
    EXPECT_EQ(shooters(), (std::vector<const Unit*>{squad->members[1], squad->members[2], squad->members[3]}));
    EXPECT_EQ(s().hud.weaponLineUntil, 1000 + 512);

    // At most every 512 ticks, however often the key is pressed.
    m::combatReset();
    // 1511 is 511 ticks after the volley at 1000, so only the point man fires; at 1512 the mates
    // join in again.
    s().clock = 1511;
    s().hud.reloadUntil = 0;
    fx::seedDraws({kFires, kFires, kFires, kFires});
    m::playerFire();
    EXPECT_EQ(shooters(), (std::vector<const Unit*>{me}));
    s().clock = 1512;
    m::combatReset();
    aimAtFoe();
    fx::seedDraws({kFires, kFires, kFires, kFires});
    m::playerFire();
    EXPECT_EQ(shooters().size(), 4u);
}

TEST_F(Player, TheSquadFiresAlongOnlyOnOrderAndAtATarget) {
    struct Case {
        const char* what;
        int16_t fireOrder;
        bool target;
        int ownType;
        size_t shots;
    };
    const Case cases[] = {{"order 1 at a target", 1, true, fx::kWpnRifle, 4},
                          {"order 0", 0, true, fx::kWpnRifle, 1},
                          {"no target", 1, false, fx::kWpnRifle, 1},
                          {"the point man holds the satchel", 1, true, fx::kWpnSatchel, 1}};
    for (const Case& c : cases) {
        m::combatReset();
        // Each case moves the clock on by 1000 so the 512-tick gate never holds the squad back.
        // Type and rounds are reset because one case turns the rifle into the satchel.
        s().clock += 1000;
        squad->fireOrder = c.fireOrder;
        rifle->type = uint8_t(c.ownType);
        rifle->rounds = 20;
        if (c.target)
            aimAtFoe();
        else
            m::fireTarget() = {};
        fx::seedDraws({kFires, kFires, kFires, kFires});
        m::playerFire();
        EXPECT_EQ(shooters().size(), c.shots) << c.what;
    }
}

TEST_F(Player, AnEmptyWeaponReloadsAfterTheShot) {
    aimAtFoe();
    // The last round fires, then one of the 3 magazines refills the rifle to 20, and the reload
    // lasts kReloadTime from 1000.
    rifle->rounds = 1;
    s().difficulty[0] = 1;
    fx::seedDraws({kFires});
    m::playerFire();
    EXPECT_EQ(rifle->rounds, 20);
    EXPECT_EQ(rifle->magazines, 2);
    EXPECT_EQ(s().hud.reloadUntil, 1000 + fx::kReloadTime) << "difficulty value 4 is 1";
    EXPECT_EQ(me->mover->posture, 1) << "crouched to reload";

    // The launcher rifle stops after three launcher rounds and reloads at three.
    WeaponNode* launcher = arm(me, fx::kWpnLauncher, 20, 2, 8);
    me->loadout->current = launcher;
    launcher->counter = 2;
    s().hud.reloadUntil = 0;
    fx::seedDraws({kFires});
    m::playerFire();
    EXPECT_EQ(launcher->counter, 0) << "the third launcher round, then the reload";
    launcher->counter = 4;
    m::combatReset();
    s().hud.reloadUntil = 0;
    m::playerFire();
    EXPECT_TRUE(shooters().empty());
    EXPECT_EQ(launcher->counter, 4) << "above three: neither fires nor reloads";
}

TEST_F(Player, LockedDeadOrAimingFiresNothing) {
    aimAtFoe();
    s().actionsLocked = 1;
    m::playerFire();
    m::playerThrowGrenade();
    EXPECT_TRUE(shooters().empty());
    s().actionsLocked = 0;
    s().grenadeAim = 1;
    m::playerFire();
    EXPECT_EQ(s().grenadeAim, 0) << "the fire key leaves aim mode";
    EXPECT_TRUE(shooters().empty());
    me->status->wounds = 0x4000;
    m::playerFire();
    EXPECT_TRUE(shooters().empty());
}

TEST_F(Player, TheGrenadeAimsFirstWithoutATargetAndThrowsInReach) {
    // With no fire target, the first grenade key only enters aim mode and puts the grenade line up
    // for 512 ticks.
    m::playerThrowGrenade();
    EXPECT_EQ(s().grenadeAim, 1);
    EXPECT_TRUE(shooters().empty());
    EXPECT_EQ(s().hud.grenadeLineUntil, 1000 + 512);

    // Beyond the grenade's reach (300 > 80): a message, aim mode left, nothing spent.
    m::playerThrowGrenade();
    EXPECT_EQ(shown, Lines{fx::combatText(1283)});
    EXPECT_EQ(s().grenadeAim, 0);
    EXPECT_EQ(grenade->rounds, 1);

    // In reach: at the aim marker.
    s().grenadeAim = 1;
    // 60 is within the reach of 80, and the marker sits 60 ahead at z 1060 in 256-per-unit
    // coordinates. After the throw a pouch refills the grenade, leaving 1 magazine and a reload
    // kReloadTime long.
    s().grenadeDistance = 60;
    mt::game::Obj3D* marker = m::fxPools().aimMarker;
    marker->x = 1000 * 256;
    marker->z = 1060 * 256;
    fx::seedDraws({kFires});
    m::playerThrowGrenade();
    ASSERT_EQ(shooters(), (std::vector<const Unit*>{me}));
    EXPECT_EQ(s().shots[0].aim, (Vec3{marker->x, marker->y, marker->z}));
    EXPECT_EQ(s().shots[0].distance, 60);
    EXPECT_EQ(s().shots[0].hitKind, 3);
    EXPECT_EQ(grenade->rounds, 1) << "reloaded from a pouch";
    EXPECT_EQ(grenade->magazines, 1);
    EXPECT_EQ(s().hud.grenadeReloadUntil, 1000 + fx::kReloadTime);
    EXPECT_EQ(s().grenadeAim, 0);

    // With an object target of hit kind 0 it throws with kind 1.
    m::combatReset();
    s().clock = 2000;
    WorldObject* hut = object(0, 1000, 1050);
    // The hut is 50 ahead, and as in playerHitKind an object target gives kind 1.
    m::fireTarget() = {nullptr, hut, 50, 0};
    fx::seedDraws({kFires});
    m::playerThrowGrenade();
    EXPECT_EQ(s().shots[0].object, hut);
    EXPECT_EQ(s().shots[0].hitKind, 1);
}

TEST_F(Player, AimLimits) {
    struct Case {
        int16_t side, distance;
        int dx, dy;
        bool nearLimit;
        int16_t sideAfter, distanceAfter;
    };
    // Each key step moves by 6: 80 - 6 = 74, 80 + 6 = 86, 10 + 6 = 16. Distance is held within
    // 60..300, or 75..300 with nearLimit, so 64 - 6 = 58 becomes 60 or 75. Side is held within
    // ±150, so 148 + 6 gives 150. A shorter distance can also shrink the side, as 40 becomes 37 at
    // 74.
    const Case cases[] = {
        {0, 298, 0, 1, false, 0, 300},   {0, 300, 0, 1, false, 0, 300},  {0, 64, 0, -1, true, 0, 75},
        {0, 64, 0, -1, false, 0, 60},    {0, 75, 0, -1, true, 0, 75},     {148, 300, 1, 0, false, 150, 300},
        {-148, 300, -1, 0, false, -150, 300}, {40, 80, 0, -1, false, 37, 74}, {50, 80, 0, 1, false, 50, 86},
        {50, 80, 0, 1, true, 43, 86},     {10, 100, 1, -1, false, 16, 94},
    };
    for (const Case& c : cases) {
        s().grenadeAim = 1;
        s().grenadeSide = c.side;
        s().grenadeDistance = c.distance;
        m::playerAdjustGrenadeAim(c.dx, c.dy, c.nearLimit);
        EXPECT_EQ(s().grenadeSide, c.sideAfter) << c.side << " " << c.distance << " " << c.dx << c.dy;
        EXPECT_EQ(s().grenadeDistance, c.distanceAfter) << c.side << " " << c.distance << " " << c.dx << c.dy;
    }
    s().grenadeAim = 0;
    m::playerAdjustGrenadeAim(1, 1, false);
    // Out of aim mode nothing moves; 94 is left over from the last case.
    EXPECT_EQ(s().grenadeDistance, 94) << "only in aim mode";
}

TEST_F(Player, ToolsPostureAndHuts) {
    // The medical kit at the head treats the point man himself.
    me->items = nullptr;
    // The list is emptied, then the med kit and the prisoner kit are given, with the med kit at
    // the head as the tool in use.
    give(me, m::kToolMedKit, 1);
    give(me, m::kToolPrisonerKit, 1);
    me->status->lightWounds = 1;
    m::itemUseTool(squad->members[2]);  // not his: nothing at the head
    m::itemUseTool(me);
    EXPECT_EQ(me->status->lightWounds, 0);
    // The message joins text 671, the second name of item row 1 and text 682.
    EXPECT_EQ(shown, Lines{fx::combatText(671) + m::itemRow(1).name2 + fx::combatText(682)});
    shown.clear();
    m::itemUseTool(me);
    EXPECT_TRUE(shown.empty()) << "nothing left to treat";
    // After treating, the med kit stays in the list; one cycle puts the prisoner kit first and the
    // med kit behind it.
    m::itemCycleTool(me);
    EXPECT_EQ(me->items->type, m::kToolPrisonerKit);
    EXPECT_EQ(me->items->next->type, m::kToolMedKit);
    EXPECT_EQ(me->items->next->next, nullptr);

    // A tool of type 0 is added. With radioOut set, using the tool at the head after two more
    // cycles shows text 656.
    give(me, 0, 1);
    m::itemCycleTool(me);
    m::itemCycleTool(me);
    s().radioOut = 1;
    m::itemUseTool(me);
    EXPECT_EQ(shown, Lines{fx::combatText(656)});

    shown.clear();
    m::playerSetPosture(2, false);
    EXPECT_EQ(me->mover->posture, 2);
    // Posture names lie two apart, so posture 2 is named at kPostureTable + 4.
    EXPECT_EQ(shown, Lines{fx::dsTextOf(fx::kPostureTable + 4)});
    me->status->wounds = 0x4000;
    // A dead point man keeps his posture unless the second argument forces the change.
    m::playerSetPosture(0, false);
    EXPECT_EQ(me->mover->posture, 2) << "the dead stay down";
    m::playerSetPosture(0, true);
    EXPECT_EQ(me->mover->posture, 0);

    // The type 11 hut stands 100 ahead, and opening it sets its cover to 100. From z 979 it is 121
    // away and out of reach.
    WorldObject* hut = object(3, 1000, 1100);
    hut->type = 11;
    hut->cover = 0;
    EXPECT_EQ(m::wldOpenHutAhead(me), 1);
    EXPECT_EQ(hut->cover, 100);
    hut->cover = 0;
    place(me, {1000, 0, 979});
    EXPECT_EQ(m::wldOpenHutAhead(me), 0) << "121 away";
    place(me, {1100, 0, 1100});
    EXPECT_EQ(m::wldOpenHutAhead(me), 0) << "beside him";
}

}  // namespace

}  // namespace combattest
