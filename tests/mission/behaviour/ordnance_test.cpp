// Ordnance: effect models, flight set-up, jams and duds, fuses, the falling
// bullet, the full pool, and the markers.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/ordnance.h"
#include "mission/world/geo.h"
#include "mission/world/world.h"

namespace {

namespace m = mt::game::mission;
using combattest::CombatTest;
using combattest::kFires;
using mt::game::Projectile;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::WeaponNode;
using mt::game::WorldObject;

// The squad stands at (100, 100) and the VC foe 200 north at (100, 300). A frameDelta of 16
// matches the 16-tick frames the helpers step by.
class Ordnance : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 2, {100, 0, 100});
        me = squad->members[0];
        foe = team(1, TeamType::VC, 1, {100, 0, 300}, true)->members[0];
        s().frameDelta = 16;
    }
    // A parked projectile dressed for a class, ready for a motion set-up.
    Projectile& bare(int cls, uint8_t modeSet = 1, int type = 1) {
        // Always uses slot 0. It clears the weapon, duration, height and flight, so a motion
        // set-up starts from zeros with the chosen class, mode set and type.
        Projectile& p = *s().projectiles[0];
        p.weaponClass = int16_t(cls);
        p.weaponType = int16_t(type);
        p.modeSet = modeSet;
        p.weapon = nullptr;
        p.duration = 0;
        p.body->y = 0;
        *p.flight = {};
        return p;
    }
    // Frames of 16 ticks until the projectile is put away (or `limit` ticks).
    int flyOut(Projectile* p, int limit) {
        const int start = s().clock;
        // Stops when kActive clears or when `limit` ticks have passed. A result below `limit`
        // therefore means the projectile was put away.
        while ((p->control & Projectile::kActive) && s().clock - start < limit) {
            s().clock += 16;
            m::evtUpdateOrdnance(p);
        }
        return s().clock - start;
    }
    Team* squad = nullptr;
    Unit* me = nullptr;
    Unit* foe = nullptr;
};

TEST_F(Ordnance, TheEffectModelFollowsClassAndMode) {
    struct Case {
        int cls;
        int mode;
        uint16_t model;
    };
    // Each class and mode pair maps to one model offset, and the body is expected to carry the
    // same model. The test expects prjAlloc to return slot 0 each time, with no reset between
    // cases.
    const Case cases[] = {
        {1, 1, 27082},  {1, 4, 26610},  {1, 2, 26118},  {0, 1, 26856},  {19, 4, 26362}, {5, 1, 26742},
        {5, 8, 33582},  {4, 2, 33582},  {22, 1, 26118}, {7, 2, 26002},  {9, 4, 48516},  {12, 1, 33294},
        {12, 8, 47038}, {20, 1, 37432}, {15, 8, 46632}, {16, 1, 46418},
        {-3, 1, 26856},  // no row names a negative class: class 0's
    };
    for (const Case& c : cases) {
        const int slot = m::prjAlloc(c.cls, c.mode);
        ASSERT_EQ(slot, 0);
        EXPECT_EQ(m::modelOffset(s().projectiles[0]->model), c.model) << c.cls << " mode " << c.mode;
        EXPECT_EQ(s().projectiles[0]->body->model, s().projectiles[0]->model);
    }
}

TEST_F(Ordnance, AllThirtyTwoActiveLaunchNothing) {
    // With all 32 slots active, prjAlloc returns 32, one past the last slot.
    for (Projectile* p : s().projectiles) p->control = Projectile::kActive;
    EXPECT_EQ(m::prjAlloc(1, 1), 32);
    WeaponNode* rifle = arm(me, fx::kWpnRifle, 20, 1, 1);
    fx::seedDraws({kFires, 0, 99});
    // shotFire then stores no projectile, and the shot reads idle at once rather than waiting on a
    // flight.
    m::shotFire(me, foe, pos(foe), 0, rifle, 200, 0);
    EXPECT_EQ(s().shots[0].projectile, nullptr);
    EXPECT_TRUE(m::unitProjectileIdle(&s().shots[0])) << "resolved at once";
}

