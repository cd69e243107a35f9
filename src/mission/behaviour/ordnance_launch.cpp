// The launch of a projectile: its model, fuse, sound and flight.
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/ordnance_internal.h"
#include "mission/behaviour/sim.h"
#include "mission/world/anim.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

using ordnance::oneOf;

constexpr int kSfxJam = 28;

// The effect model by class and fire mode.
uint16_t effectModelOf(int cls, int mode) {
    // Mode 1 takes the first model of a row, mode 4 the second, and any other mode the third.
    const auto byMode = [mode](uint16_t single, uint16_t automatic, uint16_t other) {
        return mode == 1 ? single : mode == 4 ? automatic : other;
    };
    // A class no row names (negative) takes class 0's row.
    if (cls < 0) cls = 0;
    // This is checked before the class 4/5 row, so class 5 gives the grenade model only in mode 8.
    if (cls == 5 && mode != 8) return byMode(26742, 26230, 25778);
    if (cls > 21) return 26118;
    if (oneOf(cls, {0, 2, 18, 19})) return byMode(26856, 26362, 25890);
    if (cls == 1) return byMode(27082, 26610, 26118);
    if (oneOf(cls, {3, 6, 8})) return byMode(26742, 26230, 25778);
    if (cls == 4 || cls == 5) return kGrenadeModel;
    if (cls == 7 || cls == 17) return byMode(26968, 26492, 26002);
    switch (cls) {
        case 9: return 48516;
        case 15: return 46632;
        case 16: return 46418;
        case 20: return 37432;
        case 21: return 47038;
        default: return mode == 8 ? 47038 : 33294;  // 10 to 14
    }
}

// Per-class flight setup copied into FlightRec. heightBonus is added to the muzzle height at
// launch, in units of 256.
struct FlightClass {
    int speed;
    bool gravity;
    bool bounce;
    int heightBonus;
};

FlightClass flightClassOf(const Projectile& p) {
    const int cls = p.weaponClass;
    if (cls == 4) return {360, true, false, 0};
    if (cls == 5 && (!p.weapon || p.weapon->fireMode == 8)) return {480, true, false, 0};
    // Classes 10 to 14 and 21 bounce; classes above 21 fly without gravity.
    if (oneOf(cls, {10, 21, 11, 13})) return {90, true, true, 3};
    if (cls == 12) return {96, true, true, 3};
    if (cls == 14) return {72, true, true, 3};
    if (cls == 15) return {600, true, false, 0};
    if (cls == 16) return {540, true, false, 6};
    if (cls == 20) return {60, true, false, 0};
    if (cls > 21) return {360, false, false, 0};
    return {360, true, false, 0};
}

struct Launch {
    int speed;  // the flight's speed
    // c is the speed the distance is divided by. e sets the minimum duration, and f, negated,
    // becomes the vertical speed.
    int c;
    int e;
    int f;
};

// The vertical-speed rule; every division truncates, D/4 and D/32 shift.
Launch launchOf(const Projectile& p, int speed, int distance) {
    Launch l{speed, speed, 0, 0};
    // d is the body's height in units of 256, read wherever the body is at the time of the call.
    const int d = p.body ? p.body->y / 256 : 0;
    // At no distance a thrown projectile gets speed 6 and e 170. Others take e = 1024 / c; for
    // example 360 gives e 2 and f = 0 - 128 * d.
    if (distance <= 0) {
        if (ordnance::isThrown(p)) {
            l.speed = 6;
            l.e = 170;
            l.f = 19 - (256 * d) / 170;
        } else {
            // The speed is never 0 here, but a damaged row should not divide by it.
            l.e = l.c ? 1024 / l.c : 0;
            l.f = 30 * l.e / 256 - (l.e ? 256 * d / l.e : 0);
        }
        return l;
    }
    if (ordnance::isThrown(p) && distance < l.c) l.speed = l.c = distance;
    if (distance > 240) {
        l.speed += distance >> 5;
        l.c += distance >> 5;
    }
    // Worked case, not thrown, speed 360, distance 400, d 0: speed and c become 372 and dd = 300.
    // Then e = 225 * 256 / 372 = 154 and f = 4620 / 256 = 18, so vspeed is -18 and duration is at
    // least 4 * 154 = 616.
    const int dd = distance - (distance >> 2);
    l.e = l.c ? (dd - (dd >> 2)) * 256 / l.c : 0;
    l.f = 30 * l.e / 256;
    if (l.e > 0) l.f -= 256 * d / l.e;
    return l;
}

