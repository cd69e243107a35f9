// The one pipeline of every shot: fire takes a slot, spends the rounds and
// may misfire; every 64 ticks each shot whose projectile has finished is
// resolved against its victims, who are wounded or damaged.
#include <algorithm>

#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/combat_shot_internal.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/noise.h"
#include "mission/behaviour/ordnance.h"
#include "platform/rng.h"

namespace mt::game::mission {

using combat::VictimKind;
using combat::wv;

namespace {

// Runs each shot from the trigger to its damage. shotFire calls fire, which claims a slot from
// shotFindFree, may misfire, spends the rounds, records shooter, target, modes and cover in the
// ShotRec and launches its projectile. shotUpdateAll resolves each occupied slot whose projectile
// is idle. It collects victims by blast, direct hit or cone, wounds soldiers and damages objects,
// then stops the projectile and frees the slot. The squad's fired and hit counters and the hit
// observer are fed along the way.
constexpr int kWoundBulletRows = 0;      // + 17 x band
constexpr int kWoundExplosiveRows = 51;  // + 17 x band
// Example: an explosive in band 1 scans from row 51 + 17 = 68, a bullet in band 2 from row 34.
constexpr int kWoundRowsPerBand = 17;
constexpr int16_t kKilledOutright = int16_t(kWoundDead);

// Created on first use; woundSoldier calls it only when it tests true.
ShotHitObserver& hitObserver() {
    static ShotHitObserver observer;
    return observer;
}

bool squadShooter(const Unit& u) { return combat::isSquadTeam(u.team); }

// Burst spends 3 rounds, auto 20, any other mode 1.
int roundsPerShot(int mode) { return mode == kModeBurst ? 3 : mode == kModeAuto ? 20 : 1; }

// The shot's projectile, flown at its world object when it has one.
Projectile* launchFor(Unit* shooter, WeaponNode* weapon, const Vec3& aim, Unit* target, WorldObject* object,
                      int hitKind, int distance) {
    if (object) return prjFire(shooter, weapon, aim, object, hitKind, distance);
    return prjFire(shooter, weapon, aim, target, hitKind, distance);
}

void fire(Unit* shooter, Unit* target, WorldObject* object, const Vec3& aim, int cover, WeaponNode* weapon,
          int distance, int hitKind) {
    if (!shooter || !weapon) return;
    const int slot = shotFindFree();
    if (slot < 0) return;
    ShotRec& shot = ms()->shots[size_t(slot)];

    // A roll at or below half the low byte of weapon value 12, never less than 1, misfires.
    // Example: a low byte of 10 gives threshold 5.
    const int threshold = std::max(1, (wv(*weapon, 12) & 0xFF) / 2);
    if (engine::rng().range(100) <= threshold) {
        // A misfire spends one round, never going below zero, jams the weapon and makes noise, but
        // fills no ShotRec.
        weapon->rounds = int16_t(std::max(0, weapon->rounds - 1));
        weapon->jam = 1;
        if (weapon->type == kLauncherRifle && weapon->fireMode == kModeLauncher) ++weapon->counter;
        // The misfire's projectile is kept in the slot, which stays free.
        shot.projectile = launchFor(shooter, weapon, aim, target, object, -1, distance);
        noiseFromWeapon(shooter, weapon);
        return;
    }

    // The player shoots in the selected mode, while AI shooters pick one per shot. Rounds are
    // capped by the magazine, so a burst with 2 rounds left fires 2.
    const int mode = shooter == player() ? weapon->fireMode : wpnAiPickRof(weapon);
    const int rounds = std::clamp(int(weapon->rounds), 0, roundsPerShot(mode));
    // Squad shooters count an explosive shot once and other shots by their rounds; launcher rifle,
    // satchel and launcher mode count as rounds.
    if (squadShooter(*shooter)) {
        MissionCounters& c = ms()->counters;
        const bool explosive = wv(*weapon, 7) > 0 && weapon->type != kLauncherRifle && weapon->type != kSatchel &&
                               mode != kModeLauncher;
        if (explosive)
            ++c.explosivesFired;
        else
            c.roundsFired = int16_t(c.roundsFired + rounds);
    }
    wpnSpendRounds(weapon, rounds, mode);

    // The slot is reset before filling, so target move and posture stay at their defaults unless
    // hitKind is 0 and the target has a mover.
    shot = ShotRec{};
    shot.shooter = shooter;
    shot.shooterPos = combat::where(*shooter);
    if (shooter->mover) {
        shot.shooterMove = shooter->mover->moveMode;
        shot.shooterPosture = shooter->mover->posture;
    }
    shot.hitKind = int16_t(hitKind);
    shot.target = target;
    shot.object = object;
    if (hitKind == 0 && target && target->mover) {
        shot.targetMove = target->mover->moveMode;
        shot.targetPosture = target->mover->posture;
    }
    shot.weaponType = weapon->type;
    shot.distance = distance;
    shot.fireMode = uint8_t(mode);
    shot.rounds = uint8_t(rounds);
    shot.cover = uint16_t(cover);
    shot.aim = aim;
    shot.projectile = launchFor(shooter, weapon, aim, target, object, hitKind, distance);
    noiseFromWeapon(shooter, weapon);
}

// The wound a soldier takes, with the difficulty rules; sets `observe`
// when the hit observer hears of it.
void woundSoldier(const ShotRec& shot, Unit& victim, int band, bool explosive) {
    // The roll picks the wound from the band's rows through woundScan. Explosives of skill class
    // 11 or 12 ignore the roll and scan with 0.
    int r = engine::rng().range(100);
    const bool pointMan = &victim == player();
    const bool enemy = combat::enemyByMind(victim);
    const int skillClass = wv(shot.weaponType, 0);
    int wound;
    if (explosive && (skillClass == 11 || skillClass == 12)) {
        wound = woundScan(kWoundExplosiveRows + kWoundRowsPerBand * band, 0);
    } else if (explosive) {
        // With difficulty(3) at 1 the point man's roll drops by 15. Enemies add 10, plus 25 more
        // when difficulty(1) is 1, capped at 100, and classes 13 and 14 force the roll to 1.
        if (pointMan && combat::difficulty(3) == 1) r = std::max(0, r - 15);
        if (enemy) {
            r += 10;
            if (combat::difficulty(1) == 1) r += 25;
        }
        r = std::min(r, 100);
        if (skillClass == 13 || skillClass == 14) r = 1;
        wound = woundScan(kWoundExplosiveRows + kWoundRowsPerBand * band, r);
    } else {
        if (pointMan && combat::difficulty(3) == 1) r = std::max(0, r - 15);
        if (enemy) {
            // Against enemies, auto fire adds 40 and difficulty(1) at 1 adds 15, each step capped
            // at 100. Example: a roll of 70 with both becomes 100.
            if (shot.fireMode == kModeAuto) r = std::min(r + 40, 100);
            if (combat::difficulty(1) == 1) r = std::min(r + 15, 100);
        }
        wound = woundScan(kWoundBulletRows + kWoundRowsPerBand * band, r);
    }
    // Keeps the table result for the explosive-hit counter, before the difficulty overrides below
    // replace wound.
    const int scanned = wound;
    bool observe = true;
    // KEPT: the spared point man still takes wound 0, a suppression.
    if (pointMan && combat::difficulty(3) == 0) {
        if (wound != -1) wound = 0;
        observe = false;
    }
    bool forced = false;
    // With difficulty(1) at 0 every enemy hit kills outright; forced lets the observer hear of it
    // whatever the wound value.
    if (enemy && combat::difficulty(1) == 0) {
        wound = kKilledOutright;
        forced = true;
    }

    // Taken before damage is applied, so hits on the already dead add nothing to roundsHit and
    // never reach the observer.
    const bool wasAlive = combat::alive(victim);
    if (squadShooter(*shot.shooter)) {
        MissionCounters& c = ms()->counters;
        if (explosive) {
            if (scanned > 0 && shot.fireMode != kModeLauncher && shot.weaponType != kSatchel) ++c.explosiveHits;
        } else if (wound > 0 && shot.rounds >= 1 && wasAlive) {
            // A hitting bullet shot credits 1 plus a random share of its rounds.
            c.roundsHit = int16_t(c.roundsHit + 1 + engine::rng().range(shot.rounds));
        }
    }
    if (observe && hitObserver() && victim.status && wasAlive && (wound > 0 || forced))
        hitObserver()(shot, &victim, wound);
    dmgApplyUnit(&victim, wound);
}

// The satchel check runs first, even for a slot with no shooter. The shot then picks its
// collector: blast for explosives, direct when it has a target or object, and otherwise the cone.
void resolve(ShotRec& shot) {
    combat::Victims victims;
    modernSatchelBlastAtCharge(shot);
    if (!shot.shooter) return;
    const bool explosive = combat::shotExplosive(shot);
    if (explosive)
        combat::collectBlastVictims(shot, victims);
    else if (shot.target || shot.object)
        combat::directShot(shot, victims);
    else
        combat::collectConeVictims(shot, victims);

    for (int i = 0; i < victims.count; ++i) {
        const combat::Victim& v = victims.list[size_t(i)];
        if (v.kind == VictimKind::Soldier && v.unit) {
            woundSoldier(shot, *v.unit, v.band, explosive);
        } else if (v.kind == VictimKind::Object && v.object) {
            // Objects take the low byte of weapon value 8 from a blast, otherwise 2 per round; a
            // 3-round burst does 6.
            dmgApplyObject(v.object, explosive ? (wv(shot.weaponType, 8) & 0xFF) : 2 * shot.rounds);
        }
        // Craft and empty entries: shots do not damage craft.
    }
}

}  // namespace

void setShotHitObserver(ShotHitObserver observer) { hitObserver() = std::move(observer); }

// Linear scan returning -1 when all slots are taken, in which case fire drops the shot.
int shotFindFree() {
    const auto& shots = ms()->shots;
    for (size_t i = 0; i < shots.size(); ++i)
        if (shots[i].free == 1) return int(i);
    return -1;
}

void shotFire(Unit* shooter, Unit* target, const Vec3& aim, int cover, WeaponNode* weapon, int distance,
              int hitKind) {
    fire(shooter, target, nullptr, aim, cover, weapon, distance, hitKind);
}

void shotFire(Unit* shooter, WorldObject* target, const Vec3& aim, int cover, WeaponNode* weapon, int distance,
              int hitKind) {
    fire(shooter, nullptr, target, aim, cover, weapon, distance, hitKind);
}

// A slot is resolved once, since it is freed right after its projectile stops and shotFindFree can
// then hand it out again.
void shotUpdateAll(int) {
    for (ShotRec& shot : ms()->shots) {
        if (shot.free == 1 || !unitProjectileIdle(&shot)) continue;
        resolve(shot);
        unitProjectileStop(&shot);
        shot.free = 1;
    }
}

}  // namespace mt::game::mission