TEST_F(Ordnance, FlightSetUpAndVerticalSpeed) {
    struct Case {
        const char* what;
        int cls;
        uint8_t modeSet;
        int type;
        int distance;
        int speed;
        int vspeed;
        int duration;
    };
    // Worked rifle numbers: distance 100 gives duration 160, 240 gives 384, and 480 gives 736 with
    // speed raised to 375. Vertical speed falls from -4 to -21 as the distance grows. Distance 1
    // yields duration 0 and distance 0 yields 8. Classes above 21 get no vertical speed, and class
    // 22 gets no gravity.
    const Case cases[] = {
        {"a rifle at 100", 1, 1, 1, 100, 360, -4, 160},
        {"a rifle at 480 flies faster", 1, 1, 1, 480, 375, -21, 736},
        {"a rifle at 240", 1, 1, 1, 240, 360, -11, 384},
        {"a rifle at 1: e is 0", 1, 1, 1, 1, 360, 0, 0},
        {"a rifle without distance", 1, 1, 1, 0, 360, 0, 8},
        {"a grenade thrown short of its speed", 11, 16, 11, 50, 50, -17, 296},
        {"a grenade thrown without distance", 11, 16, 11, 0, 6, -19, 340},
        {"a launcher grenade", 20, 8, 20, 0, 60, -1, 34},
        {"the satchel charge", 10, 16, 12, 0, 12, 21, 0},
        {"above class 21: no vertical speed", 22, 1, 1, 300, 360, 0, 0},
    };
    for (const Case& c : cases) {
        Projectile& p = bare(c.cls, c.modeSet, c.type);
        m::evtProjectileInitMotion(&p, c.distance);
        EXPECT_EQ(p.flight->speed, c.speed) << c.what;
        EXPECT_EQ(p.flight->vspeed, c.vspeed) << c.what;
        EXPECT_EQ(p.duration, c.duration) << c.what;
    }
    // Class 16 is expected to get a height bonus of 6, gravity 1 and no bounce.
    Projectile& p = bare(16);
    m::evtProjectileInitMotion(&p, 0);
    EXPECT_EQ(p.flight->heightBonus, 6);
    EXPECT_EQ(p.flight->gravity, 1);
    EXPECT_EQ(p.flight->bounce, 0);
    m::evtProjectileInitMotion(&bare(22), 0);
    EXPECT_EQ(s().projectiles[0]->flight->gravity, 0);
}