// The rounds of the shot being fired (its slot is filled before the launch).
int roundsOfShot(const Unit* shooter) {
    // Finds the first occupied shot slot of this shooter that has no projectile yet and rounds
    // left, and returns 1 when there is none.
    for (const ShotRec& s : ms()->shots)
        if (s.free == 0 && s.shooter == shooter && !s.projectile && s.rounds > 0) return s.rounds;
    return 1;
}

void playLaunchSound(const Projectile& p, const Unit& shooter) {
    const int cls = std::max<int>(p.weaponClass, 0);
    const int mode = ordnance::fireMode(p);
    // A negative class reads class 0's word; type 10 outside mode 8 reads the fixed word at 1206.
    const uint16_t at = uint16_t(p.weaponType == 10 && mode != 8 ? 1206 : kLaunchSoundTable + 2 * cls);
    const auto word = exe().table(kLaunchSoundSegment, at, 2);
    if (word.size() < 2) return;  // no table: silence
    // The word is little-endian. Single-shot mode plays the next effect, except for classes 15,
    // 16, 20 and 21.
    int effect = word[0] | word[1] << 8;
    if (mode == 1 && !oneOf(p.weaponClass, {15, 16, 20, 21})) ++effect;
    const Vec3 pos = ordnance::bodyAt(*shooter.body);
    sfxPlay(effect, 128, &pos, roundsOfShot(&shooter), nullptr);
}

// `target` is the unit aimed at; `atObject` tells that a world object is.
void placeAtLaunch(Projectile& p, const Unit& shooter, const Vec3& aim, const Unit* target, bool atObject) {
    Obj3D& b = *p.body;
    const Obj3D& sb = *shooter.body;
    const TeamType kind = shooter.team ? shooter.team->kind : TeamType::Squad;
    // Squad, VC and NVA shooters fire from muzzle height; any other team kind fires from its body
    // straight at the aim point.
    const bool soldier = kind == TeamType::Squad || kind == TeamType::VC || kind == TeamType::NVA;
    Vec3 pos = ordnance::bodyAt(sb);
    if (soldier) {
        const int posture = shooter.mover ? shooter.mover->posture : 0;
        pos.y = (ordnance::muzzleHeight(posture) + p.flight->heightBonus) * 256;
        // Thrown items start 768 units to the side, a quarter turn from the heading; others start
        // 6144 units ahead.
        if (ordnance::isThrown(p))
            posMovePolar(768, 0, angleWrap(sb.heading + 720), pos);
        else
            posMovePolar(6144, 0, sb.heading, pos);
        b.heading = int16_t(mathHeading(pos.x, pos.z, aim.x, aim.z));
        // Pitch comes from the posture's launch table; the two rules below may override it.
        b.pitch = int16_t(exe().dgWord(uint16_t(kLaunchPitchTable + 4 * ordnance::tablePosture(posture))));
        const bool atCraft = target && target->team &&
                             (target->team->kind == TeamType::Helo || target->team->kind == TeamType::Aircraft);
        // Straight at the craft in the body's own unit, eighth degrees: the
        // angle in whole degrees would send the round off nearly flat, far
        // below it.
        if (kind != TeamType::Squad && atCraft) b.pitch = int16_t(mathPitch(pos, aim));
        // A shot at a world object has a target too: only one at nothing flies flat.
        if (!target && !atObject && p.flight->gravity) b.pitch = 0;
    } else {
        b.heading = int16_t(mathHeading(pos.x, pos.z, aim.x, aim.z));
        b.pitch = int16_t(mathPitch(pos, aim));
    }
    ordnance::moveTo(b, pos);
    if (shooter.mover) shooter.mover->firingHeading = int16_t(b.heading / 8);
}

