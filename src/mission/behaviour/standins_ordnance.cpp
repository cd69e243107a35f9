// Stands in until projectiles fly: none is ever active. The file goes whole
// when the real bodies come.
#include "mission/behaviour/ordnance.h"

namespace mt::game::mission {

void prjResetAll() {}
void evtUpdateOrdnance(Projectile*) {}
// Nothing flies: a shot is resolved at the next resolution pass.
Projectile* prjFire(Unit*, WeaponNode*, const Vec3&, Unit*, int, int) { return nullptr; }
bool unitProjectileIdle(const ShotRec* shot) {
    const Projectile* p = shot ? shot->projectile : nullptr;
    return !p || (p->state & 7) || (p->control & Projectile::kLanded);
}
void unitProjectileStop(ShotRec* shot) {
    if (shot && shot->projectile && (shot->projectile->control & Projectile::kActive))
        shot->projectile->control |= Projectile::kFinished;
}
void fxPlaceAimMarker(int, int) {}

}  // namespace mt::game::mission