TEST_F(Ordnance, ASoldierLaunchesFromHisMuzzleAtThePitchOfHisPostureUnlessHeAimsAtNothing) {
    // The shooter aims at a soldier, at a hut, at the bare ground or at a
    // helicopter hovering 40 above that ground; whatever he aims at stands
    // at the same place. A shot starts 24 ahead of him, a thrown weapon 3
    // to his side, a quarter turn on from his heading (to -x when he faces
    // +z). Only a shooter from outside the squad aims straight at a craft.
    enum class At { Unit, Object, Nothing, Craft };
    struct Shooter {
        const char* what;
        TeamType kind;
        int heading;
    };
    const Shooter shooters[] = {
        {"the squad's soldier facing +z", TeamType::Squad, 0},
        {"a VC soldier facing +x", TeamType::VC, 2160},
    };
    struct Weapon {
        const char* what;
        int type;
        uint8_t mode;
        mt::game::Vec3 start;  // from the shooter facing +z, distance units
    };
    const Weapon weapons[] = {
        {"a rifle", fx::kWpnRifle, 1, {0, 0, 24}},
        {"a rifle grenade", fx::kWpnLauncher, 8, {0, 0, 24}},
        {"a rocket", fx::kWpnRocket, 8, {0, 0, 24}},
        {"a thrown grenade", fx::kWpnGrenade, 16, {-3, 0, 0}},
    };
    WorldObject* hut = object(0, 100, 300);
    Unit* helicopter = team(3, TeamType::Helo, 1, {100, 40, 300})->members[0];
    Unit* vc = team(2, TeamType::VC, 1, {100, 0, 100})->members[0];
    // Covers 2 shooters × 4 weapons × 4 targets × 3 postures, 96 shots in all. Each one resets the
    // pools and combat state, so the shot lands in s().shots[0].
    for (const Shooter& sh : shooters)
        for (const Weapon& w : weapons)
            for (At at : {At::Unit, At::Object, At::Nothing, At::Craft})
                for (int posture = 0; posture < 3; ++posture) {
                    SCOPED_TRACE(testing::Message()
                                 << sh.what << " with " << w.what << " at " << int(at) << " in posture " << posture);
                    m::prjResetAll();
                    m::combatReset();
                    Unit* shooter = sh.kind == TeamType::Squad ? me : vc;
                    shooter->body->heading = int16_t(sh.heading);
                    shooter->mover->posture = uint8_t(posture);
                    WeaponNode* weapon = arm(shooter, w.type, 1, 0, w.mode);
                    fx::seedDraws({kFires});
                    // Every target stands at (100, 300): the helicopter's own position for the
                    // craft, and that ground point for the rest.
                    const mt::game::Vec3 aim = at == At::Craft ? pos(helicopter) : test::du(100, 0, 300);
                    if (at == At::Unit) m::shotFire(shooter, foe, aim, 0, weapon, 200, 0);
                    if (at == At::Object) m::shotFire(shooter, hut, aim, 0, weapon, 200, 1);
                    if (at == At::Nothing) m::shotFire(shooter, nullptr, aim, 0, weapon, 200, 3);
                    if (at == At::Craft) m::shotFire(shooter, helicopter, aim, 0, weapon, 200, 0);
                    const Projectile* p = s().shots[0].projectile;
                    ASSERT_NE(p, nullptr);
                    ASSERT_EQ(p->flight->gravity, 1);
                    // The start offset is rotated by the shooter's heading, then scaled by 256.
                    // The height is the muzzle height for the posture plus the projectile's height
                    // bonus.
                    const mt::game::Vec3 side = combattest::turned(w.start.x, w.start.z, sh.heading);
                    const mt::game::Vec3 start{shooter->body->x + side.x * 256,
                                               (fx::muzzleHeight(posture) + p->flight->heightBonus) * 256,
                                               shooter->body->z + side.z * 256};
                    EXPECT_EQ((mt::game::Vec3{p->body->x, p->body->y, p->body->z}), start) << "his muzzle";
                    EXPECT_EQ(p->body->heading, m::mathHeading(start.x, start.z, aim.x, aim.z));
                    // Normally the pitch comes from the posture. Aiming at nothing gives 0, and
                    // only a shooter outside the squad pitches straight at the craft.
                    int pitch = fx::launchPitch(posture);
                    if (at == At::Nothing) pitch = 0;
                    if (at == At::Craft && sh.kind != TeamType::Squad) pitch = m::mathPitch(start, aim);
                    EXPECT_EQ(p->body->pitch, pitch);
                }
}

TEST_F(Ordnance, AJammedRifleLaunchesNothingAndADudGrenadeNeverBursts) {
    WeaponNode* rifle = arm(me, fx::kWpnRifle, 20, 1, 1);
    // A jammed rifle launches nothing. The jam is cleared, the jam text shown and effect 28
    // played.
    rifle->jam = 1;
    EXPECT_EQ(m::prjFire(me, rifle, pos(foe), foe, -1, 200), nullptr);
    EXPECT_EQ(rifle->jam, 0);
    EXPECT_EQ(shown, std::vector<std::string>{fx::ordnanceText(m::kJamText)});
    EXPECT_EQ(effectIds(), std::vector<int>{28});

    shown.clear();
    effects().clear();
    WeaponNode* grenade = arm(me, fx::kWpnGrenade, 1, 0, 16);
    // A jammed grenade still flies, but as a dud. It gets no hold, an end time 1792 after launch
    // and never bursts (effect 15). The dud text is shown once.
    grenade->jam = 1;
    Projectile* p = m::prjFire(me, grenade, pos(foe), foe, -1, 40);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->control & Projectile::kDud);
    EXPECT_EQ(grenade->jam, 0);
    EXPECT_EQ(p->holdTicks, 0);
    EXPECT_EQ(p->endTime, p->launchTime + 1792);
    flyOut(p, 20000);
    EXPECT_FALSE(p->control & Projectile::kActive);
    const std::vector<int> ids = effectIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 15), 0) << "no burst";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), fx::ordnanceText(m::kDudText)), 1);
}