void setFuse(Projectile& p, int hitKind) {
    MissionState& s = *ms();
    const int cls = p.weaponClass;
    // The hold is 32 ticks with modeSet bit 0x20, 384 for launcher classes 15, 16 and 20, and 64
    // otherwise.
    p.holdTicks = (p.modeSet & 0x20) ? 32 : oneOf(cls, {15, 16, 20}) ? 384 : 64;
    // A satchel burns for a minute, and the HUD countdown starts only when none is running. It
    // returns before the misfire rule, so it keeps its hold.
    if (p.weaponType == kSatchel) {
        p.endTime = p.launchTime + kTicksPerMinute;
        if (s.hud.countdownEnd < s.clock) s.hud.countdownEnd = s.clock + kTicksPerMinute;
        msgShowDs(kChargeText, 512);
        p.duration = hitKind == -1 ? 16384 : 20480;
        return;
    }
    const bool timed = ordnance::isTimedType(p.weaponType);
    // Timed types of classes 12 and 14 last 61440 ticks plus up to 59 * 256 random ticks.
    if (cls == 12 || cls == 14)
        p.duration = timed ? 61440 + engine::rng().range(60) * 256 : 15360;
    else
        p.duration = 1536;
    p.endTime = p.launchTime + 1024;
    if (timed) p.endTime -= engine::rng().range(4) * 256;
    // A misfire has no hold, and both its duration and fuse end are 1792 ticks.
    if (hitKind == -1) {
        p.holdTicks = 0;
        p.duration = 1792;
        p.endTime = p.launchTime + 1792;
    }
}

}  // namespace

int prjAlloc(int cls, int mode) {
    MissionState& s = *ms();
    for (int i = 0; i < kProjectiles; ++i) {
        Projectile* p = s.projectiles[size_t(i)];
        // Null and active slots are skipped. The slot is not marked active here, so the caller
        // must set kActive before the next call or it gets the same slot again.
        if (!p || (p->control & Projectile::kActive)) continue;
        p->model = model(effectModelOf(cls, mode));
        if (p->body) p->body->model = p->model;
        return i;
    }
    return kProjectiles;
}

void evtProjectileInitMotion(Projectile* p, int distance) {
    if (!p || !p->flight) return;
    FlightRec& f = *p->flight;
    // Satchels of classes 10 and 21 get fixed speed 12 and vspeed 21 and keep their FlightRec
    // flags.
    if ((p->weaponClass == 10 || p->weaponClass == 21) && p->weaponType == kSatchel) {
        f.speed = 12;
        f.vspeed = 21;
        return;
    }
    const FlightClass fc = flightClassOf(*p);
    f.speed = f.nominalSpeed = int16_t(fc.speed);
    f.gravity = fc.gravity;
    f.bounce = fc.bounce;
    f.heightBonus = int16_t(fc.heightBonus);
    // Classes above 21 skip the launch rule, keeping the nominal speed and the old vspeed.
    if (p->weaponClass > 21) return;
    const Launch l = launchOf(*p, fc.speed, distance);
    f.speed = int16_t(l.speed);
    // Duration only grows. fireProjectile zeroes it before setFuse, so it ends as the larger of
    // the fuse's value and 2 or 4 times e.
    p->duration = std::max(p->duration, (l.c > 300 ? 4 : 2) * l.e);
    f.vspeed = int16_t(-l.f);
}

int evtCalcLaunchVelocity(Projectile* p, int distance) {
    if (!p || !p->flight) return 0;
    // Starts from the current flight speed, stores the adjusted speed, and returns the vertical
    // speed without storing it.
    const Launch l = launchOf(*p, p->flight->speed, distance);
    p->flight->speed = int16_t(l.speed);
    return -l.f;
}

