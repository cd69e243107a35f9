#pragma once
// Projectiles in flight and what they set off.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Every projectile inactive, its flight record fresh.
void prjResetAll();
// One frame of an active projectile.
void evtUpdateOrdnance(Projectile* projectile);

// The visible flight of a shot (hit kind -1: a misfire); null when none flies.
Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, Unit* target, int hitKind, int distance);
// Whether the shot's projectile has finished (true without one).
bool unitProjectileIdle(const ShotRec* shot);
// Marks an active projectile finished.
void unitProjectileStop(ShotRec* shot);
// The grenade's aim marker at (side, distance) distance units before the
// point man; a negative distance hides it.
void fxPlaceAimMarker(int side, int distance);
// The active projectile one of whose effect objects (muzzle flash, burst,
// second burst, impact) is `object`, or null.
Projectile* prjFindByEffect(const Obj3D* object);
// Unit marker i (0..3, within the pool) shown 12 distance units ahead of the
// unit at height -512 with its heading; nothing past the pool.
void fxPlaceUnitMarker(const Unit* unit, int i);

}  // namespace mt::game::mission