TEST_F(Ordnance, TimedGrenadesDrawTheirFuses) {
    struct Case {
        int type;
        std::vector<uint16_t> draws;
        int duration;
        int endAfter;
    };
    // Class 12 draws a length and then steps: 61440 + 7 × 256 and 1024 - 3 × 256 = 256. Class 11
    // draws steps only: 1024 - 2 × 256 = 512 after launch. The untimed one uses only the fire
    // draw.
    const Case cases[] = {
        {fx::kWpnGrenadeB, {kFires, 7, 3}, 61440 + 7 * 256, 1024 - 3 * 256},  // class 12: length, then steps
        {fx::kWpnGrenadeA, {kFires, 2}, 1536, 1024 - 2 * 256},                // class 11: steps only
        {fx::kWpnGrenadierGrenade, {kFires}, 15360, 1024},                     // class 12, untimed
    };
    for (const Case& c : cases) {
        m::prjResetAll();
        m::combatReset();
        WeaponNode* g = arm(me, c.type, 1, 0, 16);
        fx::seedDraws(std::span<const uint16_t>(c.draws));
        const auto before = mt::engine::rng();
        m::shotFire(me, foe, pos(foe), 0, g, 0, 0);
        Projectile* p = s().shots[0].projectile;
        ASSERT_NE(p, nullptr);
        // Every seeded draw must be consumed, no more and no fewer.
        EXPECT_EQ(fx::drawsSince(before), int(c.draws.size())) << c.type;
        EXPECT_EQ(p->duration, c.duration) << c.type;
        EXPECT_EQ(p->endTime - p->launchTime, c.endAfter) << c.type;
        const bool hidden = !(p->body->flags & mt::game::kObjShown);
        // The body is expected to be hidden only for types 26 and 33.
        EXPECT_EQ(hidden, c.type == 26 || c.type == 33) << c.type;
    }
}

TEST_F(Ordnance, AFallingBulletAbove38400LandsAtOnce) {
    for (int y : {38400, 38401}) {
        m::prjResetAll();
        Projectile& p = bare(1);
        p.control = Projectile::kActive;
        p.stepTime = s().clock;
        p.duration = 100000;
        p.flight->vspeed = 10;
        p.flight->gravity = 1;
        // The projectile starts one frame's fall (vspeed 10 × 16 ticks) above y, so it reaches y
        // in one update. Only the start above 38400 lands at once.
        p.body->y = y + 10 * 16;  // one frame's fall above
        m::evtUpdateOrdnance(&p);
        EXPECT_EQ(bool(p.control & Projectile::kLanded), y > 38400) << y;
    }
}

TEST_F(Ordnance, TheShotResolvesWhenItsFlightEnds) {
    WeaponNode* rifle = arm(me, fx::kWpnRifle, 20, 1, 1);
    fx::seedDraws({kFires, 0, 99, 99, 99, 99});
    m::shotFire(me, foe, pos(foe), 0, rifle, 200, 0);
    Projectile* p = s().shots[0].projectile;
    ASSERT_NE(p, nullptr);
    // The shot is held 64 ticks. It turns idle while the projectile is still active, and the
    // projectile is put away later.
    EXPECT_EQ(p->holdTicks, 64);
    EXPECT_FALSE(m::unitProjectileIdle(&s().shots[0]));
    int ticks = 0;
    while (!m::unitProjectileIdle(&s().shots[0]) && ticks < 20000) {
        s().clock += 16;
        ticks += 16;
        m::evtUpdateOrdnance(p);
    }
    EXPECT_TRUE(p->control & Projectile::kActive) << "idle while still shown: the 64-tick job resolves it";
    EXPECT_LT(flyOut(p, 20000), 20000) << "put away";
    EXPECT_TRUE(m::unitProjectileIdle(&s().shots[0])) << "and idle after it";
}