namespace {

Projectile* fireProjectile(Unit* shooter, WeaponNode* weapon, const Vec3& aim, Unit* target, bool atObject, int hitKind,
                           int distance) {
    if (!shooter || !weapon || !shooter->body) return nullptr;
    MissionState& s = *ms();
    // The class is weapon value 0 read as a signed 16-bit number; modeSet is the low byte of value
    // 6.
    const int cls = int16_t(combat::wv(*weapon, 0));
    const uint8_t modeSet = uint8_t(combat::wv(*weapon, 6) & 0xFF);
    int mode = weapon->fireMode;
    const bool satchel = weapon->type == kSatchel;
    // The crouch or throw animation starts before the jam check, so it plays even when nothing is
    // fired.
    if (satchel) {
        evtCrouchToPlaceCharge(shooter);
        mode = 8;
    } else if (modeSet == 16) {
        sprStartThrowAnim(shooter);
    } else if (cls == 15 || cls == 16) {
        evtCrouchToFireLauncher(shooter);
    }
    // A misfire from a jammed weapon, in a mode without bits 0x08 or 0x10, clears the jam and
    // fires nothing, warning only the player. Otherwise a jam makes the shot a dud.
    if (hitKind == -1 && !(mode & 0x18) && weapon->jam) {
        if (shooter == player()) {
            msgShowDs(kJamText, 128);
            sfxPlay(kSfxJam, 256, nullptr, kSfxParameter, shooter);
        }
        weapon->jam = 0;
        return nullptr;
    }
    const int slot = prjAlloc(cls, mode);
    if (slot >= kProjectiles) return nullptr;
    Projectile& p = *s.projectiles[size_t(slot)];
    p.particleKind = 0;
    p.puffDone = 0;
    p.state = 0;
    p.control = Projectile::kActive;
    if (weapon->jam) {
        p.control |= Projectile::kDud;
        weapon->jam = 0;
    }
    p.shooter = shooter;
    p.weapon = weapon;
    p.weaponClass = int16_t(cls);
    p.weaponType = weapon->type;
    p.modeSet = modeSet;
    playLaunchSound(p, *shooter);
    p.target = target;
    p.hit = nullptr;
    p.launchTime = p.stepTime = p.burstTime = s.clock;
    p.impactTime = 0;
    // The long-burning charges smoke heavily for their first three minutes.
    p.smokeFlags = ordnance::isTimedType(p.weaponType) ? Projectile::kLargeSmoke : 0;
    p.muzzleFlash = p.burst = p.burst2 = p.impact = nullptr;
    if (shooter->mover) {
        // The shooter counts as firing for 256 ticks, and as throwing for 512 ticks after a throw.
        shooter->mover->firedUntil = s.clock + 256;
        if (modeSet == 16) shooter->mover->thrownUntil = s.clock + 512;
        evtSetMoveMode(shooter, shooter->mover->moveMode);
    }
    p.duration = 0;
    setFuse(p, hitKind);
    if (!ordnance::isTimedType(p.weaponType)) p.body->flags |= kObjShown;
    // KEPT: the flight is set up before the body is placed, so its height
    // term reads where the body last was.
    evtProjectileInitMotion(&p, satchel ? 0 : distance);
    placeAtLaunch(p, *shooter, aim, target, atObject);
    return &p;
}

}  // namespace

Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, Unit* target, int hitKind, int distance) {
    return fireProjectile(shooter, weapon, aim, target, false, hitKind, distance);
}

Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, WorldObject* target, int hitKind,
                    int distance) {
    // The object itself is not kept as the target. Only the flag reaches placeAtLaunch, so the
    // shot keeps its pitch.
    return fireProjectile(shooter, weapon, aim, nullptr, target != nullptr, hitKind, distance);
}

}  // namespace mt::game::mission
