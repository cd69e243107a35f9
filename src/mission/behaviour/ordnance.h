#pragma once
// Projectiles in flight and what they set off, and the markers that share
// their effect pools.
#include <cstddef>

#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Data-segment tables of the launch (mt.exe).
constexpr uint16_t kMuzzleHeightTable = 12580;  // dword per posture
constexpr uint16_t kLaunchPitchTable = 12596;   // word per posture (4 bytes apart)
constexpr uint16_t kFlashOffsetTable = 2770;    // word per animation posture, 2774 without animation
constexpr uint16_t kLaunchSoundSegment = 0x520D;
constexpr uint16_t kLaunchSoundTable = 1200;  // word per weapon class
constexpr uint16_t kJamText = 13247;
constexpr uint16_t kChargeText = 13262;
constexpr uint16_t kDudText = 2776;
// Effect models named by data-segment offset.
constexpr uint16_t kImpactEffectModel = 31746;
constexpr uint16_t kGrenadeModel = 33582;

// Every projectile inactive, its flight record fresh.
void prjResetAll();
// One frame of an active projectile.
void evtUpdateOrdnance(Projectile* projectile);

// The visible flight of a shot (hit kind -1: a misfire); null when none flies.
// The unit form flies at a soldier or craft, the object form at a world
// object (hit kind 1); only a shot with neither flies without target.
Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, Unit* target, int hitKind, int distance);
Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, WorldObject* target, int hitKind, int distance);
inline Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, std::nullptr_t, int hitKind,
                           int distance) {
    return prjFire(shooter, weapon, aim, static_cast<Unit*>(nullptr), hitKind, distance);
}
// The first free projectile dressed for the class and mode: 0..31, 32 for none.
int prjAlloc(int weaponClass, int mode);
// Flight parameters of the class and the vertical speed for the distance (distance units).
void evtProjectileInitMotion(Projectile* projectile, int distance);
int evtCalcLaunchVelocity(Projectile* projectile, int distance);
// Effects; a negative n removes the effect object.
void prjStartImpact(Projectile* projectile, int bits);
void prjStartBurst(Projectile* projectile, int n = 0);
void prjShowBurst(Projectile* projectile, int n = 0);
// The flash at (side, forward) distance units from the shooter; forward < 0 hides it.
void fxMuzzleFlash(Projectile* projectile, int side, int forward);
void prjDeactivate(Projectile* projectile);
// The active projectile whose body or effect object this is.
Projectile* prjFindByEffect(const Obj3D* object);

// Whether the shot's projectile has finished (true without one).
bool unitProjectileIdle(const ShotRec* shot);
// Marks an active projectile finished.
void unitProjectileStop(ShotRec* shot);

void fxRelease(Obj3D* object);
// The grenade's aim marker at (side, distance) distance units before the
// point man; a negative distance hides it.
void fxPlaceAimMarker(int side, int distance);
// Map marker i (0..3) ahead of the unit; a marker outside the pool does nothing.
void fxPlaceUnitMarker(const Unit* unit, int marker);

}  // namespace mt::game::mission