TEST_F(Ordnance, MarkersStandBeforeTheirUnits) {
    // The marker is placed 40 ahead of the squad soldier at z 100, giving z (100 + 40) × 256, at y
    // -512. A distance of -1 hides it.
    m::fxPlaceAimMarker(0, 40);
    const mt::game::Obj3D* aim = m::fxPools().aimMarker;
    EXPECT_TRUE(aim->flags & mt::game::kObjShown);
    EXPECT_EQ(aim->z, (100 + 40) * 256);
    EXPECT_EQ(aim->y, -512);
    m::fxPlaceAimMarker(0, -1);
    EXPECT_FALSE(aim->flags & mt::game::kObjShown);

    m::fxPlaceUnitMarker(foe, 2);
    const mt::game::Obj3D* marker = m::fxPools().unitMarkers[2];
    EXPECT_TRUE(marker->flags & mt::game::kObjShown);
    // The foe's marker stands 12 ahead of his z of 300.
    EXPECT_EQ(marker->z, (300 + 12) * 256);
    for (int bad : {-1, 4, 9}) m::fxPlaceUnitMarker(foe, bad);  // outside the pool: nothing
}

TEST_F(Ordnance, ASolidObjectStopsTheFlightWithTheParticlesOfItsKind) {
    struct Case {
        uint16_t type;
        uint8_t particles;
    };
    // The fixture's boxes are all named "HUT": none of the named kinds.
    const Case cases[] = {{0, 3}, {15, 4}, {3, 5}, {6, 5}, {17, 5}, {14, 3}, {16, 3}, {1, 1}};
    for (const Case& c : cases) {
        m::prjResetAll();
        WorldObject* o = m::worldObjects()[0];
        o->type = c.type;
        o->solidity = 127;
        Projectile& p = bare(1);
        p.control = Projectile::kActive;
        p.stepTime = s().clock;
        p.duration = 100000;
        p.flight->speed = 0;
        // The projectile starts 2 units (512) short of the box in x and z at height 128, with no
        // speed. One update must still stop it there: state bit 2 set, this particle kind and this
        // object as hit.
        p.body->x = o->body->x - 512;
        p.body->y = 128;
        p.body->z = o->body->z - 512;
        m::evtUpdateOrdnance(&p);
        EXPECT_EQ(p.state & 2, 2) << c.type;
        EXPECT_EQ(p.particleKind, c.particles) << c.type;
        EXPECT_EQ(p.hit, o) << c.type;
    }
    // A bouncing one turns about and halves its speed instead.
    m::prjResetAll();
    WorldObject* o = m::worldObjects()[0];
    // A class-11 grenade moving at 40 into the same box is expected to bounce. Its heading goes
    // from 0 to 1440, its speed halves to 20, and state bit 2 stays clear.
    Projectile& p = bare(11, 16, 11);
    m::evtProjectileInitMotion(&p, 0);
    p.control = Projectile::kActive;
    p.stepTime = s().clock;
    p.endTime = s().clock + 100000;  // its fuse far off
    p.flight->speed = 40;
    p.flight->vspeed = 0;
    p.flight->gravity = 0;
    p.body->heading = 0;
    p.body->pitch = 0;
    p.body->x = o->body->x - 512;
    p.body->y = 128;
    p.body->z = o->body->z - 512;
    m::evtUpdateOrdnance(&p);
    EXPECT_EQ(p.state & 2, 0);
    EXPECT_EQ(p.body->heading, 1440);
    EXPECT_EQ(p.flight->speed, 20);
}

TEST_F(Ordnance, ARifleGrenadeBurstsOnceByItsFuseAndNotAfterStrikingAWall) {
    struct Case {
        const char* what;
        bool wall;
        int impacts;  // effect 10
        int bursts;   // effect 15
    };
    const Case cases[] = {
        {"its fuse bursts it in the air", false, 0, 1},
        {"a wall it strikes leaves it no fuse", true, 1, 0},
    };
    WorldObject* wall = object(0, 100, 400);
    wall->solidity = 127;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m::prjResetAll();
        m::combatReset();
        WeaponNode* launcher = arm(me, fx::kWpnLauncher, 1, 0, 8);
        fx::seedDraws({kFires});
        m::shotFire(me, wall, test::du(100, 0, 400), 0, launcher, 300, 1);
        Projectile* p = s().shots[0].projectile;
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(m::modelOffset(p->body->model), m::kGrenadeModel);
        // Steps until the hold ends, then clears the effects, so only effects raised after that
        // point are counted.
        while (p->holdTicks > 0) {
            s().clock += 16;
            m::evtUpdateOrdnance(p);
        }
        effects().clear();
        // Hung still: before the wall, or high over open ground.
        p->flight->speed = 0;
        p->flight->vspeed = 0;
        p->flight->gravity = 0;
        p->body->x = c.wall ? wall->body->x - 512 : me->body->x;
        p->body->z = c.wall ? wall->body->z - 512 : me->body->z + 50 * 256;
        p->body->y = c.wall ? 128 : 100 * 256;
        EXPECT_LT(flyOut(p, 20000), 20000);
        const std::vector<int> ids = effectIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 10), c.impacts);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 15), c.bursts);
    }
}

TEST_F(Ordnance, BurstsSmokeAndImpactsAreStampedForTheEffectPainter) {
    struct Case {
        const char* what;
        int type;
        uint8_t mode;
        // A pointer to a member picks which effect object is watched. The loop stops on the tick
        // it first appears.
        mt::game::Obj3D* Projectile::*effect;  // the effect object that shows first
        bool withImpactTime;                    // the painter's short blast: impact and burst at once
        uint8_t smokeFlags;
        uint8_t puff;
    };
    const Case cases[] = {
        {"a grenade bursts in the air", fx::kWpnGrenade, 16, &Projectile::burst, false, 0, 0},
        {"a smoke grenade smokes", fx::kWpnGrenadierGrenade, 16, &Projectile::burst2, false, 0, 0},
        {"a burning charge smokes large", fx::kWpnGrenadeB, 16, &Projectile::burst2, false,
         Projectile::kLargeSmoke, 0},
        {"a launcher round bursts on the ground", fx::kWpnLauncher, 8, &Projectile::burst, true, 0, 0},
        {"a bullet strikes the ground", fx::kWpnRifle, 1, &Projectile::impact, true, 0, 0},
    };
    for (const Case& c : cases) {
        m::prjResetAll();
        WeaponNode* w = arm(me, c.type, 1, 0, c.mode);
        s().clock += 1000;
        // Aimed at nobody, 60 ahead over open ground.
        Projectile* p = m::prjFire(me, w, test::du(100, 0, 160), nullptr, 3, 60);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->smokeFlags, c.smokeFlags) << c.what;
        int32_t shownAt = -1;
        // Stops when the watched effect shows, when the projectile goes inactive, or after 100000
        // ticks. A shownAt still at -1 fails the case.
        for (int ticks = 0; ticks < 100000 && (p->control & Projectile::kActive) && shownAt < 0; ticks += 16) {
            s().clock += 16;
            m::evtUpdateOrdnance(p);
            if (p->*c.effect) shownAt = s().clock;
        }
        ASSERT_GE(shownAt, 0) << c.what;
        EXPECT_EQ(p->burstTime, shownAt) << c.what;
        // impactTime equals burstTime only where the painter shows impact and burst together: the
        // launcher round and the bullet.
        EXPECT_EQ(p->impactTime == p->burstTime, c.withImpactTime) << c.what;
        if (c.effect == &Projectile::impact) {
            EXPECT_EQ(p->impactPuff, c.puff) << c.what;
        }
        // Puts the projectile away before the next case fires.
        m::prjDeactivate(p);
    }
    // The impact puff names what was struck: a world object.
    m::prjResetAll();
    WorldObject* o = m::worldObjects()[0];
    o->solidity = 127;
    Projectile& p = bare(1);
    p.control = Projectile::kActive;
    p.stepTime = s().clock;
    p.duration = 100000;
    // A bullet starting 2 units short of a solid world object strikes it on the first update. Its
    // puff is 2, and burstTime is stamped with that tick.
    p.body->x = o->body->x - 512;
    p.body->y = 128;
    p.body->z = o->body->z - 512;
    m::evtUpdateOrdnance(&p);
    ASSERT_NE(p.impact, nullptr);
    EXPECT_EQ(p.impactPuff, 2);
    EXPECT_EQ(p.burstTime, s().clock);
}

}  // namespace
